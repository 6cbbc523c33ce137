// A slime: once hit it turns on whoever hit it. It walks only straight,
// so it heads for him along the axis on which he is farther away.
void attack( void )
{
  int &foe = sp_target(&current_sprite, -1);
  int &dx = sp_x(&foe, -1);
  int &x = sp_x(&current_sprite, -1);
  &dx -= &x;
  int &dy = sp_y(&foe, -1);
  int &y = sp_y(&current_sprite, -1);
  &dy -= &y;
  int &far_x = &dx;
  if (&far_x < 0)
  {
    &far_x *= -1;
  }
  int &far_y = &dy;
  if (&far_y < 0)
  {
    &far_y *= -1;
  }
  int &dir = 2;
  if (&dy < 0)
  {
    &dir = 8;
  }
  if (&far_x > &far_y)
  {
    &dir = 6;
    if (&dx < 0)
    {
      &dir = 4;
    }
  }
  sp_dir(&current_sprite, &dir);
  sp_attack_wait(&current_sprite, 300);
}
