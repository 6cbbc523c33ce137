// The hero has fallen: the music stops, a moment's pause, then the vale
// starts over.
void die( void )
{
  stopmidi();
  say_xy("The hero rests... and the vale begins again.", 0, 200);
  wait(3000);
  restart_game();
}
