// Placeholder bodies until the module lands; they start and stop the script
// engines so the start-up script runs.
#include "game_state.h"

#include <cstring>

int dversion = 108;
int mode = 0;
int keep_mouse = 0;
int show_inventory = 0;
player_info play;

int *plife, *pvision, *presult, *pspeed, *ptiming, *plifemax, *pexp, *pstrength, *pdefense, *pgold, *pmagic,
    *plevel, *pplayer_map, *pcur_weapon, *pcur_magic, *plast_text, *pmagic_level, *pupdate_status,
    *pmissile_target, *penemy_sprite, *pmagic_cost, *pmissle_source;

void game_quit() {
  scripting_kill_all_scripts_for_real();
  scripting_quit();
}

void game_init(int version) {
  dversion = version;
  std::memset(&play, 0, sizeof play);
  scripting_init();
}

void set_mode(int) {}
