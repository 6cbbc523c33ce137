// The well: the one PluxC script of the Lua meadow.
void talk( void )
{
  say("The water is deep and still.", 1);
}
