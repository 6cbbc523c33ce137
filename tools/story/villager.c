// The villager: a few words, a question more once the hero carries the
// sword, and a bandage for a hurt hero through the global "heal".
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
  (&life < &lifemax) "I am hurt"
  "Nothing"
  choice_end
  if (&result == 1)
  {
    say_stop("Water to the west, a fire by the path. Mind both.", &current_sprite);
  }
  if (&result == 2)
  {
    int &blades = count_item("sword");
    say_stop("That blade suits you. You carry &blades.", &current_sprite);
    &talked = 1;
  }
  if (&result == 3)
  {
    heal(5);
    int &now = &return;
    say_stop("There. Life &now again.", &current_sprite);
  }
  unfreeze(1);
  unfreeze(&current_sprite);
}
