// A level gained: a little stronger and healed.
void raise( void )
{
  &level += 1;
  &strength += 1;
  &lifemax += 2;
  &life = &lifemax;
  say("I feel stronger!", 1);
  draw_status();
}
