// The sword lying in the grass: touching it takes it, for good.
void touch( void )
{
  int &editor = sp_editor_num(&current_sprite);
  editor_type(&editor, 1);
  playsound(32, 22050, 0, 0, 0);
  add_item("sword", 430, 1);
  &got_sword = 1;
  sp_active(&current_sprite, 0);
  say("A sword!", 1);
}
