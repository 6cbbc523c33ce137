// Sprite built-ins run from PluxC scripts: the plain field rules on every
// field, the special entries, scripts on sprites, the overrides of the
// screen's editor sprites, moves, hurting and the searches, each with the
// numbers out of range that must never reach a table.
#include <climits>
#include <span>
#include <string>
#include <vector>

#include "bindings_world.h"
#include "editor_screen.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx_sprites.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "sound_recorder.h"

using bindings_test::ScriptWorld;
using harness::LogCapture;

namespace {

// Writes the text of a call with two numbers, the form most field built-ins take.
std::string call(const char* name, int a, int b) {
  return std::string(name) + "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
}

// Uses EXPECT because the fatal assertions cannot stand in a function that returns a value;
// add_sprite gives 0 when it made none.
int make_sprite(int x = 100, int y = 100, int brain = 0) {
  const int s = add_sprite(x, y, brain, 0, 0);
  EXPECT_NE(s, 0);
  return s;
}

// A sprite slot that holds no sprite: made and removed again.
int inactive_sprite() {
  // The number stays within the table, so callers reach the rule for inactive sprites and not the
  // one for invalid numbers.
  const int s = make_sprite();
  lsm_remove_sprite(s);
  return s;
}

// Ties the name of a built-in to the sprite member it should work on, so one loop can test a whole
// table of them.
struct Field {
  const char* name;
  // Returns a reference, so the same entry serves to preset the member and to check it.
  int& (*field)(sp& s);
};

// The lambda captures nothing and so converts to the plain function pointer. The member may be a
// nested one such as alt.left.
#define FIELD(name, member)                      \
  {                                              \
    name, [](sp& s) -> int& { return s.member; } \
  }
// For these, -1 asks for the value and any other number used here is stored. On an inactive sprite
// they give -1 and change nothing.
const Field GET_SET[] = {
    FIELD("sp_attack_hit_sound", attack_hit_sound),
    FIELD("sp_attack_hit_sound_speed", attack_hit_sound_speed),
    FIELD("sp_brain", brain),
    FIELD("sp_brain_parm", brain_parm),
    FIELD("sp_brain_parm2", brain_parm2),
    FIELD("sp_defense", defense),
    FIELD("sp_disabled", disabled),
    FIELD("sp_distance", distance),
    FIELD("sp_exp", exp),
    FIELD("sp_flying", flying),
    FIELD("sp_follow", follow),
    FIELD("sp_frame", frame),
    FIELD("sp_frame_delay", frame_delay),
    FIELD("sp_gold", gold),
    FIELD("sp_hitpoints", hitpoints),
    FIELD("sp_move_nohard", move_nohard),
    FIELD("sp_mx", mx),
    FIELD("sp_my", my),
    FIELD("sp_noclip", noclip),
    FIELD("sp_nocontrol", nocontrol),
    FIELD("sp_nodraw", nodraw),
    FIELD("sp_nohit", nohit),
    FIELD("sp_notouch", notouch),
    FIELD("sp_pframe", pframe),
    FIELD("sp_picfreeze", picfreeze),
    FIELD("sp_pseq", pseq),
    FIELD("sp_que", que),
    FIELD("sp_range", range),
    FIELD("sp_reverse", reverse),
    FIELD("sp_size", size),
    FIELD("sp_strength", strength),
    FIELD("sp_target", target),
    FIELD("sp_timing", timing),
    FIELD("sp_x", x),
    FIELD("sp_y", y),
    FIELD("sp_dir", dir),
    FIELD("sp_speed", speed),
    FIELD("sp_seq", seq),
    FIELD("sp_sound", sound),
};
// These have no number that means read: -1 is stored like any other. sp_base_die and sp_base_death
// are two names for the same member.
const Field SET_ONLY[] = {
    FIELD("sp_base_attack", base_attack),   FIELD("sp_base_die", base_die),   FIELD("sp_base_death", base_die),
    FIELD("sp_base_hit", base_hit),         FIELD("sp_base_idle", base_idle), FIELD("sp_base_walk", base_walk),
    FIELD("sp_touch_damage", touch_damage),
};
// These read on -1 like the first table but differ on an inactive sprite: they give the value it
// holds instead of -1.
const Field KEPT[] = {
    FIELD("sp_clip_left", alt.left),     FIELD("sp_clip_top", alt.top),   FIELD("sp_clip_right", alt.right),
    FIELD("sp_clip_bottom", alt.bottom), FIELD("sp_blood_seq", bloodseq), FIELD("sp_blood_num", bloodnum),
};
#undef FIELD

}  // namespace

TEST(SpriteBuiltins, GetSetFieldsReadOnMinusOneAndStoreOtherwise) {
  ScriptWorld world;
  const int s = make_sprite();
  int value = 3;
  for (const Field& f : GET_SET) {
    // Every built-in gets a number of its own, starting at 4, so one that writes or reads
    // another's member cannot pass by having an equal value there. The numbers stay small enough
    // for sp_seq, which checks its range.
    value++;
    EXPECT_EQ(world.result_of(call(f.name, s, value)), value) << f.name;
    EXPECT_EQ(f.field(spr[s]), value) << f.name << " stored elsewhere";
    EXPECT_EQ(world.result_of(call(f.name, s, -1)), value) << f.name << " reads";
    EXPECT_EQ(f.field(spr[s]), value) << f.name << " -1 is a read";
  }
}

TEST(SpriteBuiltins, SetOnlyFieldsStoreMinusOneToo) {
  ScriptWorld world;
  const int s = make_sprite();
  for (const Field& f : SET_ONLY) {
    // Preset to 8 so that both 21 and the later -1 are changes.
    f.field(spr[s]) = 8;
    EXPECT_EQ(world.result_of(call(f.name, s, 21)), 21) << f.name;
    EXPECT_EQ(f.field(spr[s]), 21) << f.name;
    EXPECT_EQ(world.result_of(call(f.name, s, -1)), -1) << f.name;
    EXPECT_EQ(f.field(spr[s]), -1) << f.name << " -1 is stored";
  }
}

TEST(SpriteBuiltins, KeptFieldsGiveTheStoredValueEvenForAnInactiveSprite) {
  ScriptWorld world;
  const int s = make_sprite();
  const int gone = make_sprite();
  for (const Field& f : KEPT) {
    EXPECT_EQ(world.result_of(call(f.name, s, 3)), 3) << f.name;
    EXPECT_EQ(f.field(spr[s]), 3) << f.name;
    EXPECT_EQ(world.result_of(call(f.name, s, -1)), 3) << f.name << " -1 reads";
  }
  // The value is put in directly, because the built-ins store nothing once the sprite is inactive.
  // The call with 10 must then give this 4 and leave it in place.
  for (const Field& f : KEPT) f.field(spr[gone]) = 4;
  spr[gone].active = false;
  for (const Field& f : KEPT) {
    EXPECT_EQ(world.result_of(call(f.name, gone, 10)), 4) << f.name << " keeps what it held";
    EXPECT_EQ(f.field(spr[gone]), 4) << f.name;
  }
}

TEST(SpriteBuiltins, FieldsOfAnInactiveSpriteGiveMinusOneAndStayAsTheyWere) {
  ScriptWorld world;
  const int s = make_sprite();
  // The spans let tables of different length share one loop.
  for (std::span<const Field> list : {std::span<const Field>(GET_SET), std::span<const Field>(SET_ONLY)}) {
    for (const Field& f : list) {
      f.field(spr[s]) = 6;
      // Clearing the flag by hand leaves the rest of the sprite as it was, so the 6 can be checked
      // afterwards. The flag is set again for the next field.
      spr[s].active = false;
      EXPECT_EQ(world.result_of(call(f.name, s, 9)), -1) << f.name;
      EXPECT_EQ(f.field(spr[s]), 6) << f.name;
      spr[s].active = true;
    }
  }
}

TEST(SpriteBuiltins, SpriteNumbersOutsideTheTableAreReportedAndGiveMinusOne) {
  ScriptWorld world;
  const char* names[] = {"sp_x",   "sp_base_walk", "sp_clip_left", "sp_active", "sp_attack_wait",
                         "sp_dir", "sp_seq",       "sp_hard",      "sp_sound"};
  for (const char* name : names) {
    // Sprite 0 and MAX_LIVE_SPRITES lie just outside the usable numbers on either side; the others
    // are further off, down to the int limit.
    for (int sprite : {0, -1, MAX_LIVE_SPRITES, 1000, INT_MIN}) {
      // A new capture in each round, so a report from an earlier number does not count for this
      // one.
      LogCapture log;
      EXPECT_EQ(world.result_of(call(name, sprite, 3)), -1) << name << " " << sprite;
      const std::string report =
          std::string("⚠️ [PluxC] probe:3:") + name + ": invalid sprite " + std::to_string(sprite) + " (offset ";
      EXPECT_TRUE(log.contains(report)) << name << " " << sprite << "\n" << log.text();
    }
  }
}

// Unlike the field built-ins, which give -1 for a bad number, these write no result at all.
TEST(SpriteBuiltins, BuiltinsWithoutAResultLeaveItAloneForABadSprite) {
  const char* calls[] = {"sp_kill(0, 5)",   "is_script_attached(300)", "busy(-4)",
                         "sp_freeze(0, 1)", "move(300, 2, 100, 0)",    "hurt(0, 5)",
                         "freeze(0)",       "unfreeze(300)",           "draw_hard_sprite(300)",
                         "sp_move_x(0, 5)", "sp_move_y(300, 5)"};
  for (const char* c : calls) {
    ScriptWorld world;
    LogCapture log;
    // The third argument is the result the script has before the call, so a 77 afterwards means
    // that nothing was written. The second is the sprite that runs the script.
    EXPECT_EQ(world.result_of(c, 0, 77), 77) << c;
    EXPECT_TRUE(log.contains("invalid sprite")) << c << "\n" << log.text();
  }
}

// Storing 5 gives 5 back and leaves the sprite active, while 0 removes it. After that even a read
// gives -1, as the sprite is inactive.
TEST(SpriteBuiltins, SpActiveReadsAndRemoves) {
  ScriptWorld world;
  const int s = make_sprite();
  EXPECT_EQ(world.result_of(call("sp_active", s, -1)), 1);
  EXPECT_EQ(world.result_of(call("sp_active", s, 5)), 5);
  EXPECT_TRUE(spr[s].active);
  EXPECT_EQ(world.result_of(call("sp_active", s, 0)), 0);
  EXPECT_FALSE(spr[s].active);
  EXPECT_EQ(world.result_of(call("sp_active", s, -1)), -1);
}

// The stored value is a point in time: 4000 + 500 = 4500. Reading it at 6000 still gives 4500, so
// -1 is not added to the clock.
TEST(SpriteBuiltins, SpAttackWaitStoresTheTimeFromNow) {
  ScriptWorld world;
  const int s = make_sprite();
  thisTickCount = 4000;
  EXPECT_EQ(world.result_of(call("sp_attack_wait", s, 500)), 4500);
  EXPECT_EQ(spr[s].attack_wait, 4500);
  thisTickCount = 6000;
  EXPECT_EQ(world.result_of(call("sp_attack_wait", s, -1)), 4500);
}

// The usable numbers run from 0 to 999. -1 is missing from the refused ones because it is a read.
TEST(SpriteBuiltins, SpSeqRefusesNumbersOutsideTheSequenceTable) {
  ScriptWorld world;
  const int s = make_sprite();
  // A known sequence, so the check after each refusal can tell that the old one was kept.
  spr[s].seq = 12;
  for (int bad : {1000, -2, INT_MAX}) {
    LogCapture log;
    EXPECT_EQ(world.result_of(call("sp_seq", s, bad)), -1) << bad;
    EXPECT_TRUE(log.contains("[PluxC] probe:3:sp_seq: invalid sequence " + std::to_string(bad) + ", ignoring (offset"))
        << log.text();
    EXPECT_EQ(spr[s].seq, 12);
  }
  EXPECT_EQ(world.result_of(call("sp_seq", s, 0)), 0);
  EXPECT_EQ(spr[s].seq, 0);
  EXPECT_EQ(world.result_of(call("sp_seq", s, 999)), 999);
}

TEST(SpriteBuiltins, SpHardIsCopiedToTheEditorSpriteItCameFrom) {
  ScriptWorld world;
  const int s = make_sprite();
  // sp_index names the editor sprite this one was made from, and sp_hard writes through it to the
  // screen.
  spr[s].sp_index = 4;
  cur_ed_screen.sprite[4].hard = 1;
  EXPECT_EQ(world.result_of(call("sp_hard", s, 0)), 0);
  EXPECT_EQ(spr[s].hard, 0);
  EXPECT_EQ(cur_ed_screen.sprite[4].hard, 0);
  EXPECT_EQ(world.result_of(call("sp_hard", s, -1)), 0);
  // On an inactive sprite the built-in gives -1, and that result is what gets copied to the editor
  // sprite. The sprite's own value is not what the editor sprite receives.
  spr[s].active = false;
  EXPECT_EQ(world.result_of(call("sp_hard", s, 1)), -1);
  EXPECT_EQ(cur_ed_screen.sprite[4].hard, -1) << "an inactive sprite gives its editor sprite -1";
  spr[s].active = true;
  // The number must not be used as an index here, yet the live sprite still gets its value and the
  // call gives 1.
  spr[s].sp_index = 500;  // from a saved game, beyond the screen's sprites
  EXPECT_EQ(world.result_of(call("sp_hard", s, 1)), 1);
}

TEST(SpriteBuiltins, KillTimesWaitsAndTheEditorNumber) {
  ScriptWorld world;
  const int s = make_sprite();
  const int gone = inactive_sprite();
  // sp_kill writes no result, so the 77 stays.
  EXPECT_EQ(world.result_of(call("sp_kill", gone, 300), 0, 77), 77);
  EXPECT_EQ(spr[gone].kill_ttl, 300) << "set on an inactive sprite too";
  spr[s].wait = 900;
  world.result_of("sp_kill_wait(" + std::to_string(s) + ")");
  EXPECT_EQ(spr[s].wait, 0u);
  spr[s].sp_index = 7;
  EXPECT_EQ(world.result_of("sp_editor_num(" + std::to_string(s) + ")"), 7);
  // The two built-ins answer a bad number differently: sp_kill_wait leaves the result alone,
  // sp_editor_num sets it to 0.
  struct Bad {
    const char* call;
    const char* message;
    int expected;
  };
  const Bad bad[] = {
      {"sp_kill_wait(0)", "🚫 [PluxC] sp_kill_wait: invalid sprite 0", 77},
      {"sp_editor_num(300)", "🚫 [PluxC] sp_editor_num: invalid sprite 300", 0},
  };
  for (const Bad& b : bad) {
    LogCapture log;
    EXPECT_EQ(world.result_of(b.call, 0, 77), b.expected) << b.call;
    EXPECT_TRUE(log.contains(b.message)) << log.text();
  }
}

TEST(SpriteBuiltins, FreezingRemembersTheScriptThatFroze) {
  ScriptWorld world;
  const int s = make_sprite();
  const std::string n = std::to_string(s);
  // The script's slot number is needed afterwards, because that is what the freeze member has to
  // hold; the result of the call is 1.
  const int slot = world.run("&r = sp_freeze(" + n + ", 1);\n");
  EXPECT_EQ(ScriptWorld::r(), 1);
  EXPECT_EQ(spr[s].freeze, slot);
  EXPECT_EQ(world.result_of(call("sp_freeze", s, 2)), 1) << "2 only reads";
  EXPECT_EQ(world.result_of(call("sp_freeze", s, 0)), 0);
  EXPECT_EQ(spr[s].freeze, 0);
  EXPECT_EQ(world.result_of(call("sp_freeze", s, 2)), 0);

  // The plain freeze and unfreeze work on the same member as sp_freeze: the slot of the freezing
  // script, or 0 when the sprite is free.
  const int frozen_by = world.run("freeze(" + n + ");\n");
  EXPECT_EQ(spr[s].freeze, frozen_by);
  world.run("unfreeze(" + n + ");\n");
  EXPECT_EQ(spr[s].freeze, 0);

  spr[s].active = false;
  LogCapture log;
  // Nothing is stored for an inactive sprite, and the message names both the sprite and the slot
  // of the script that asked.
  const int slot2 = world.run("freeze(" + n + ");\n");
  EXPECT_EQ(spr[s].freeze, 0);
  EXPECT_TRUE(log.contains("🧚♀️ [PluxC] Couldn't freeze sprite " + n + " in script " + std::to_string(slot2) +
                           ", it doesn't exist."))
      << log.text();
}

TEST(SpriteBuiltins, MoveXAndYChangeOnlyActiveSprites) {
  ScriptWorld world;
  const int s = make_sprite();
  world.result_of(call("sp_move_x", s, 5));
  world.result_of(call("sp_move_y", s, -3));
  EXPECT_EQ(spr[s].mx, 5);
  EXPECT_EQ(spr[s].my, -3);
  // The 9 that follows must not arrive, so mx keeps its 5.
  spr[s].active = false;
  world.result_of(call("sp_move_x", s, 9));
  EXPECT_EQ(spr[s].mx, 5);
}

TEST(SpriteBuiltins, CustomValuesAreAddedOnFirstUseAndKeyedExactly) {
  ScriptWorld world;
  const int s = make_sprite();
  const std::string n = std::to_string(s);
  // Even a read adds the key, with the value 0, as the count below shows.
  EXPECT_EQ(world.result_of("sp_custom(\"key\", " + n + ", -1)"), 0);
  // Checked with ASSERT because the next line looks through the pointer.
  ASSERT_TRUE(spr[s].custom);
  EXPECT_EQ(spr[s].custom->count("key"), 1u);
  EXPECT_EQ(world.result_of("sp_custom(\"key\", " + n + ", 42)"), 42);
  // KEY becomes an entry of its own that starts at 0, and the 42 under key stays.
  EXPECT_EQ(world.result_of("sp_custom(\"KEY\", " + n + ", -1)"), 0) << "case counts";
  EXPECT_EQ(world.result_of("sp_custom(\"key\", " + n + ", -1)"), 42);
  EXPECT_EQ(world.result_of("sp_custom(\"key\", 0, 5)"), -1);
  spr[s].active = false;
  EXPECT_EQ(world.result_of("sp_custom(\"key\", " + n + ", 5)"), -1);
}

TEST(SpriteBuiltins, SpScriptLoadsAndRunsTheNewScript) {
  ScriptWorld world;
  const int s = make_sprite();
  scripting_make_int("&ran", 0, 0);
  world.write("guard", "&ran += 1;\n");
  // Loading alone does not run the main part: &ran is 1 after the later sp_script, not 2.
  const int old = scripting_load_script("guard", s, 1);
  ASSERT_NE(old, 0);
  // Slot numbers can be used again, so the earlier script is known by its slot together with this
  // generation. It is read before sp_script kills that script.
  const unsigned old_load = scripting_slot(old)->generation;
  const int slot = world.result_of("sp_script(" + std::to_string(s) + ", \"guard\")");
  EXPECT_GT(slot, 0);
  EXPECT_FALSE(scripting_slot_is(old, old_load)) << "the sprite's earlier script was killed";
  EXPECT_EQ(spr[s].script, slot);
  EXPECT_EQ(play.var[var_exists("&ran", 0)].var, 1) << "its main ran once";
  const scriptinfo* info = scripting_slot(slot);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->sprite, s);
  EXPECT_EQ(world.result_of("is_script_attached(" + std::to_string(s) + ")"), slot);

  // While this flag is set, sp_script loads the script and gives its slot but leaves the main part
  // for later, so &ran stays at 1. The flag is cleared straight after the call so that the
  // following ones are not affected.
  screen_main_is_running = 1;
  LogCapture log;
  const int later = world.result_of("sp_script(" + std::to_string(s) + ", \"guard\")");
  screen_main_is_running = 0;
  EXPECT_GT(later, 0);
  EXPECT_TRUE(log.contains("💤 Not running guard until later..")) << log.text();
  EXPECT_EQ(play.var[var_exists("&ran", 0)].var, 1);
  EXPECT_EQ(world.result_of("sp_script(" + std::to_string(s) + ", \"nothing\")"), 0);
}

// The number 1000 is no sprite, yet it is accepted as an owner: the script is loaded and stays in
// a slot, but the result is 0 and its main part is not run.
TEST(SpriteBuiltins, SpScriptForThePersistentOwnerGivesZeroAndRunsNothing) {
  ScriptWorld world;
  scripting_make_int("&ran", 0, 0);
  world.write("keeper", "&ran = 1;\n");
  EXPECT_EQ(world.result_of("sp_script(1000, \"keeper\")"), 0);
  EXPECT_EQ(play.var[var_exists("&ran", 0)].var, 0);
  // As the result is 0, the slot has to be found by searching the table for the name and the
  // owner.
  bool loaded = false;
  for (int i = 1; i < MAX_SCRIPTS; i++)
    if (const scriptinfo* info = scripting_slot(i)) loaded |= info->name == "keeper" && info->sprite == 1000;
  EXPECT_TRUE(loaded);
  LogCapture log;
  // Sprite 0, in contrast, is refused with a message and the result is left alone.
  EXPECT_EQ(world.result_of("sp_script(0, \"keeper\")", 0, 77), 77);
  EXPECT_TRUE(log.contains("🚫 [PluxC] probe:4:sp_script: cannot process sprite 0??")) << log.text();
}

TEST(SpriteBuiltins, CompareSpriteScript) {
  ScriptWorld world;
  const int s = make_sprite();
  const std::string n = std::to_string(s);
  LogCapture log;
  // Starting from 77 shows that the 0 is written and not left over.
  EXPECT_EQ(world.result_of("compare_sprite_script(" + n + ", \"guard\")", 0, 77), 0);
  EXPECT_TRUE(log.contains("🔥 [PluxC] compare_sprite_script: Sprite " + n + " has no script.")) << log.text();
  world.write("guard", "");
  ASSERT_NE(scripting_load_script("guard", s, 1), 0);
  // Script names are compared without regard to case, unlike the keys of sp_custom.
  EXPECT_EQ(world.result_of("compare_sprite_script(" + n + ", \"GUARD\")"), 1);
  EXPECT_EQ(world.result_of("compare_sprite_script(" + n + ", \"other\")"), 0);
  // The script is killed first, then the sprite is pointed at slots by hand: 150 is within the
  // table but empty and gets a message, 5000 is outside and must give 0 without being looked up.
  scripting_kill_script(spr[s].script);
  spr[s].script = 150;  // a sprite naming a slot that holds no script
  log.clear();
  EXPECT_EQ(world.result_of("compare_sprite_script(" + n + ", \"guard\")"), 0);
  EXPECT_TRUE(log.contains("🔥 [PluxC] compare_sprite_script: script 150 for sprite " + n + " was already killed!."))
      << log.text();
  spr[s].script = 5000;  // a slot number from outside the table
  EXPECT_EQ(world.result_of("compare_sprite_script(" + n + ", \"guard\")"), 0);
}

// Sequences keep 16 bits and types and frames 8: 70000 - 65536 = 4464, 257 - 256 = 1 and 300 - 256
// = 44. The cases run in order in one world, so the -1 in the second reads what the first stored.
// Editor sprite 0 gives -1, while 100 and -1 write no result and leave the 77; 99 is still
// accepted.
TEST(SpriteBuiltins, EditorOverridesCutValuesToTheirWidth) {
  struct Case {
    const char* call;
    int expected;
    int before;
  };
  const Case cases[] = {
      {"editor_seq(3, 70000)", 4464, 77}, {"editor_seq(3, -1)", 4464, 77}, {"editor_type(3, 257)", 1, 77},
      {"editor_frame(99, 300)", 44, 77},  {"editor_type(0, 5)", -1, 77},   {"editor_type(100, 5)", 77, 77},
      {"editor_frame(-1, 5)", 77, 77},
  };
  ScriptWorld world;
  *pplayer_map = 20;
  for (const Case& c : cases) EXPECT_EQ(world.result_of(c.call, 0, c.before), c.expected) << c.call;
  EXPECT_EQ(play.spmap[20].seq[3], 4464);
  EXPECT_EQ(play.spmap[20].type[3], 1);
  EXPECT_EQ(play.spmap[20].frame[99], 44);
  // The player's map number chooses the set of overrides. These numbers have none, so the call
  // must leave the result and the table alone.
  for (int square : {-1, 769, INT_MAX}) {
    *pplayer_map = square;
    EXPECT_EQ(world.result_of("editor_type(3, 5)", 0, 77), 77) << "square " << square << " has no overrides";
  }
  *pplayer_map = 20;
  // Square 768 is marked to show that clearing reaches the far end of the table and resets the
  // time as well as the overrides.
  play.spmap[768].last_time = 5;
  EXPECT_EQ(world.result_of("clear_editor_info()"), 1);
  EXPECT_EQ(play.spmap[20].seq[3], 0);
  EXPECT_EQ(play.spmap[768].last_time, 0u);
}

TEST(SpriteBuiltins, SpFindsTheSpriteMadeFromAnEditorSprite) {
  ScriptWorld world;
  // With this value sp refuses to search, logs a message and gives 0.
  last_sprite_created = 1;
  LogCapture log;
  EXPECT_EQ(world.result_of("sp(4)", 0, 77), 0);
  EXPECT_TRUE(log.contains("😠 you can't call SP() from a screen-ref")) << log.text();
  // The first sprite only moves the count on, so that the search is allowed; the second is the one
  // to be found.
  make_sprite();
  const int s = make_sprite();
  spr[s].sp_index = 4;
  EXPECT_EQ(world.result_of("sp(4)"), s);
}

// The call names no size, so the 100 has to come from the defaults.
TEST(SpriteBuiltins, CreateSpriteUsesTheMapDefaults) {
  ScriptWorld world;
  const int s = world.result_of("create_sprite(120, 130, 0, 0, 0)");
  ASSERT_GT(s, 0);
  EXPECT_TRUE(spr[s].active);
  EXPECT_EQ(spr[s].x, 120);
  EXPECT_EQ(spr[s].y, 130);
  EXPECT_EQ(spr[s].size, 100);
}

TEST(SpriteBuiltins, MoveArmsAndMoveStopWaitsForTheMove) {
  ScriptWorld world;
  const int s = make_sprite();
  const std::string n = std::to_string(s);
  world.result_of("move(" + n + ", 6, 300, 1)");
  EXPECT_EQ(spr[s].move_active, 1);
  // A plain move leaves no script to wake, which slot 0 stands for.
  EXPECT_EQ(spr[s].move_script.slot, 0);
  EXPECT_EQ(spr[s].move_dir, 6);
  EXPECT_EQ(spr[s].move_num, 300);
  EXPECT_EQ(spr[s].move_nohard, 1);

  // Set to the unset mark so that it can be seen whether the line after move_stop ran.
  ScriptWorld::set_r(ScriptWorld::RESULT_UNSET);
  const int slot = world.run("move_stop(" + n + ", 4, 50, 0);\n&r = 9;\n");
  EXPECT_EQ(spr[s].move_script.slot, slot);
  EXPECT_EQ(spr[s].move_dir, 4);
  EXPECT_EQ(ScriptWorld::r(), ScriptWorld::RESULT_UNSET) << "the script waits for the move";
  // No frames run here to finish the move, so the script is resumed by hand and goes on with the
  // line after move_stop.
  scripting_resume_script(slot);
  EXPECT_EQ(ScriptWorld::r(), 9);

  // No move is started for sprite 0, so nothing would wake the script later; it has to run on at
  // once.
  world.run("move_stop(0, 4, 50, 0);\n&r = 10;\n");
  EXPECT_EQ(ScriptWorld::r(), 10) << "no wait for a bad sprite";
}

// The two rule sets differ in two points. Version 107 runs the hit procedure even for damage of
// -3, so its count goes 1, 2, while under 108 it goes 0, 1. Only 108 also records the attacker as
// the missile source.
TEST(SpriteBuiltins, HurtRunsTheHitProcedureAndNamesTheAttacker) {
  for (int version : {107, 108}) {
    ScriptWorld world(version);
    const int attacker = make_sprite();
    const int victim = make_sprite();
    spr[victim].hitpoints = 20;
    scripting_make_int("&hit", 0, 0);
    // The main part is empty and the procedure comes after it, so the count changes through hit()
    // alone.
    world.write("victim", "", "void hit()\n{\n&hit += 1;\n}\n");
    ASSERT_NE(scripting_load_script("victim", victim, 1), 0);
    const std::string v = std::to_string(victim);
    // The second argument makes the attacker the owner of the calling script, which is how hurt
    // knows whom to name.
    world.result_of("hurt(" + v + ", -3)", attacker);
    EXPECT_EQ(play.var[var_exists("&hit", 0)].var, version == 107 ? 1 : 0) << version;
    EXPECT_EQ(spr[victim].damage, 0) << version;

    *pmissle_source = 0;
    world.result_of("hurt(" + v + ", 5)", attacker);
    EXPECT_EQ(play.var[var_exists("&hit", 0)].var, version == 107 ? 2 : 1) << version;
    EXPECT_GT(spr[victim].damage, 0) << version;
    EXPECT_EQ(*penemy_sprite, attacker) << version;
    EXPECT_EQ(*pmissle_source, version == 108 ? attacker : 0) << version;

    // With nohit set the count must stay where it was under both versions.
    spr[victim].nohit = 1;
    world.result_of("hurt(" + v + ", 5)", attacker);
    EXPECT_EQ(play.var[var_exists("&hit", 0)].var, version == 107 ? 2 : 1) << version << ": nohit runs no HIT";
  }
}

TEST(SpriteBuiltins, BusyGivesTheSpritesText) {
  ScriptWorld world;
  const int s = make_sprite();
  EXPECT_EQ(world.result_of("busy(" + std::to_string(s) + ")"), 0);
  const int text = make_sprite(0, 0, 8);
  // The link runs from the text sprite to its owner, so busy has to search for it and gives the
  // number of the text sprite.
  spr[text].text_owner = s;
  EXPECT_EQ(world.result_of("busy(" + std::to_string(s) + ")"), text);
}

TEST(SpriteBuiltins, KillShadowRemovesTheShadowsOfOneSprite) {
  ScriptWorld world;
  const int s = make_sprite();
  const int mine = make_sprite(0, 0, 15);
  const int other = make_sprite(0, 0, 15);
  // A shadow is a sprite of brain 15 whose brain_parm holds its owner. The second one names
  // another owner and must survive.
  spr[mine].brain_parm = s;
  spr[other].brain_parm = s + 100;
  world.result_of("kill_shadow(" + std::to_string(s) + ")");
  EXPECT_FALSE(spr[mine].active);
  EXPECT_TRUE(spr[other].active);
}

// The sprite made last must be created after the other two, as it is the one left enabled.
TEST(SpriteBuiltins, DisableAllSpritesSparesTheLastOneCreated) {
  ScriptWorld world;
  const int a = make_sprite();
  const int b = make_sprite();
  const int last = make_sprite();
  world.result_of("disable_all_sprites()");
  EXPECT_EQ(spr[a].disabled, 1);
  EXPECT_EQ(spr[b].disabled, 1);
  EXPECT_EQ(spr[last].disabled, 0);
  world.result_of("enable_all_sprites()");
  EXPECT_EQ(spr[a].disabled, 0);
}

TEST(SpriteBuiltins, SearchesByBrain) {
  ScriptWorld world;
  const int a = make_sprite(0, 0, 9);
  const int gone = make_sprite(0, 0, 9);
  const int b = make_sprite(0, 0, 9);
  const int c = make_sprite(0, 0, 10);
  // Lies between a and b, so a search that did not skip inactive sprites would stop here.
  spr[gone].active = false;
  struct Case {
    std::string call;
    int expected;
  };
  // The second argument is a sprite to leave out: leaving out a gives b, and leaving out c, the
  // sole one with brain 10, gives 0. The third argument of the next search is where it begins: -50
  // starts at the beginning of the table, and 5000 lies beyond it and finds nothing.
  const Case cases[] = {
      {call("get_sprite_with_this_brain", 9, 0), a},
      {call("get_sprite_with_this_brain", 9, a), b},
      {call("get_sprite_with_this_brain", 11, 0), 0},
      {"get_next_sprite_with_this_brain(9, 0, " + std::to_string(a + 1) + ")", b},
      {"get_next_sprite_with_this_brain(9, 0, " + std::to_string(b + 1) + ")", 0},
      {"get_next_sprite_with_this_brain(10, 0, -50)", c},
      {"get_next_sprite_with_this_brain(10, 0, 5000)", 0},
      {call("get_rand_sprite_with_this_brain", 10, 0), c},
      {call("get_rand_sprite_with_this_brain", 10, c), 0},
  };
  for (const Case& k : cases) EXPECT_EQ(world.result_of(k.call), k.expected) << k.call;
  // Repeated because the choice is random; every draw must be one of the two active sprites.
  for (int i = 0; i < 20; i++) {
    const int r = world.result_of(call("get_rand_sprite_with_this_brain", 9, 0));
    EXPECT_TRUE(r == a || r == b) << r;
  }
}

TEST(SpriteBuiltins, DirectionAndSpeedChooseTheStepAgain) {
  ScriptWorld world;
  const int s = make_sprite();
  spr[s].base_walk = 20;
  // The speed is set before the direction, because the step that sp_dir chooses depends on it.
  EXPECT_EQ(world.result_of(call("sp_speed", s, 3)), 3);
  EXPECT_EQ(world.result_of(call("sp_dir", s, 6)), 6);
  EXPECT_GT(spr[s].mx, 0);
  EXPECT_EQ(spr[s].my, 0);
  EXPECT_EQ(world.result_of(call("sp_dir", s, 2)), 2);
  EXPECT_EQ(spr[s].mx, 0);
  EXPECT_GT(spr[s].my, 0);
  // Cleared by hand, so a read that chose the step again would show as a value other than 0.
  spr[s].my = 0;
  EXPECT_EQ(world.result_of(call("sp_dir", s, -1)), 2) << "a read chooses nothing";
  EXPECT_EQ(spr[s].my, 0);
}

TEST(SpriteBuiltins, DrawHardSpriteRestoresTheTileHardnessUnderItsBox) {
  ScriptWorld world;
  constexpr int SEQUENCE = 40;
  // A small sequence made for this test: frame 1 shows picture 41, whose hard box reaches 5 to
  // each side of the sprite.
  seq[SEQUENCE].is_active = 1;
  seq[SEQUENCE].len = 2;
  seq[SEQUENCE].frame[1] = 41;
  seq[SEQUENCE].frame[2] = -1;  // a loop marker, not a picture
  k[41].hardbox = rect{-5, -5, 5, 5};
  const int s = add_sprite(200, 150, 0, SEQUENCE, 1);
  ASSERT_NE(s, 0);
  spr[s].hard = 1;  // not stamped: only the tiles' hardness comes back
  // The hit map is indexed from the left edge of the play area, hence the subtraction. Both points
  // are marked by hand on ground whose tiles are not hard. The sprite stands at 200, 150, so its
  // box spans 195 to 205 and takes in the first point but not the one at 300.
  screen_hitmap[200 - playl][150] = 1;
  screen_hitmap[300 - playl][150] = 1;
  world.run("draw_hard_sprite(" + std::to_string(s) + ");\n");
  EXPECT_EQ(screen_hitmap[200 - playl][150], 0) << "inside the box";
  EXPECT_EQ(screen_hitmap[300 - playl][150], 1) << "outside the box";
  // Frame 2 holds the marker -1, which must not be used as a picture number.
  spr[s].pframe = 2;
  world.run("draw_hard_sprite(" + std::to_string(s) + ");\n");
  spr[s].pframe = 1;
  // Adding the box to these positions would overflow an int, so the sum has to be limited before
  // it reaches the hit map. The mark at 300 must still be there afterwards.
  spr[s].x = INT_MIN;  // positions from scripts at the int limits
  spr[s].y = INT_MAX;
  world.run("draw_hard_sprite(" + std::to_string(s) + ");\n");
  EXPECT_EQ(screen_hitmap[300 - playl][150], 1);
}

// The blood is placed relative to the sprite, and such a sum would overflow at these positions.
// The damage has to be counted all the same.
TEST(SpriteBuiltins, HurtSpillsBloodAboveASpriteAtTheIntLimits) {
  ScriptWorld world;
  const int s = make_sprite(INT_MAX, INT_MIN);
  spr[s].hitpoints = 20;
  world.run("hurt(" + std::to_string(s) + ", 5);\n");
  EXPECT_GT(spr[s].damage, 0);
}

// The recorded play holds the sound, the rate, a 0, the sprite it follows and a 1 for repeating.
TEST(SpriteBuiltins, SpSoundLoopsTheSoundItHoldsOnTheSprite) {
  ScriptWorld world;
  const int s = make_sprite();
  harness::SoundRecorder sounds;
  EXPECT_EQ(world.result_of(call("sp_sound", s, 7)), 7);
  EXPECT_EQ(spr[s].sound, 7);
  using Play = harness::SoundRecorder::Play;
  EXPECT_EQ(sounds.plays(), std::vector<Play>({{7, 22050, 0, s, 1}}));
  sounds.clear();
  world.result_of(call("sp_sound", s, -1));
  // This also leaves 0 as the sprite's sound, which the last check depends on.
  world.result_of(call("sp_sound", s, 0));
  world.result_of(call("sp_sound", 0, 5));
  EXPECT_TRUE(sounds.plays().empty()) << "reads, silence and bad sprites play nothing";
  spr[s].active = false;
  // The 9 is not stored and the result is -1, but the sound the sprite still holds is started,
  // here the 0 from above.
  EXPECT_EQ(world.result_of(call("sp_sound", s, 9)), -1);
  EXPECT_EQ(sounds.plays(), std::vector<Play>({{0, 22050, 0, s, 1}})) << "an inactive sprite plays what it held";
}
