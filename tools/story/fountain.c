// The fountain: a drink heals a little, through the shared healing
// service of "lib".
void talk( void )
{
  external("lib", "heal", 3);
  int &now = &return;
  say("Cool water. Life &now.", 1);
}
