// Services any script may call: healing by &arg1 points, never past the
// maximum; the life reached is given back.
void heal( void )
{
  &life += &arg1;
  if (&life > &lifemax)
  {
    &life = &lifemax;
  }
  draw_status();
  return(&life);
}
