// The villager: a few words, and a question more once the hero carries the
// sword.
void talk( void )
{
  freeze(1);
  freeze(&current_sprite);
  say_stop("Hello! The vale is quiet today.", &current_sprite);
  choice_start
  set_y 240
  title_start
What would you ask?
  title_end
  "About the vale"
  (&got_sword == 1) "About the sword"
  "Nothing"
  choice_end
  if (&result == 1)
  {
    say_stop("Water to the west, a fire by the path. Mind both.", &current_sprite);
  }
  if (&result == 2)
  {
    say_stop("That blade suits you.", &current_sprite);
    &talked = 1;
  }
  unfreeze(1);
  unfreeze(&current_sprite);
}
