// The built-in table: every name under its rule set with its argument kinds
// and bad-argument policy, the second name of one built-in, a call through
// the interpreter for each policy, and the release of the table.
#include <cstring>

#include "bindings_world.h"

using bindings_test::ScriptWorld;
using harness::LogCapture;

namespace {

// The values index SHAPES, so both lists must keep the same order: IS is 4 and finds {1, 2} in the
// fifth row, SI is 5 and finds {2, 1} in the sixth. A new shape needs its row at the same
// position.
enum shape { NONE, I, S, II, IS, SI, SS, III, SII, IIII, IIIII, IIIIII };
// What a call with arguments that do not fit leads to. The middle three go on at the next line and
// differ in the result: next_line keeps the previous one, while minus_one and zero store -1 and 0.
// suspend makes the script wait, and none marks names whose policy is not compared.
enum policy { none, next_line, minus_one, zero, suspend };

// One expected row of the table, compared field by field with the binding that the lookup returns
// for the name.
struct Name {
  const char* name;
  shape kinds;
  bool extended;  // only under the 1.08 rules
  policy bad;
};

constexpr int SHAPES[][10] = {
    {-1},   {1},       {2},       {1, 1},       {1, 2},          {2, 1},
    {2, 2}, {1, 1, 1}, {2, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1},
};

// The expected vocabulary, written out by hand so that a changed registration shows up as a
// difference. Rows are grouped by shape, but no test depends on their order because each name is
// looked up by itself. A row added or removed changes the totals expected by
// TheNameListHoldsTheWholeVocabulary.
const Name NAMES[] = {
    {"reset_timer", NONE, false, none},
    {"wait_for_button", NONE, false, none},
    {"stop_wait_for_button", NONE, false, none},
    {"draw_screen", NONE, false, none},
    {"free_items", NONE, false, none},
    {"free_magic", NONE, false, none},
    {"kill_cur_item", NONE, false, none},
    {"kill_cur_magic", NONE, false, none},
    {"draw_status", NONE, false, none},
    {"arm_weapon", NONE, false, none},
    {"arm_magic", NONE, false, none},
    {"load_screen", NONE, false, none},
    {"restart_game", NONE, false, none},
    {"activate_bow", NONE, false, none},
    {"disable_all_sprites", NONE, false, none},
    {"draw_background", NONE, false, none},
    {"draw_hard_map", NONE, false, none},
    {"enable_all_sprites", NONE, false, none},
    {"fade_down", NONE, false, none},
    {"fade_up", NONE, false, none},
    {"get_burn", NONE, false, none},
    {"get_last_bow_power", NONE, false, none},
    {"get_version", NONE, false, none},
    {"get_client_fork", NONE, false, none},
    {"get_client_version", NONE, false, none},
    {"kill_all_sounds", NONE, false, none},
    {"kill_game", NONE, false, none},
    {"kill_this_task", NONE, false, none},
    {"scripts_used", NONE, false, none},
    {"stopcd", NONE, false, none},
    {"stopmidi", NONE, false, none},
    {"turn_midi_off", NONE, false, none},
    {"turn_midi_on", NONE, false, none},
    {"clear_editor_info", NONE, true, none},
    {"get_date_day", NONE, true, none},
    {"get_date_month", NONE, true, none},
    {"get_date_year", NONE, true, none},
    {"get_time_game", NONE, true, none},
    {"get_time_real", NONE, true, none},
    {"get_truecolor", NONE, true, none},
    {"get_platform", NONE, true, none},
    {"show_console", NONE, true, none},
    {"show_inventory", NONE, true, none},
    {"var_used", NONE, true, none},
    {"sp_editor_num", I, false, minus_one},
    {"sp_kill_wait", I, false, minus_one},
    {"unfreeze", I, false, next_line},
    {"freeze", I, false, next_line},
    {"set_plux_speed", I, false, next_line},
    {"set_keep_mouse", I, false, next_line},
    {"wait", I, false, next_line},
    {"preload_seq", I, false, next_line},
    {"script_attach", I, false, next_line},
    {"draw_hard_sprite", I, false, next_line},
    {"play_mod_order", I, false, next_line},
    {"plux_can_walk_off_screen", I, false, minus_one},
    {"push_active", I, false, minus_one},
    {"stop_entire_game", I, false, minus_one},
    {"sound_set_kill", I, false, next_line},
    {"save_game", I, false, next_line},
    {"force_vision", I, false, next_line},
    {"fill_screen", I, false, next_line},
    {"load_game", I, false, next_line},
    {"game_exist", I, false, next_line},
    {"busy", I, false, next_line},
    {"set_mode", I, false, next_line},
    {"kill_shadow", I, false, next_line},
    {"sp", I, false, zero},
    {"is_script_attached", I, false, next_line},
    {"screenlock", I, false, minus_one},
    {"loopmidi", I, true, next_line},
    {"math_abs", I, true, next_line},
    {"math_sqrt", I, true, next_line},
    {"set_smooth_follow", I, true, minus_one},
    {"set_plux_base_push", I, true, next_line},
    {"callback_kill", I, true, next_line},
    {"kill_this_item", S, false, next_line},
    {"kill_this_magic", S, false, next_line},
    {"copy_bmp_to_screen", S, false, next_line},
    {"count_item", S, false, minus_one},
    {"count_magic", S, false, minus_one},
    {"compare_weapon", S, false, next_line},
    {"compare_magic", S, false, next_line},
    {"init", S, false, minus_one},
    {"spawn", S, false, next_line},
    {"playmidi", S, false, next_line},
    {"playavi", S, false, next_line},
    {"debug", S, false, next_line},
    {"initfont", S, false, next_line},
    {"set_save_game_info", S, true, next_line},
    {"load_palette", S, true, next_line},
    {"get_item", S, true, minus_one},
    {"get_magic", S, true, minus_one},
    {"sp_active", II, false, minus_one},
    {"sp_attack_hit_sound", II, false, minus_one},
    {"sp_attack_hit_sound_speed", II, false, minus_one},
    {"sp_attack_wait", II, false, minus_one},
    {"sp_base_attack", II, false, minus_one},
    {"sp_base_die", II, false, minus_one},
    {"sp_base_hit", II, false, minus_one},
    {"sp_base_idle", II, false, minus_one},
    {"sp_base_walk", II, false, minus_one},
    {"sp_brain", II, false, minus_one},
    {"sp_brain_parm", II, false, minus_one},
    {"sp_brain_parm2", II, false, minus_one},
    {"sp_defense", II, false, minus_one},
    {"sp_dir", II, false, minus_one},
    {"sp_disabled", II, false, minus_one},
    {"sp_distance", II, false, minus_one},
    {"sp_exp", II, false, minus_one},
    {"sp_flying", II, false, minus_one},
    {"sp_follow", II, false, minus_one},
    {"sp_frame", II, false, minus_one},
    {"sp_frame_delay", II, false, minus_one},
    {"sp_gold", II, false, minus_one},
    {"sp_hard", II, false, minus_one},
    {"sp_hitpoints", II, false, minus_one},
    {"sp_move_nohard", II, false, minus_one},
    {"sp_mx", II, false, minus_one},
    {"sp_my", II, false, minus_one},
    {"sp_noclip", II, false, minus_one},
    {"sp_nocontrol", II, false, minus_one},
    {"sp_nodraw", II, false, minus_one},
    {"sp_nohit", II, false, minus_one},
    {"sp_notouch", II, false, minus_one},
    {"sp_pframe", II, false, minus_one},
    {"sp_picfreeze", II, false, minus_one},
    {"sp_pseq", II, false, minus_one},
    {"sp_que", II, false, minus_one},
    {"sp_range", II, false, minus_one},
    {"sp_reverse", II, false, minus_one},
    {"sp_seq", II, false, minus_one},
    {"sp_size", II, false, minus_one},
    {"sp_sound", II, false, minus_one},
    {"sp_speed", II, false, minus_one},
    {"sp_strength", II, false, minus_one},
    {"sp_target", II, false, minus_one},
    {"sp_timing", II, false, minus_one},
    {"sp_touch_damage", II, false, minus_one},
    {"sp_x", II, false, minus_one},
    {"sp_y", II, false, minus_one},
    {"sp_kill", II, false, minus_one},
    {"sp_base_death", II, false, minus_one},
    {"add_exp", II, false, next_line},
    {"editor_type", II, false, minus_one},
    {"editor_seq", II, false, minus_one},
    {"editor_frame", II, false, minus_one},
    {"sound_set_survive", II, false, next_line},
    {"sound_set_vol", II, false, next_line},
    {"random", II, false, next_line},
    {"get_sprite_with_this_brain", II, false, zero},
    {"get_rand_sprite_with_this_brain", II, false, zero},
    {"set_button", II, false, minus_one},
    {"hurt", II, false, minus_one},
    {"sp_blood_num", II, true, minus_one},
    {"sp_blood_seq", II, true, minus_one},
    {"sp_clip_bottom", II, true, minus_one},
    {"sp_clip_left", II, true, minus_one},
    {"sp_clip_right", II, true, minus_one},
    {"sp_clip_top", II, true, minus_one},
    {"sp_move_x", II, true, next_line},
    {"sp_move_y", II, true, next_line},
    {"sp_freeze", II, true, next_line},
    {"math_mod", II, true, next_line},
    {"map_tile", II, true, minus_one},
    {"map_hard_tile", II, true, minus_one},
    {"sp_script", IS, false, next_line},
    {"compare_sprite_script", IS, false, next_line},
    {"run_script_by_number", IS, false, next_line},
    {"say", SI, false, next_line},
    {"say_stop", SI, false, next_line},
    {"say_stop_npc", SI, false, next_line},
    {"load_sound", SI, false, next_line},
    {"make_global_int", SI, false, next_line},
    {"load_tile", SI, true, next_line},
    {"make_global_function", SS, true, next_line},
    {"load_map", SS, true, next_line},
    {"get_next_sprite_with_this_brain", III, true, zero},
    {"set_callback_random", SII, false, next_line},
    {"add_item", SII, false, next_line},
    {"add_magic", SII, false, next_line},
    {"show_bmp", SII, false, suspend},
    {"say_stop_xy", SII, false, next_line},
    {"say_xy", SII, false, next_line},
    {"sp_custom", SII, true, minus_one},
    {"move", IIII, false, next_line},
    {"move_stop", IIII, false, next_line},
    {"set_font_color", IIII, true, next_line},
    {"playsound", IIIII, false, zero},
    {"create_sprite", IIIII, false, zero},
    {"inside_box", IIIIII, false, next_line},
};

// Base names count in both cases, extended ones only when asked for, so the difference between the
// two results is the number of extended names.
int count_names(bool with_extended) {
  int n = 0;
  for (const Name& entry : NAMES) n += (!entry.extended || with_extended) ? 1 : 0;
  return n;
}

}  // namespace

// Guards the list itself, without a world or a lookup: the other tests walk NAMES, so a row lost
// from it would otherwise go unnoticed. Of the 191 names 39 are extended, which leaves 152.
TEST(BuiltinTable, TheNameListHoldsTheWholeVocabulary) {
  EXPECT_EQ(count_names(true), 191);
  EXPECT_EQ(count_names(false), 152);
}

// Compares the stored record only; nothing is called here. The messages carry the name, since one
// failing line stands for up to 191 rows.
TEST(BuiltinTable, EveryNameIsRegisteredWithItsKindsAndPolicyUnder108) {
  ScriptWorld world(108);
  for (const Name& entry : NAMES) {
    const binding* b = pluxc_bindings_lookup(entry.name);
    // Fatal, because the lines below read through b. The first missing name therefore ends the
    // whole test, while a wrong field is reported and the loop goes on.
    ASSERT_NE(b, nullptr) << entry.name << " is missing";
    EXPECT_TRUE(signatures_eq_p(b->params, SHAPES[entry.kinds])) << entry.name << " has other argument kinds";
    EXPECT_NE(b->func, nullptr) << entry.name;
    // Names without parameters have no policy to compare, so their bad-argument fields may hold
    // anything.
    if (entry.bad == none) continue;
    EXPECT_EQ(b->badparams_dcps, entry.bad == suspend ? PXCPS_YIELD : PXCPS_GOTO_NEXTLINE) << entry.name;
    // The flag tells zero from next_line: both go to the next line, but sp must have it set and
    // store 0, while say must have it clear and keep the old result. The stored value is compared
    // only when the flag should be set.
    const bool sets_result = entry.bad == minus_one || entry.bad == zero;
    EXPECT_EQ(b->badparams_returnint_p, sets_result ? 1 : 0) << entry.name;
    if (sets_result) {
      EXPECT_EQ(b->badparams_returnint, entry.bad == minus_one ? -1 : 0) << entry.name;
    }
  }
}

// Comparing two truth values checks both directions at once: a base name must be found, and an
// extended one must be absent.
TEST(BuiltinTable, The107RulesLeaveOutTheExtendedNames) {
  ScriptWorld world(107);
  for (const Name& entry : NAMES)
    EXPECT_EQ(pluxc_bindings_lookup(entry.name) != nullptr, !entry.extended) << entry.name;
  EXPECT_EQ(pluxc_bindings_lookup("get_item"), nullptr);
}

TEST(BuiltinTable, NamesAreFoundInAnyCase) {
  ScriptWorld world;
  // Equal pointers show that both spellings reach one record. Two failed lookups would be equal as
  // well, which is why the next line asks for a non-null result.
  EXPECT_EQ(pluxc_bindings_lookup("SP_X"), pluxc_bindings_lookup("sp_x"));
  EXPECT_NE(pluxc_bindings_lookup("Sp_X"), nullptr);
}

// First compares the two records, then calls both names from a script to show that they write the
// same sprite field.
TEST(BuiltinTable, SpBaseDeathIsACopyOfSpBaseDie) {
  ScriptWorld world;
  const binding* die = pluxc_bindings_lookup("sp_base_die");
  const binding* death = pluxc_bindings_lookup("sp_base_death");
  ASSERT_NE(die, nullptr);
  ASSERT_NE(death, nullptr);
  // The records must be separate because each carries its own funcname, although the function, the
  // kinds and the policy are equal.
  EXPECT_NE(die, death) << "two records, one per name";
  EXPECT_EQ(death->funcname, "sp_base_death");
  EXPECT_EQ(death->func, die->func);
  EXPECT_TRUE(signatures_eq_p(death->params, die->params));
  EXPECT_EQ(death->badparams_dcps, die->badparams_dcps);
  EXPECT_EQ(death->badparams_returnint_p, die->badparams_returnint_p);
  EXPECT_EQ(death->badparams_returnint, die->badparams_returnint);

  const int s = add_sprite(100, 100, 0, 0, 0);
  // Sprite 0 means that none could be added, and the calls below would then have no valid target.
  ASSERT_NE(s, 0);
  EXPECT_EQ(world.result_of("sp_base_death(" + std::to_string(s) + ", 50)"), 50);
  EXPECT_EQ(spr[s].base_die, 50);
  // A value other than 50 is needed here: with the same number the check on base_die would pass on
  // what the first call left behind.
  EXPECT_EQ(world.result_of("sp_base_die(" + std::to_string(s) + ", 60)"), 60);
  EXPECT_EQ(spr[s].base_die, 60);
}

// Runs one call per policy through the interpreter, where the table test above looks only at the
// stored fields. show_bmp has its own test below because its script does not go on by itself.
TEST(BuiltinTable, ArgumentsThatDoNotFitTakeTheNamesPolicy) {
  struct Case {
    const char* call;
    int expected;  // &r when the previous result was 77
  };
  // The calls miss their kinds in different ways: sp_x(5) has one argument of two, sp(1, 2) has
  // one too many, and say(1, 2) has the right count but an integer where the text belongs.
  const Case cases[] = {
      {"sp_x(5)", -1},           // next line, result -1
      {"sp(1, 2)", 0},           // next line, result 0
      {"say(1, 2)", 77},         // next line, result kept
      {"create_sprite(1)", 0},   // five integers: result 0
      {"screenlock(1, 2)", -1},  // an integer name with the -1 exception
  };
  for (const Case& c : cases) {
    // A new world for each call keeps the result and the script of one case out of the next.
    ScriptWorld world;
    LogCapture log;
    // 77 is planted as the previous result. It is neither -1 nor 0, so a result that was kept
    // cannot be mistaken for one that was set.
    EXPECT_EQ(world.result_of(c.call, 0, 77), c.expected) << c.call;
    EXPECT_TRUE(log.contains("takes")) << c.call << "\n" << log.text();
  }
}

// The arguments 1 and 2 do not fit the text and two integers of show_bmp, and its policy is to
// yield. The script must stop as if the picture were being shown, yet without the function having
// run.
TEST(BuiltinTable, ShowBmpWithBadArgumentsSuspendsTheScriptWithoutTheCall) {
  ScriptWorld world;
  LogCapture log;
  const int slot = world.run("show_bmp(1, 2);\n&r = 5;\n");
  // A finished script would have given up its slot, so a slot still in use shows that the script
  // is only suspended.
  EXPECT_NE(scripting_slot(slot), nullptr) << "the script waits";
  EXPECT_EQ(ScriptWorld::r(), ScriptWorld::RESULT_UNSET) << "the line after the call did not run";
  EXPECT_FALSE(log.contains("showing BMP")) << "the entry was not called";
  // The resume stands in for the event that normally ends the wait. It must continue with the
  // second line and not try the call again, so &r becomes 5.
  scripting_resume_script(slot);
  EXPECT_EQ(ScriptWorld::r(), 5) << "resuming goes on after the call";
}

// The argument check is left out for the shape NONE: two arguments are written where none are
// expected, and the call must still run and log no complaint.
TEST(BuiltinTable, AParameterlessBuiltinIgnoresWhatIsWrittenInItsParentheses) {
  ScriptWorld world;
  const int a = add_sprite(100, 100, 0, 0, 0);
  const int b = add_sprite(100, 100, 0, 0, 0);
  ASSERT_NE(b, 0);
  LogCapture log;
  world.run("disable_all_sprites(5, \"x\");\n");
  // The disabled sprite proves that the function was really called; a silent skip would also leave
  // the log without a complaint.
  EXPECT_EQ(spr[a].disabled, 1);
  EXPECT_FALSE(log.contains("takes")) << log.text();
}

TEST(BuiltinTable, ReleasingTheTableTwiceIsHarmless) {
  ScriptWorld world;
  // Shows that the name was there before, so that the null results below come from the release.
  ASSERT_NE(pluxc_bindings_lookup("sp_x"), nullptr);
  pluxc_quit();
  EXPECT_EQ(pluxc_bindings_lookup("sp_x"), nullptr);
  // This second release finds the table already gone and must cope with that. The lookups after
  // each release must answer null and not reach into freed records.
  pluxc_bindings_quit();
  EXPECT_EQ(pluxc_bindings_lookup("sp_x"), nullptr);
}
