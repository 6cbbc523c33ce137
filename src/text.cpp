// Text sprites: a brain-8 live sprite carrying a line, its owner, the script
// that said it and its life time; drawn with the colour of its leading codes,
// wrapped and centred in its box, with a dark outline, and kept as one keyed
// picture until its colour changes. Never moves or removes a text.
#include "text.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app.h"
#include "brain.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx_fonts.h"
#include "gfx_sprites.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "pluxini.h"
#include "rect.h"
#include "sfx.h"

static constexpr std::size_t TEXT_CAPACITY = sizeof(sp::text) - 1;
static constexpr long long MS_PER_CHARACTER = 77;
static constexpr long long SHORTEST_LIFE = 2700;
static constexpr int NOT_A_NUMBER = -1;  // `damage` of a text
static constexpr int EXPERIENCE_NUMBER = 5000;

static constexpr int SCREEN_TEXT_X = 100;
static constexpr int SCREEN_TEXT_Y = 100;
static constexpr int SPEAKER_SIDE = 75;    // the text box starts this far left of the speaker
static constexpr int ABOVE_PICTURE = 100;  // and this far above the top of its picture

static constexpr int SCREEN_BOX_W = 620;
static constexpr int SCREEN_BOX_H = 400;
static constexpr int SPOKEN_BOX = 150;
static constexpr int SPOKEN_BOX_RIGHTMOST = 470;  // so that the box ends at 620 at the latest
static constexpr int NUMBER_BOX = 50;

static constexpr char COLOUR_MARK = '`';
static constexpr int DEFAULT_COLOUR = 14;
static constexpr int DIMMED_COLOUR = 15;
static constexpr int WHITE_COLOUR = 0;  // no entry of font_colors: drawn white
static constexpr double FULL_BRIGHTNESS = 256.0;
static constexpr SDL_Color OUTLINE{8, 14, 21, 255};

// ---- Making texts -------------------------------------------------------------

int add_text_sprite(const char* text, int script, int sprite_owner, int mx, int my) {
  const int n = add_sprite(mx, my, BRAIN_TEXT, 0, 0);
  if (n == 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🧚♀️ Couldn't say something, out of sprites.");
    return 0;
  }
  sp& s = spr[n];
  const std::string_view line(text != nullptr ? text : "");
  const std::size_t kept = std::min(line.size(), TEXT_CAPACITY);
  std::memcpy(s.text, line.data(), kept);
  s.text[kept] = '\0';
  if (plast_text != nullptr) *plast_text = n;
  // The life counts the whole text passed in, even the part cut off; a text
  // too long for an int lives as long as an int allows.
  const long long life =
      std::max(MS_PER_CHARACTER * static_cast<long long>(std::min<std::size_t>(line.size(), INT_MAX)), SHORTEST_LIFE);
  s.kill_ttl = static_cast<int>(std::min<long long>(life, INT_MAX));
  s.damage = NOT_A_NUMBER;
  s.text_owner = sprite_owner;
  s.hard = 1;
  s.script = script;
  s.nohit = 1;
  return n;
}

// Height of the speaker's picture above its anchor, plus the gap kept above it.
static int height_above(int speaker) {
  check_seq_status(spr[speaker].seq);
  const int picture = getpic(speaker);
  // A frame entry may hold the loop marker: only picture numbers of the table
  // have a box.
  if (!picture_in_table(picture)) return ABOVE_PICTURE;
  return k[picture].box.bottom - k[picture].yoffset + ABOVE_PICTURE;
}

int say_text(const char* text, int sprite_owner, int script) {
  const bool speaker = sprite_owner != TEXT_OWNER_SCREEN && lsm_isValidSprite(sprite_owner);
  const int x = speaker ? spr[sprite_owner].x : SCREEN_TEXT_X;
  const int y = speaker ? spr[sprite_owner].y : SCREEN_TEXT_Y;
  const int before = plast_text != nullptr ? *plast_text : 0;
  const int n = add_text_sprite(text, script, sprite_owner, x, y);
  if (n == 0) return 0;
  if (n == sprite_owner) {
    // The speaker's slot was free and the text took it: owning itself, it
    // would never see its speaker gone and would wander off to the corner.
    // A gone speaker says nothing.
    lsm_remove_sprite(n);
    get_last_sprite();
    if (plast_text != nullptr) *plast_text = before;
    return 0;
  }
  sp& s = spr[n];
  s.strength = SPEAKER_SIDE;
  if (speaker) {
    const int h = height_above(sprite_owner);
    s.defense = h;
    s.x = x - SPEAKER_SIDE;
    s.y = y - h;
  }
  return n;
}

int say_text_xy(const char* text, int mx, int my, int script) {
  return add_text_sprite(text, script, TEXT_OWNER_SCREEN, mx, my);
}

// ---- Drawing ------------------------------------------------------------------

// The colour number a code character sets; `current` when it sets none.
static int colour_of_code(char code, int current) {
  if (code >= '1' && code <= '9') return code - '0';
  switch (code) {
    case '0':
      return 10;
    case '!':
      return dversion >= 108 ? 11 : current;
    case '@':
      return dversion >= 108 ? 12 : current;
    case '#':
      return 13;
    case '$':
      return 14;
    case '%':
      return 15;
    default:
      return current;
  }
}

struct shown_text {
  std::string words;
  int colour;
  rect box;
};

// Only the leading pairs are codes; a mark later in the line is shown as is.
static shown_text spoken_text(const sp& s) {
  std::string_view line(s.text, strnlen(s.text, sizeof s.text));
  int colour = DEFAULT_COLOUR;
  while (line.size() >= 2 && line[0] == COLOUR_MARK) {
    colour = colour_of_code(line[1], colour);
    line.remove_prefix(2);
  }
  rect box;
  if (s.text_owner == TEXT_OWNER_SCREEN) {
    rect_set(&box, s.x, s.y, s.x + SCREEN_BOX_W, s.y + SCREEN_BOX_H);
  } else {
    rect_set(&box, s.x, s.y, s.x + SPOKEN_BOX, s.y + SPOKEN_BOX);
    if (s.x > SPOKEN_BOX_RIGHTMOST) rect_offset(&box, -(s.x - SPOKEN_BOX_RIGHTMOST), 0);
  }
  return {std::string(line), colour, box};
}

// A floating number never rises above the top of the screen.
static shown_text floating_number(sp& s) {
  if (s.y < 0) s.y = 0;
  rect box;
  rect_set(&box, s.x, s.y, s.x + NUMBER_BOX, s.y + NUMBER_BOX);
  return {std::to_string(s.damage), s.brain_parm == EXPERIENCE_NUMBER ? DEFAULT_COLOUR : WHITE_COLOUR, box};
}

static SDL_Color colour_value(int colour) {
  if (colour >= 1 && colour <= 15) return font_colors[colour];
  return {255, 255, 255, 0};
}

static bool same_colour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The outline's four copies one pixel around the text, then the text itself,
// which stands one pixel left of the box origin.
static void outlined_pieces(const std::string& words, int w, int h, SDL_Color colour, std::vector<TextCommand>& cmds) {
  struct Pass {
    int dx, dy;
    bool outline;
  };
  static constexpr Pass passes[] = {{0, 0, true}, {-2, 0, true}, {-1, 1, true}, {-1, -1, true}, {-1, 0, false}};
  for (const Pass& p : passes) {
    const SDL_Color c = p.outline ? OUTLINE : colour;
    FONTS_SetTextColor(c.r, c.g, c.b);
    rect box;
    rect_set(&box, p.dx, p.dy, p.dx + w, p.dy + h);
    print_text_wrap_getcmds(words.c_str(), &box, 1, 0, FONT_DIALOG, cmds);
  }
}

void text_draw(int sprite, double brightness) {
  if (!lsm_isValidSprite(sprite) || !spr[sprite].active) return;
  sp& s = spr[sprite];
  shown_text shown = s.damage == NOT_A_NUMBER ? spoken_text(s) : floating_number(s);
  if (brightness < FULL_BRIGHTNESS && !process_upcycle && truecolor) shown.colour = DIMMED_COLOUR;
  const SDL_Color colour = colour_value(shown.colour);

  if (s.text_cache) {
    if (same_colour(s.text_cache_color, colour)) {
      print_text_cache(s.text_cache.get(), s.text_cache_reldst, shown.box.left, shown.box.top);
      return;
    }
    s.text_cache.reset();
  }
  sfx_say(shown.words.c_str());

  std::vector<TextCommand> cmds;
  outlined_pieces(shown.words, shown.box.right - shown.box.left, shown.box.bottom - shown.box.top, colour, cmds);
  if (cmds.empty()) return;
  IOGfxSurface* merged = print_text_flatten_cmds(cmds);
  if (merged == nullptr) return;
  // The list now holds one command borrowing the merged picture; its place
  // is where the picture goes relative to the box.
  s.text_cache.reset(merged);
  s.text_cache_reldst = cmds.front().dst;
  s.text_cache_color = colour;
  print_text_cache(merged, s.text_cache_reldst, shown.box.left, shown.box.top);
}
