// The sword as an item: taken, armed, swung and put away.
void pickup( void )
{
  debug("sample: the sword is taken");
}

void arm( void )
{
  &strength += 2;
  sp_base_hit(1, 100);
  preload_seq(102);
  preload_seq(104);
  preload_seq(106);
  preload_seq(108);
}

void use( void )
{
  int &swing = sp_dir(1, -1);
  &swing += 100;
  sp_seq(1, &swing);
  sp_frame(1, 1);
  sp_nocontrol(1, 1);
  sp_kill_wait(1);
  playsound(30, 22050, 0, 0, 0);
}

void disarm( void )
{
  &strength -= 2;
  kill_this_task();
}
