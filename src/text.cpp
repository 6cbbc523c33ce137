// Placeholder body until text sprites land: nothing is drawn.
#include "text.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game_state.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"

void text_draw(int, double) {}

// The smallest text sprite the brains need; placement above the speaker,
// colours and drawing come with the text module.
static constexpr int TEXT_BRAIN = 8;
static constexpr int SCREEN_OWNER = 1000;
static constexpr int MS_PER_CHARACTER = 77;
static constexpr int SHORTEST_LIFE = 2700;
static constexpr int SCREEN_TEXT_X = 100;
static constexpr int SCREEN_TEXT_Y = 100;

int add_text_sprite(const char* text, int script, int sprite_owner, int mx, int my) {
  const int n = add_sprite(mx, my, TEXT_BRAIN, 0, 0);
  if (n == 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🧚♀️ Couldn't say something, out of sprites.");
    return 0;
  }
  sp& s = spr[n];
  const std::size_t length = text != nullptr ? std::strlen(text) : 0;
  std::snprintf(s.text, sizeof s.text, "%s", text != nullptr ? text : "");
  if (plast_text != nullptr) *plast_text = n;
  s.kill_ttl = static_cast<int>(std::max<std::size_t>(MS_PER_CHARACTER * length, SHORTEST_LIFE));
  s.damage = -1;
  s.text_owner = sprite_owner;
  s.hard = 1;
  s.script = script;
  s.nohit = 1;
  return n;
}

int say_text(const char* text, int sprite_owner, int script) {
  const bool speaker = sprite_owner != SCREEN_OWNER && lsm_isValidSprite(sprite_owner);
  const int x = speaker ? spr[sprite_owner].x : SCREEN_TEXT_X;
  const int y = speaker ? spr[sprite_owner].y : SCREEN_TEXT_Y;
  return add_text_sprite(text, script, sprite_owner, x, y);
}

int say_text_xy(const char* text, int mx, int my, int script) {
  return add_text_sprite(text, script, SCREEN_OWNER, mx, my);
}
