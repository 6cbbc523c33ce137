// Owns slot allocation, removal and the lookups over the live sprite table.
// Records are replaced by fresh ones, never wiped in place, and whatever a
// record owns outside itself (its voice group) is released before that.
// Never moves, animates or draws.
#include "live_sprites_manager.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "live_sprite.h"
#include "scripting.h"
#include "sfx.h"

static constexpr int BRAIN_ONCE_THEN_BACKGROUND = 5;
static constexpr int BRAIN_TEXT = 8;
static constexpr int DEFAULT_BLOOD_SEQUENCE = 187;
static constexpr int DEFAULT_BLOOD_COUNT = 3;

static int table_end() { return static_cast<int>(spr.size()); }

// Kept apart from the records, which are replaced whole on every creation.
static std::vector<unsigned> creation_serials;

bool lsm_isValidSprite(int sprite) { return sprite >= 1 && sprite < table_end(); }

// Writes only what it releases: removals over a large table then leave the
// untouched parts of each record clean.
static void release_record(sp& s) {
  if (s.sounds != 0) {
    sfx_destroy_group(s.sounds);
    s.sounds = 0;
  }
  if (s.custom) s.custom.reset();
  if (s.text_cache) s.text_cache.reset();
}

void lsm_reset_sprite(int sprite) {
  if (sprite < 0 || sprite >= table_end()) return;
  release_record(spr[sprite]);
  spr[sprite] = sp{};
}

void live_sprites_manager_init() {
  for (int i = 0; i < table_end(); i++) lsm_reset_sprite(i);
  last_sprite_created = 0;
}

// Takes the lowest free slot and gives it a fresh active record; 0 when full.
static int take_slot() {
  for (int i = 1; i < table_end(); i++) {
    if (spr[i].active) continue;
    lsm_reset_sprite(i);
    spr[i].active = true;
    if (creation_serials.size() < spr.size()) creation_serials.resize(spr.size());
    creation_serials[i]++;
    spr[i].custom = std::make_unique<std::map<std::string, int>>();
    if (last_sprite_created < i) last_sprite_created = i;
    return i;
  }
  return 0;
}

static void place(sp& s, int x, int y, int brain, int pseq, int pframe) {
  s.x = x;
  s.y = y;
  s.brain = brain;
  s.pseq = pseq;
  s.pframe = pframe;
  s.hard = 1;
}

int add_sprite(int x1, int y, int brain, int pseq, int pframe) {
  const int h = take_slot();
  if (h == 0) return 0;
  sp& s = spr[h];
  place(s, x1, y, brain, pseq, pframe);
  s.speed = 1;
  s.timing = 33;
  s.size = 100;
  return h;
}

int add_sprite_dumb(int x1, int y, int brain, int pseq, int pframe, int size) {
  const int h = take_slot();
  if (h == 0) return 0;
  sp& s = spr[h];
  place(s, x1, y, brain, pseq, pframe);
  s.size = size;
  s.base_walk = s.base_idle = s.base_attack = s.base_hit = s.base_die = -1;
  return h;
}

void lsm_remove_sprite(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  spr[sprite].active = false;
  release_record(spr[sprite]);
  // However a text goes (replaced, its speaker gone, a screen change), the
  // script waiting for it goes on, in the next frame: never inside whatever
  // removed it, which may be another script's statement.
  scripting_resume_next_frame(std::exchange(spr[sprite].say_stop_callback, {}));
}

unsigned lsm_creation_serial(int sprite) {
  if (sprite < 0 || static_cast<std::size_t>(sprite) >= creation_serials.size()) return 0;
  return creation_serials[sprite];
}

void get_last_sprite() {
  for (int i = table_end() - 1; i >= 3; i--) {
    if (spr[i].active) {
      last_sprite_created = i;
      return;
    }
  }
}

// The result of removing the highest non-live sprite over and over (sprite 1
// never), reached in one downward pass: whether any live sprite exists decides
// whether last_sprite_created drops below the lowest removed slot.
void lsm_kill_all_nonlive_sprites() {
  bool live_seen = false;
  int lowest_removed = 0;
  for (int i = table_end() - 1; i >= 1; i--) {
    if (!spr[i].active) continue;
    if (spr[i].live != 0) {
      live_seen = true;
    } else if (i > 1) {
      lsm_remove_sprite(i);
      lowest_removed = i;
    }
  }
  if (lowest_removed != 0 && !live_seen) last_sprite_created = lowest_removed - 1;
}

void random_blood(int mx, int my, int sprite) {
  int first = DEFAULT_BLOOD_SEQUENCE;
  int count = DEFAULT_BLOOD_COUNT;
  const bool victim = lsm_isValidSprite(sprite);
  if (victim && spr[sprite].bloodseq > 0 && spr[sprite].bloodnum > 0) {
    first = spr[sprite].bloodseq;
    count = spr[sprite].bloodnum;
  }
  const int chosen = first + std::rand() % count;
  const int h = add_sprite(mx, my, BRAIN_ONCE_THEN_BACKGROUND, chosen, 1);
  if (h == 0) return;
  sp& s = spr[h];
  s.speed = 0;
  s.base_walk = -1;
  s.nohit = 1;
  s.seq = chosen;
  if (victim) s.que = spr[sprite].y + 1;
}

static bool is_text_of(int slot, int sprite) {
  return spr[slot].active && spr[slot].brain == BRAIN_TEXT && spr[slot].text_owner == sprite;
}

void kill_text_owned_by(int sprite) {
  for (int i = 1; i < table_end(); i++) {
    if (is_text_of(i, sprite)) lsm_remove_sprite(i);
  }
}

int does_sprite_have_text(int sprite) {
  for (int i = 1; i < table_end(); i++) {
    if (is_text_of(i, sprite)) return i;
  }
  return 0;
}

int text_owned_by(int sprite) { return does_sprite_have_text(sprite) != 0 ? 1 : 0; }

int find_sprite(int editor_sprite) {
  const int end = last_sprite_created < table_end() ? last_sprite_created : table_end() - 1;
  for (int k = 1; k <= end; k++) {
    if (spr[k].sp_index == editor_sprite) return k;
  }
  return 0;
}
