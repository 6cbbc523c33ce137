// The menu key: go on, save, load or quit.
void main( void )
{
  int &pick;
  freeze(1);
  choice_start
  "Continue"
  "Save the game"
  "Load a game"
  "Quit"
  choice_end
  &pick = &result;
  if (&pick == 2) goto save;
  if (&pick == 3) goto load;
  if (&pick == 4) goto quit;
  unfreeze(1);
  kill_this_task();

save:
  slots();
  if (&result < 11)
  {
    save_game(&result);
  }
  unfreeze(1);
  kill_this_task();

load:
  slots();
  &pick = &result;
  if (&pick < 11)
  {
    int &there = game_exist(&pick);
    if (&there == 1)
    {
      load_game(&pick);
    }
  }
  unfreeze(1);
  kill_this_task();

quit:
  kill_game();
}

// The ten save slots, each described by its own header, and a way back;
// the pick is left in &result.
void slots( void )
{
  choice_start
  "&savegameinfo"
  "&savegameinfo"
  "&savegameinfo"
  "&savegameinfo"
  "&savegameinfo"
  "&savegameinfo"
  "&savegameinfo"
  "&savegameinfo"
  "&savegameinfo"
  "&savegameinfo"
  "Cancel"
  choice_end
}
