// The first screen: while the sword still lies in the grass, the vision
// that shows the gem is on.
void main( void )
{
  debug("sample: entered screen &player_map");
  if (&got_sword == 0)
  {
    &vision = 1;
  }
}
