// The player brain: the buttons of a frame turned into walking, talk,
// weapon, magic, key and button scripts, pushing, damage, the bow and
// sliding along walls.
#include <climits>
#include <set>

#include "brain_fixture.h"
#include "debug.h"
#include "sfx.h"
#include "text.h"

using namespace brain_test;
using harness::LogCapture;
using harness::SoundRecorder;

namespace {

// A world with one player at (300, 200) facing down, since directions follow the numeric keypad: 2
// is down, 6 right, 9 up-right. The base numbers are added to the direction to get a sequence, so
// walking right is 70 + 6 = 76. Any test that changes speed, base or direction does so after
// construction, before the first frame.
struct PlayerWorld : BrainWorld {
  int player = make_sprite(300, 200, 1);
  explicit PlayerWorld(int version = 108) : BrainWorld(version) {
    spr[player].speed = 3;
    spr[player].dir = 2;
    spr[player].base_walk = 70;
    spr[player].base_idle = 10;
    spr[player].base_hit = 100;
    // Direction 5 is left out because it is the middle of the keypad and faces nowhere.
    for (int d : {1, 2, 3, 4, 6, 7, 8, 9}) {
      sequence_with_box(70 + d);
      sequence_with_box(10 + d);
    }
    changedir(2, player, 70);
    *plife = 20;
  }
  // One frame of the brain with these buttons pressed (and held).
  void frame(std::initializer_list<int> pressed, std::initializer_list<int> held = {}) {
    // button marks a fresh press and joybit a button that is down, so a pressed button sets both
    // and a held one only joybit. Clearing first keeps the buttons of the previous call from
    // leaking into this frame.
    clear_buttons();
    for (int b : pressed) sjoy.button[b] = sjoy.joybit[b] = 1;
    for (int b : held) sjoy.joybit[b] = 1;
    // With moveman at 0 and the first logged position equal to the current one, the frame starts
    // with no recorded movement from the one before.
    spr[player].moveman = 0;
    spr[player].lpx[0] = spr[player].x;
    spr[player].lpy[0] = spr[player].y;
    thisTickCount += 16;
    human_brain(player);
  }
  // Like frame(), but for the directions, which frame() has no argument for.
  void walk(bool r, bool l, bool u, bool d) {
    clear_buttons();
    sjoy.right = r;
    sjoy.left = l;
    sjoy.up = u;
    sjoy.down = d;
    spr[player].moveman = 0;
    spr[player].lpx[0] = spr[player].x;
    spr[player].lpy[0] = spr[player].y;
    thisTickCount += 16;
    human_brain(player);
  }
};

// The move is made with the step left by the old direction, and the turn comes after it. Only the
// second frame shifts x by the full speed of 3, to 303.
TEST(Walking, FirstFrameAfterATurnUsesTheOldStep) {
  PlayerWorld w;
  w.walk(true, false, false, false);
  EXPECT_EQ(spr[w.player].x, 300) << "facing down, the x step is 0";
  EXPECT_EQ(spr[w.player].dir, 6);
  EXPECT_EQ(spr[w.player].seq, 76);
  w.walk(true, false, false, false);
  EXPECT_EQ(spr[w.player].x, 303);
}

// Unlike a straight turn, a diagonal moves in its very first frame. Two thirds of 10 is 6.67 and
// the expected move is 7 on each axis; truncating to 6 would fail here.
TEST(Walking, DiagonalTurnsFirstByTwoThirdsOfTheSpeed) {
  PlayerWorld w;
  spr[w.player].speed = 10;
  w.walk(true, false, true, false);
  EXPECT_EQ(spr[w.player].x, 307);
  EXPECT_EQ(spr[w.player].y, 193);
  EXPECT_EQ(spr[w.player].dir, 9);
}

// Left and right together block the whole move: even with up added, y stays at 200. The sprite
// still leaves its idle state and its frame goes back to 1.
TEST(Walking, ConflictingDirectionsOnlyClearIdle) {
  PlayerWorld w;
  spr[w.player].idle = 1;
  spr[w.player].frame = 4;
  w.walk(true, true, false, false);
  EXPECT_EQ(spr[w.player].x, 300);
  EXPECT_EQ(spr[w.player].idle, 0);
  EXPECT_EQ(spr[w.player].frame, 1);
  w.walk(true, true, true, false);
  EXPECT_EQ(spr[w.player].x, 300);
  EXPECT_EQ(spr[w.player].y, 200);
}

// Diagonals have no idle pose of their own here: up-right (9) becomes up (8), which gives sequence
// 10 + 8 = 18.
TEST(Walking, StandingStillTakesTheIdlePose) {
  PlayerWorld w;
  spr[w.player].dir = 9;
  spr[w.player].seq = 79;
  w.walk(false, false, false, false);
  EXPECT_EQ(spr[w.player].dir, 8);
  EXPECT_EQ(spr[w.player].seq, 18);
  EXPECT_EQ(spr[w.player].idle, 1);
}

struct ScriptCase {
  const char* name;
  int version;
  std::vector<SDL_Scancode> keys;
  std::vector<int> pressed;
  std::vector<std::string> scripts;  // declared with "main"
  std::vector<std::string> expected_loads;
};

TEST(Scripts, KeysAndButtonsPerRuleSet) {
  const ScriptCase cases[] = {
      {"letter a gives 65", 108, {SDL_SCANCODE_A}, {}, {"key-65"}, {"key-65"}},
      {"digit 1 gives its scancode", 108, {SDL_SCANCODE_1}, {}, {"key-30"}, {"key-30"}},
      {"game keys are skipped",
       108,
       {SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_M, SDL_SCANCODE_6, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_TAB},
       {},
       {},
       {}},
      {"a key script without main lets the scan go on",
       108,
       {SDL_SCANCODE_A, SDL_SCANCODE_B},
       {},
       {"key-66"},
       {"key-65", "key-66"}},
      {"extra button 7 in 1.08", 108, {}, {ACTION_BUTTON7}, {"button7"}, {"button7"}},
      {"no extra button 7 in 1.07", 107, {}, {ACTION_BUTTON7}, {"button7"}, {}},
      {"button 6 in 1.07", 107, {}, {ACTION_MAP}, {"button6"}, {"button6"}},
      {"first pressed button only", 108, {}, {ACTION_MAP, ACTION_BUTTON8}, {"button6", "button8"}, {"button6"}},
      {"talk with nobody: pnotalk", 108, {}, {ACTION_TALK}, {"pnotalk"}, {"pnotalk"}},
      {"talk with nobody in 1.07: a remark", 107, {}, {ACTION_TALK}, {"pnotalk"}, {}},
      {"inventory in 1.08", 108, {}, {ACTION_INVENTORY}, {"button4"}, {"button4"}},
      {"escape", 108, {}, {ACTION_MENU}, {"escape"}, {"escape"}},
      {"magic with none armed", 108, {}, {ACTION_MAGIC}, {"pnomagic"}, {"pnomagic"}},
  };
  for (const ScriptCase& c : cases) {
    PlayerWorld w(c.version);
    for (const std::string& s : c.scripts) w.script(s, {"main"});
    // The row about a script without main needs a key-65 that loads but can't run, so that the
    // scan moves on to key-66.
    w.script("key-65", {});
    for (SDL_Scancode sc : c.keys) key(sc, true);
    // Drops whatever the setup recorded, so that only loads caused by the brain are compared.
    w.events().clear();
    w.frame(std::initializer_list<int>{});
    // A vector can't be passed as the initializer_list that frame() takes, so the buttons are set
    // by hand. The brain then runs again at the same tick.
    for (int b : c.pressed) sjoy.button[b] = sjoy.joybit[b] = 1;
    spr[w.player].moveman = 0;
    human_brain(w.player);
    std::vector<std::string> loads;
    for (const std::string& e : w.events())
      if (e.rfind("load ", 0) == 0) loads.push_back(e.substr(5));
    EXPECT_EQ(loads, c.expected_loads) << c.name;
    for (SDL_Scancode sc : c.keys) key(sc, false);
  }
}

TEST(Scripts, KeyScriptsWaitTwoHundredMs) {
  PlayerWorld w;
  w.script("key-65", {"main"});
  key(SDL_SCANCODE_A, true);
  w.frame({});
  EXPECT_EQ(w.count("load key-65"), 1);
  EXPECT_EQ(but_timer, thisTickCount + 200);
  // Twelve frames of 16 ms make 192 ms, still inside the wait; the thirteenth reaches 208 ms and
  // the held key fires again.
  for (int i = 0; i < 12; i++) w.frame({});
  EXPECT_EQ(w.count("load key-65"), 1) << "192 ms later";
  w.frame({});
  EXPECT_EQ(w.count("load key-65"), 2);
}

TEST(Scripts, RemarkWhenNobodyAnswers) {
  PlayerWorld w(107);
  int old_text = say_text("old", w.player, 0);
  w.frame({ACTION_TALK});
  // The new remark may take over the slot of the old text, so an active sprite is fine as long as
  // it no longer says "old".
  EXPECT_FALSE(spr[old_text].active && std::string(spr[old_text].text) == "old");
  // Which remark comes up is not fixed, so any of the six is accepted.
  const std::set<std::string> remarks{"`$I don't see anything here.",
                                      "`$Huh?",
                                      "`$I'm fairly sure I can't talk to or use that.",
                                      "`$What?",
                                      "`$I'm bored.",
                                      "`$Not much happening here."};
  const int text = does_sprite_have_text(w.player);
  ASSERT_NE(text, 0);
  EXPECT_TRUE(remarks.count(spr[text].text)) << spr[text].text;
}

TEST(Scripts, EscapeHeldBackByPictureBowOrMenu) {
  for (int which = 0; which < 3; which++) {
    PlayerWorld w;
    w.script("escape", {"main"});
    if (which == 0) showb.active = 1;
    if (which == 1) bow.active = 1;
    if (which == 2) game_choice.active = 1;
    // Attack is held because letting go of it would release the bow and end the state that blocks
    // the escape script.
    w.frame({ACTION_MENU}, {ACTION_ATTACK});
    EXPECT_FALSE(w.happened("load escape")) << which;
  }
}

TEST(Weapon, NeedsAHitFamily) {
  for (int base_hit : {0, 100}) {
    PlayerWorld w;
    weapon_script = w.attach_script(0, "sword", {"use"});
    spr[w.player].base_hit = base_hit;
    w.frame({ACTION_ATTACK});
    EXPECT_EQ(w.happened("run sword use"), base_hit > 0) << base_hit;
  }
}

// A level equal to the cost counts as charged, so 5 of 5 casts on the press and again while held.
// At 4 of 5 the held button no longer casts and the direction keys take effect.
TEST(Magic, HeldAndChargedRunsEveryFrameUnchargedWalks) {
  PlayerWorld w;
  magic_script = w.attach_script(0, "fireball", {"use"});
  *pmagic_level = 5;
  *pmagic_cost = 5;
  w.frame({ACTION_MAGIC});
  w.frame({}, {ACTION_MAGIC});
  EXPECT_EQ(w.count("run fireball use"), 2);
  *pmagic_level = 4;
  sjoy.right = 1;
  clear_buttons();
  sjoy.joybit[ACTION_MAGIC] = 1;
  sjoy.right = 1;
  human_brain(w.player);
  EXPECT_EQ(w.count("run fireball use"), 2);
  EXPECT_EQ(spr[w.player].dir, 6) << "falls through to walking";
}

// Only the line owned by the script in last_talk is cut short, by a kill_ttl of 1. The aside
// belongs to another script number and stays. The sprite just below the player is not talked to.
TEST(Frozen, TalkEndsTheConversationWithoutTalking) {
  PlayerWorld w;
  int npc = make_sprite(300, 210, 0);
  int slot = w.attach_script(npc, "npc", {"talk"});
  play.last_talk = slot;
  int line = say_text("Hello", npc, slot);
  int other = say_text("Aside", npc, slot + 1);
  spr[w.player].freeze = 1;
  w.frame({ACTION_TALK});
  EXPECT_EQ(spr[line].kill_ttl, 1);
  EXPECT_NE(spr[other].kill_ttl, 1);
  EXPECT_FALSE(w.happened("run npc talk"));
}

// Life goes from 20 to 0, not to -5, and the damage is used up in the same frame.
TEST(Damage, LifeDropsFloorsAtZeroAndSounds) {
  PlayerWorld w;
  spr[w.player].damage = 25;
  SoundRecorder sounds;
  w.frame({});
  EXPECT_EQ(*plife, 0);
  EXPECT_EQ(spr[w.player].damage, 0);
  ASSERT_EQ(sounds.plays().size(), 1u);
  const SoundRecorder::Play p = sounds.plays()[0];
  EXPECT_TRUE(p.sound == 15 || p.sound == 16);
  EXPECT_EQ(p.min, 25050);
  EXPECT_EQ(p.plus, 2000);
  EXPECT_EQ(spr[last_sprite_created].brain, BRAIN_TEXT) << "the floating number";
  // With this flag set even the largest damage leaves life at 5. It is a global, so it is put back
  // at the end.
  debug_infhp = true;
  spr[w.player].damage = INT_MAX;
  *plife = 5;
  w.frame({});
  EXPECT_EQ(*plife, 5);
  debug_infhp = false;
}

TEST(Bow, ChargesToFullInSeventyTwoSteps) {
  PlayerWorld w;
  int slot = w.attach_script(0, "archer", {});
  bow = {};
  bow.active = 1;
  bow.script = scripting_ticket(slot);
  bow.hitme = 1;
  int steps = 0;
  // The limit of 200 ends the loop if the bow never charges. With a constant whole step, 72 steps
  // mean 7 each: 71 * 7 = 497 is still short, 72 * 7 = 504 is past 500.
  while (bow.time < 500 && steps < 200) {
    w.frame({}, {ACTION_ATTACK});  // 16 ms a frame: one step each
    steps++;
  }
  EXPECT_EQ(steps, 72);
  EXPECT_EQ(spr[w.player].pframe, 6);
  // Hit base 100 plus direction 2.
  EXPECT_EQ(spr[w.player].pseq, 102);
  // No attack button in this frame means release: the bow turns off, the power is kept at no more
  // than 500 and the script that holds the ticket resumes once.
  w.frame({});
  EXPECT_EQ(bow.active, 0);
  EXPECT_EQ(bow.last_power, 500);
  EXPECT_EQ(w.count("resume archer"), 1);
}

// After up is let go, the aim stays up-right through exactly 100 ms and turns right at 101 ms.
// Attack stays down throughout, as releasing it would fire.
TEST(Bow, DiagonalAimHoldsFor100ms) {
  PlayerWorld w;
  bow.active = 1;
  clear_buttons();
  sjoy.joybit[ACTION_ATTACK] = 1;
  sjoy.right = sjoy.up = 1;
  thisTickCount = 30000;
  process_bow(w.player);
  EXPECT_EQ(spr[w.player].dir, 9);
  EXPECT_EQ(spr[w.player].pseq, 109);
  sjoy.up = 0;
  thisTickCount = 30100;
  process_bow(w.player);
  EXPECT_EQ(spr[w.player].dir, 9);
  thisTickCount = 30101;
  process_bow(w.player);
  EXPECT_EQ(spr[w.player].dir, 6);
}

TEST(Sliding, UpRightAgainstAWallTriesOneToTheRightFirst) {
  PlayerWorld w;
  // A wall one pixel above the player, wide enough that a small sideways step doesn't get round
  // it.
  for (int x = 280; x <= 320; x++) set_hard(x, 199, 1);
  spr[w.player].speed = 3;
  w.walk(true, false, true, false);  // blocked at once: stays, slides
  EXPECT_EQ(spr[w.player].seq, 79);
  EXPECT_EQ(spr[w.player].x, 301);
  EXPECT_EQ(spr[w.player].y, 200);
}

TEST(Sliding, WarpSpriteReadsFreeAndIsNoted) {
  PlayerWorld w;
  cur_ed_screen.sprite[4].is_warp = 1;
  // Hardness 104 refers to map sprite 4, as 100 plus its number. Because that sprite is a warp,
  // the spot reads as free and the value is stored for the warp.
  set_hard(100, 50, 104);
  EXPECT_EQ(get_hard_play(100, 50), 0);
  EXPECT_EQ(warp_editor_sprite, 104);
  set_hard(101, 50, 230);  // not a map sprite number
  EXPECT_EQ(get_hard_play(101, 50), 230);
}

TEST(Sliding, ScreenLockClampsReads) {
  PlayerWorld w;
  set_hard(20, 399, 1);
  // The point (10, 500) is off the play area and reads 0. Under the screen lock it is clamped to
  // (20, 399), where the hard pixel was set.
  EXPECT_EQ(get_hard_play(10, 500), 0);
  screenlock = 1;
  EXPECT_EQ(get_hard_play(10, 500), 1);
  screenlock = 0;
}

// With no button4 script declared, the press opens the inventory itself. Comparing the whole list
// also fails if the sound plays twice.
TEST(Inventory, OpensWithoutAScriptAndPlaysItsSound) {
  PlayerWorld w;
  SoundRecorder sounds;
  w.frame({ACTION_INVENTORY});
  EXPECT_EQ(show_inventory, 1);
  const std::vector<SoundRecorder::Play> expected{{18, 22050, 0, 0, 0}};
  EXPECT_EQ(sounds.plays(), expected);
}

TEST(Brain, AScriptRemovingThePlayerStopsIt) {
  PlayerWorld w;
  int npc = make_sprite(300, 215, 0);
  sequence_with_box(90, {-10, -10, 10, 10});
  spr[npc].pseq = 90;
  spr[npc].pframe = 1;
  w.attach_script(npc, "npc", {"talk"});
  // The script runs in the middle of the player's own brain call, so when it returns, the slot
  // number already belongs to a different sprite.
  w.on_run("npc talk", [&](int) {
    lsm_remove_sprite(w.player);
    make_sprite(5, 5, 0);  // another sprite takes the slot
  });
  w.frame({ACTION_TALK});
  EXPECT_TRUE(w.happened("run npc talk"));
  // An x of 5 shows that the slot really was reused. Had the brain carried on, it could have moved
  // this sprite or set its idle flag.
  EXPECT_EQ(spr[w.player].x, 5) << "the brain did nothing to the new sprite";
  EXPECT_EQ(spr[w.player].idle, 0);
}

}  // namespace
