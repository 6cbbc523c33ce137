// The gem the vision shows: touching it teaches the fire ball, for good.
void touch( void )
{
  int &editor = sp_editor_num(&current_sprite);
  editor_type(&editor, 1);
  playsound(18, 22050, 0, 0, 0);
  add_magic("fireball", 431, 1);
  // The charge the armed fire ball gains every tenth of a second.
  &magic += 5;
  draw_status();
  sp_active(&current_sprite, 0);
  say("A fire ball!", 1);
}
