// The title: the picture, a line of text and a short wait, then the hero
// steps into the vale by himself, so a run without input reaches play.
void main( void )
{
  copy_bmp_to_screen("tiles\title.bmp");
  say_xy("The vale wakes...", 0, 390);
  wait(3000);
  sp_brain(1, 1);
  sp_base_walk(1, 70);
  sp_base_idle(1, 10);
  sp_base_hit(1, 100);
  sp_x(1, 300);
  sp_y(1, 270);
  sp_dir(1, 2);
  sp_speed(1, 3);
  sp_que(1, 0);
  &player_map = 1;
  &update_status = 1;
  set_mode(2);
  wait(200);
  draw_status();
  kill_this_task();
}
