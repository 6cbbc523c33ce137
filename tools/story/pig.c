// The pig: a shadow trots under it, and its end is worth a little
// experience to whoever brought it about.
void main( void )
{
  int &x = sp_x(&current_sprite, -1);
  int &y = sp_y(&current_sprite, -1);
  int &shadow = create_sprite(&x, &y, 15, 67, 1);
  sp_brain_parm(&shadow, &current_sprite);
  sp_nohit(&shadow, 1);
  sp_que(&shadow, -500);
}

void die( void )
{
  int &gain = &level;
  &gain *= 6;
  &gain /= 2;
  add_exp(&gain, &current_sprite);
}
