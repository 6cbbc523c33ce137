// A missile in flight. Its own script decides what a hit means ("DAMAGE");
// without one, a hit sound plays and the missile ends at the first hardness.
// The scripts it runs may remove the missile or its victims: the brain stops
// acting for a sprite once its slot no longer holds it.
#include "brain_missile.h"

#include <SDL.h>

#include <algorithm>

#include "brain.h"
#include "game_engine.h"
#include "game_state.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "scripting.h"
#include "sfx.h"

static constexpr int PLAYER = 1;
static constexpr int HARD_LOW = 2;
static constexpr int HARDNESS_OF_MAP_SPRITE = 100;
static constexpr int DEFAULT_HIT_SOUND = 9;
static constexpr int DEFAULT_HIT_RATE = 22050;
static constexpr Uint32 TOUCH_IMMUNITY = 100;
static constexpr int BLOOD_ABOVE = 40;
// Past these the missile is far out of sight and ends.
static constexpr int FARTHEST_RIGHT = 1000;
static constexpr int FARTHEST_DOWN = 700;
static constexpr int FARTHEST_UP = -500;
static constexpr int FARTHEST_LEFT = -500;

static void set_script_var(int* variable, int value) {
  if (variable != nullptr) *variable = value;
}

// The missile as it was when this frame's hits began. A "DAMAGE" or "HIT"
// procedure may remove the missile and let a new sprite (an explosion, say)
// take its slot: the hits of this frame still count with the missile's own
// values, and a script that was loaded then runs only while it is still the
// same load.
struct missile_view {
  sprite_ref me;
  int script;
  bool loaded;
  unsigned script_generation;
  int strength, range, spared, spared_too;
  int hit_sound, hit_sound_speed;
};

static missile_view view_of(int sprite) {
  const sp& s = spr[sprite];
  const scriptinfo* info = scripting_slot(s.script);
  return {brain_ref(sprite),  s.script,
          info != nullptr,    info != nullptr ? info->generation : 0,
          s.strength,         s.range,
          s.brain_parm,       s.brain_parm2,
          s.attack_hit_sound, s.attack_hit_sound_speed};
}

static bool has_script(const missile_view& m) {
  return m.script > 0 && (!m.loaded || scripting_slot_is(m.script, m.script_generation));
}

static void play_hit_sound(const missile_view& m) {
  if (m.hit_sound == 0)
    SoundPlayEffect(DEFAULT_HIT_SOUND, DEFAULT_HIT_RATE, 0, 0, 0);
  else
    SoundPlayEffect(m.hit_sound, m.hit_sound_speed, 0, 0, 0);
}

// Runs `proc` of `script` after killing its callbacks, when it has one.
static void run_answer(int script, const char* proc) {
  if (script <= 0 || !scripting_proc_exists(script, proc)) return;
  scripting_kill_callbacks(script);
  scripting_run_proc(script, proc);
}

static void end_missile(const missile_view& m) {
  play_hit_sound(m);
  if (brain_ref_alive(m.me)) lsm_remove_sprite(m.me.slot);
}

static int live_sprite_made_from(int editor_sprite) {
  const int end = std::min(last_sprite_created, static_cast<int>(spr.size()) - 1);
  for (int i = 1; i <= end; i++)
    if (spr[i].active && spr[i].sp_index == editor_sprite) return i;
  return 0;
}

// The missile ran into map sprite `editor_sprite`'s hardness; false when no
// live sprite stands for it.
static bool hit_map_sprite(const missile_view& m, int editor_sprite) {
  const int i = live_sprite_made_from(editor_sprite);
  if (i == 0) return false;
  if (spr[i].script > 0) {
    set_script_var(pmissile_target, PLAYER);
    set_script_var(penemy_sprite, PLAYER);
    run_answer(spr[i].script, "HIT");
  }
  if (has_script(m)) {
    set_script_var(pmissile_target, i);
    set_script_var(penemy_sprite, PLAYER);
    run_answer(m.script, "DAMAGE");
  } else {
    end_missile(m);
  }
  return true;
}

// True when the brain ends.
static bool hit_hardness(const missile_view& m, int hardness) {
  if (hardness > HARDNESS_OF_MAP_SPRITE && hit_map_sprite(m, hardness - HARDNESS_OF_MAP_SPRITE)) return true;
  if (!has_script(m)) {
    end_missile(m);
    return true;
  }
  set_script_var(pmissile_target, 0);
  scripting_run_proc(m.script, "DAMAGE");
  return !brain_ref_alive(m.me);
}

static bool far_out(const sp& s) {
  return s.x > FARTHEST_RIGHT || s.y > FARTHEST_DOWN || s.y < FARTHEST_UP || s.x < FARTHEST_LEFT;
}

// The damage a missile of strength s does before the victim's defense: 1
// for strength 1, else half of it plus up to half of it again.
static long long missile_hit(int s) {
  if (s == 1) return 1;
  return s / 2 + random_int(1, s / 2);
}

static void hit_victim(const missile_view& m, int j) {
  const sprite_ref victim = brain_ref(j);
  sp& v = spr[j];
  v.notouch = 1;
  v.notouch_timer = thisTickCount + TOUCH_IMMUNITY;
  v.target = PLAYER;
  set_script_var(penemy_sprite, PLAYER);
  if (has_script(m)) {
    set_script_var(pmissile_target, j);
    scripting_run_proc(m.script, "DAMAGE");
    if (!brain_ref_alive(victim)) return;
  } else {
    play_hit_sound(m);
  }
  if (v.hitpoints > 0 && m.strength != 0) {
    const long long hit = missile_hit(m.strength) - v.defense;
    if (hit > 0) {
      v.damage = brain_saturate(v.damage + hit);
      random_blood(v.x, brain_saturate(static_cast<long long>(v.y) - BLOOD_ABOVE), j);
    }
    v.last_hit = PLAYER;
  }
  if (v.script > 0) {
    set_script_var(pmissile_target, PLAYER);
    run_answer(v.script, "HIT");
  }
}

// Every sprite whose hard box (grown by the missile's range) holds the
// missile's position is hit, all of them in the same frame.
static void touch_scan(const missile_view& m, long long x, long long y) {
  const int end = std::min(last_sprite_created, static_cast<int>(spr.size()) - 1);
  for (int j = 1; j <= end; j++) {
    const sp& o = spr[j];
    if (!o.active || j == m.me.slot || o.nohit == 1 || o.notouch != 0) continue;
    if (j == m.spared || j == m.spared_too) continue;
    wide_box box = brain_placed_hard_box(j);
    if (m.range != 0) box = brain_grown(box, m.range);
    draw_pink(box);
    if (box.holds(x, y)) hit_victim(m, j);
  }
}

void missile_brain(int sprite, int repeat) {
  if (!lsm_isValidSprite(sprite) || !spr[sprite].active) return;
  automove(sprite);
  set_script_var(pmissle_source, sprite);
  const int hardness = check_if_move_is_legal(sprite);
  sp& s = spr[sprite];
  if (repeat && s.seq == 0) s.seq = s.seq_orig;
  if (plife != nullptr) spr[PLAYER].hitpoints = *plife;
  const missile_view m = view_of(sprite);
  if (hardness > 0 && hardness != HARD_LOW && hit_hardness(m, hardness)) return;
  if (far_out(s)) {
    lsm_remove_sprite(sprite);
    return;
  }
  touch_scan(m, s.x, s.y);
}

void missile_brain_repeat(int sprite) { missile_brain(sprite, 1); }

void missile_brain_expire(int sprite) {
  if (!lsm_isValidSprite(sprite) || !spr[sprite].active) return;
  const sprite_ref me = brain_ref(sprite);
  missile_brain(sprite, 0);
  if (brain_ref_alive(me) && spr[sprite].seq == 0) lsm_remove_sprite(sprite);
}
