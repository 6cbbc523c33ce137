// The fire ball as a magic: armed, it charges; used, it flies from the
// hero in his facing direction and burns what it meets.
void pickup( void )
{
  debug("sample: the fire ball is learned");
}

void arm( void )
{
  &magic_cost = 100;
  preload_seq(500);
}

void use( void )
{
  int &x = sp_x(1, -1);
  int &y = sp_y(1, -1);
  &y -= 30;
  int &dir = sp_dir(1, -1);
  int &ball = create_sprite(&x, &y, 11, 500, 1);
  sp_base_walk(&ball, 500);
  sp_dir(&ball, &dir);
  sp_speed(&ball, 6);
  sp_timing(&ball, 0);
  sp_flying(&ball, 1);
  sp_strength(&ball, 4);
  sp_brain_parm(&ball, 1);
  sp_attack_hit_sound(&ball, 9);
  sp_attack_hit_sound_speed(&ball, 22050);
  playsound(19, 22050, 0, &ball, 0);
  &magic_level = 0;
  draw_status();
}

void disarm( void )
{
  &magic_cost = 0;
  kill_this_task();
}
