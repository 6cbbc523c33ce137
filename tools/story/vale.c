// The first screen: while the sword still lies in the grass, the vision
// that shows the gem is on. A breeze runs under the screen and the pig
// grunts now and then from wherever it roams.
void main( void )
{
  debug("sample: entered screen &player_map");
  if (&got_sword == 0)
  {
    &vision = 1;
  }
  else
  {
    &vision = 0;
  }
  int &breeze = playsound(17, 11025, 0, 0, 1);
  sound_set_vol(&breeze, 2500);
  sound_set_kill(&breeze);
  set_callback_random("grunt", 4000, 3000);
}

void grunt( void )
{
  int &pig = get_sprite_with_this_brain(4, 0);
  if (&pig > 0)
  {
    int &oink = random(4, 2);
    playsound(&oink, 22050, 3000, &pig, 0);
  }
}
