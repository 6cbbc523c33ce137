// Owns the live sprite record `sp`, the table `spr` and the per-sprite steps
// that only read sequences: the picture shown, the animation step and the kill
// timer. Holds no behaviour (brains move sprites) and never draws.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IOGfxSurface.h"
#include "rect.h"
#include "scripting.h"

// Fields in the order of the game's sprite record; comments only where the
// name does not say it. Times are game-clock milliseconds.
struct sp {
  int x = 0;
  int moveman = 0;  // trail entries recorded this frame (0..50)
  int y = 0;
  int mx = 0;
  int my = 0;
  int lpx[51] = {};  // movement trail: entry 0 = position at frame start
  int lpy[51] = {};
  int speed = 0;
  int brain = 0;
  int seq_orig = 0;  // the sequence whose animation last ended
  int dir = 0;
  int seq = 0;
  int frame = 0;
  Uint32 delay = 0;  // game time at which `frame` may advance
  int pseq = 0;
  int pframe = 0;
  bool active = false;
  int attrib = 0;
  Uint32 wait = 0;
  int timing = 0;
  int skip = 0;
  int skiptimer = 0;
  int size = 0;
  int que = 0;  // depth key override; 0 = use y
  int base_walk = 0;
  int base_idle = 0;
  int base_attack = 0;
  int base_hit = 0;
  int last_sound = 0;
  int hard = 0;  // 0 = stamped into the screen hardness
  rect alt;
  int althard = 0;
  int sp_index = 0;  // editor sprite it was made from
  int nocontrol = 0;
  int idle = 0;
  int strength = 0;
  int damage = 0;
  int defense = 0;
  int hitpoints = 0;
  int exp = 0;
  int gold = 0;
  int base_die = 0;
  int kill_ttl = 0;
  Uint32 kill_start = 0;
  int script_num = 0;
  char text[200] = {};
  int text_owner = 0;
  std::unique_ptr<IOGfxSurface> text_cache;
  SDL_Rect text_cache_reldst = {};
  SDL_Color text_cache_color = {};
  int script = 0;
  int sound = 0;
  script_ticket say_stop_callback;  // resumed when the text goes
  int freeze = 0;
  int move_active = 0;
  script_ticket move_script;  // resumed when the scripted move ends
  int move_dir = 0;
  int move_num = 0;
  int move_nohard = 0;
  int follow = 0;
  int nohit = 0;
  int notouch = 0;
  Uint32 notouch_timer = 0;
  int flying = 0;
  int touch_damage = 0;
  int brain_parm = 0;
  int brain_parm2 = 0;
  int noclip = 0;
  int reverse = 0;
  int disabled = 0;
  int target = 0;
  int attack_wait = 0;
  Uint32 move_wait = 0;
  int distance = 0;
  int last_hit = 0;
  int live = 0;  // survives screen changes
  int range = 0;
  int attack_hit_sound = 0;
  int attack_hit_sound_speed = 0;
  int action = 0;
  int nodraw = 0;
  int frame_delay = 0;  // non-zero: ms per frame instead of the sequence's
  int picfreeze = 0;
  int bloodseq = 0;
  int bloodnum = 0;
  // Named values of the sp_custom built-ins; null while the slot is free.
  std::unique_ptr<std::map<std::string, int>> custom;
  uint32_t sounds = 0;  // the sprite's own voice group, 0 = none
};

// MAX_LIVE_SPRITES records, sized once at program start; entry 0 is never used.
extern std::vector<sp> spr;
// Highest slot that may be in use; sprite loops run 1..last_sprite_created.
extern int last_sprite_created;

// Picture slot shown by the sprite (frame `pframe` of `pseq`), 0 for none.
int getpic(int sprite_no);
// Loads the sprite's picture sequence and walk family on first use.
void check_sprite_status_full(int sprite_no);

void live_sprite_set_kill_start(int h, Uint32 thisTickCount);
bool live_sprite_is_expired(int h, Uint32 thisTickCount);
// One animation step; sets *p_isHitting when the frame reached is a hitting
// frame (the caller clears it first).
void live_sprite_animate(int h, Uint32 thisTickCount, bool* p_isHitting);
