// The floor plate by the path: it sinks and clicks under the hero and
// rises again when he steps off.
void buttonon( void )
{
  sp_pframe(&current_sprite, 2);
  playsound(11, 22050, 0, &current_sprite, 0);
  say("*click*", &current_sprite);
}

void buttonoff( void )
{
  sp_pframe(&current_sprite, 1);
}
