// The vale's start: the hero's statistics, the story's own globals and
// functions, and every sound slot the engine and the story play.
void main( void )
{
  make_global_int("&exp", 0);
  make_global_int("&strength", 1);
  make_global_int("&defense", 0);
  make_global_int("&cur_weapon", 0);
  make_global_int("&cur_magic", 0);
  make_global_int("&gold", 0);
  make_global_int("&magic", 0);
  make_global_int("&magic_level", 0);
  make_global_int("&vision", 0);
  make_global_int("&result", 0);
  make_global_int("&speed", 1);
  make_global_int("&timing", 0);
  make_global_int("&lifemax", 10);
  make_global_int("&life", 10);
  make_global_int("&level", 1);
  make_global_int("&player_map", 1);
  make_global_int("&last_text", 0);
  make_global_int("&update_status", 0);
  make_global_int("&missile_target", 0);
  make_global_int("&enemy_sprite", 0);
  make_global_int("&magic_cost", 0);
  make_global_int("&missle_source", 0);
  make_global_int("&got_sword", 0);
  make_global_int("&talked", 0);
  make_global_int("&rock_rolled", 0);
  make_global_function("lib", "heal");
  // Every screen's tune plays on until the next one starts.
  loopmidi(1);

  load_sound("oink1.wav", 2);
  load_sound("oink2.wav", 3);
  load_sound("oink3.wav", 4);
  load_sound("oink4.wav", 5);
  load_sound("warp.wav", 7);
  load_sound("hit.wav", 9);
  load_sound("select.wav", 11);
  load_sound("count.wav", 13);
  load_sound("coin.wav", 14);
  load_sound("talk1.wav", 15);
  load_sound("talk2.wav", 16);
  load_sound("move.wav", 17);
  load_sound("item.wav", 18);
  load_sound("missile.wav", 19);
  load_sound("gauge.wav", 22);
  load_sound("swing.wav", 30);
  load_sound("door.wav", 31);
  load_sound("pickup.wav", 32);
  load_sound("fountain.wav", 33);
  kill_this_task();
}
