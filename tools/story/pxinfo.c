// The hero has fallen: the music stops, a moment's pause, then the vale
// starts over.
void die( void )
{
  // The status update asks again every 100 ms while the hero lies dead.
  &update_status = 0;
  stopmidi();
  say_xy("The hero rests... and the vale begins again.", 0, 200);
  wait(3000);
  restart_game();
}
