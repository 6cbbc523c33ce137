// The rock on the meadow: leaned on from the east it rolls a stretch to
// the west, once; from any other side it does not budge.
void push( void )
{
  if (&rock_rolled == 1)
  {
    say("It has rolled as far as it will.", 1);
    return;
  }
  int &facing = sp_dir(1, -1);
  if (&facing != 4)
  {
    say("It will not budge from this side.", 1);
    return;
  }
  freeze(1);
  &rock_rolled = 1;
  sp_hard(&current_sprite, 1);
  draw_hard_map();
  int &to = sp_x(&current_sprite, -1);
  &to -= 60;
  // A map sprite stands still until it is given a speed.
  sp_speed(&current_sprite, 1);
  move_stop(&current_sprite, 4, &to, 1);
  sp_hard(&current_sprite, 0);
  draw_hard_sprite(&current_sprite);
  unfreeze(1);
}
