// The generated sample played headless: without input the title hands over
// to play on the start square; a held key walks the hero across a screen
// edge; a save and a load restore square, life and items; talking, taking,
// swinging, casting, the floor plate and the rock work as the story means;
// the Lua Questlet plays its own screen; and the built program announces the
// first screen on its own, started as a user starts it.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "game_choice.h"
#include "inventory.h"
#include "process.h"
#include "sample_play.h"
#include "sample_questlet.h"
#include "sample_sequences.h"
#include "sample_world.h"
#include "savegame.h"

namespace {

using namespace sample_play;

// Holds the right arrow until the hero stands on `square`.
bool walk_east_to(PlayApp& app, int square) {
  // Both outcomes fall through to the release below, so a walk that times out after 600 frames
  // does not leave the arrow held for the caller's next step.
  key(SDL_SCANCODE_RIGHT, true);
  bool arrived = app.frames_until([&] { return player_square() == square; }, 600);
  key(SDL_SCANCODE_RIGHT, false);
  // One frame passes with the key up, so the game has seen the release before the caller goes on.
  app.frame();
  return arrived;
}

TEST(SamplePlay, WithoutInputTheTitleHandsOverToPlayOnTheStartSquare) {
  harness::TempDir root;
  bool reached = false;
  int square = 0, brain = 0;
  // The state is copied into locals while the game still runs and checked once play_sample has
  // returned, together with its result of 0.
  EXPECT_EQ(play_sample(root,
                        [&](PlayApp& app) {
                          reached = app.frames_until(in_play, TITLE_FRAMES);
                          square = player_square();
                          brain = spr[1].brain;
                        }),
            0);
  EXPECT_TRUE(reached) << "mode " << mode;
  EXPECT_EQ(square, sample::SQUARE_START);
  EXPECT_EQ(brain, 1);
}

TEST(SamplePlay, AHeldKeyWalksTheHeroAcrossTheEastEdge) {
  harness::TempDir root;
  // An ASSERT inside the lambda leaves only the lambda, not the test. Starting at false makes the
  // check after play_sample fail too when play is never reached.
  bool crossed = false;
  int x = 0;
  play_sample(root, [&](PlayApp& app) {
    ASSERT_TRUE(app.frames_until(in_play, TITLE_FRAMES));
    crossed = walk_east_to(app, sample::SQUARE_EAST);
    x = spr[1].x;
  });
  EXPECT_TRUE(crossed) << "the hero stopped on square " << player_square() << " at x " << spr[1].x;
  // The playfield spans x 20 to 619, so 320 is its middle.
  EXPECT_LT(x, 320) << "the hero enters the new screen at its west side";
}

TEST(SamplePlay, ASaveAndALoadRestoreSquareLifeAndItems) {
  harness::TempDir root;
  const int slot = 3;
  play_sample(root, [&](PlayApp& app) {
    ASSERT_TRUE(app.frames_until(in_play, TITLE_FRAMES));
    add_item("sword", sample::SEQ_SWORD, 1, ITEM_REGULAR);
    *plife = 7;
    save_game(slot);
    ASSERT_EQ(game_exist(slot), 1);

    // From here on everything saved is changed: the square, the life from 7 to 3, and both item
    // lists. Without that the checks after the load would pass even if it restored nothing.
    ASSERT_TRUE(walk_east_to(app, sample::SQUARE_EAST));
    *plife = 3;
    add_item("fireball", sample::SEQ_MAGIC, 1, ITEM_MAGIC);
    kill_item_script("sword");
    ASSERT_FALSE(has_item(::play.item, 16, "sword"));

    ASSERT_EQ(load_game(slot), 1);
    // The checks read the state the game plays on with, not just what load_game left behind.
    for (int i = 0; i < 5; i++) app.frame();
    EXPECT_EQ(player_square(), sample::SQUARE_START);
    EXPECT_EQ(*plife, 7);
    EXPECT_TRUE(has_item(::play.item, 16, "sword"));
    // The fire ball came after the save, so the load has to drop items as well as bring them back.
    EXPECT_FALSE(has_item(::play.mitem, 8, "fireball"));
    EXPECT_TRUE(spr[1].active);
  });
}

// Puts the hero on sprite `target`'s feet, facing `dir`.
void stand_on(int target, int dir = 2) {
  // The position is written directly, without a walk, and only once: a target that moves on
  // afterwards leaves the hero behind.
  spr[1].x = spr[target].x;
  spr[1].y = spr[target].y;
  spr[1].dir = dir;
}

TEST(SamplePlay, TalkingToTheVillagerOpensHisQuestionsAsHisStateAllows) {
  harness::TempDir root;
  play_sample(root, [&](PlayApp& app) {
    ASSERT_TRUE(app.frames_until(in_play, TITLE_FRAMES));
    *plife = 4;
    int villager = sprite_with(16);
    // 0 means that no such sprite was found; stand_on would otherwise copy its place from spr[0].
    ASSERT_NE(villager, 0);
    stand_on(villager);
    tap(app, SDL_SCANCODE_SPACE);
    ASSERT_TRUE(app.frames_until([] { return game_choice.active == 1; }, 900)) << "no menu after the greeting";
    // "About the vale", "I am hurt" and "Nothing": the sword's question waits for the sword.
    EXPECT_EQ(game_choice.last, 3);
    EXPECT_STREQ(game_choice.line[2], "I am hurt");
    EXPECT_EQ(game_choice.line_return[2], 3);
  });
}

// The menu key's choice menu, driven as a player drives it: down to "Save
// the game", attack to choose, attack again for the first slot.
TEST(SamplePlay, TheMenuKeySavesTheGameIntoTheChosenSlot) {
  harness::TempDir root;
  play_sample(root, [&](PlayApp& app) {
    ASSERT_TRUE(app.frames_until(in_play, TITLE_FRAMES));
    // The slot has to start empty, or the wait for game_exist(1) further down would succeed
    // without a save.
    ASSERT_EQ(game_exist(1), 0);
    tap(app, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(app.frames_until([] { return game_choice.active == 1; }, 60));
    EXPECT_EQ(game_choice.last, 4);
    tap(app, SDL_SCANCODE_DOWN);
    tap(app, SDL_SCANCODE_LCTRL);
    // An active menu alone could still be the first one, which has 4 options; the count of 11
    // tells the two apart.
    ASSERT_TRUE(app.frames_until([] { return game_choice.active == 1 && game_choice.last == 11; }, 60))
        << "the slot menu: ten slots and a way back";
    // With a start position of 0, rfind matches only at the very beginning, so whatever follows
    // "Slot 1" on the line is left open.
    EXPECT_EQ(std::string(game_choice.line[1]).rfind("Slot 1", 0), 0u) << game_choice.line[1];
    tap(app, SDL_SCANCODE_LCTRL);
    EXPECT_TRUE(app.frames_until([] { return game_exist(1) == 1; }, 60));
    // The menu has to close and also give the hero back his freedom to move.
    EXPECT_TRUE(app.frames_until([] { return game_choice.active == 0 && spr[1].freeze == 0; }, 60));
  });
}

TEST(SamplePlay, TheSwordAndTheGemAreTakenByTouchAndBothAreUsed) {
  harness::TempDir root;
  play_sample(root, [&](PlayApp& app) {
    ASSERT_TRUE(app.frames_until(in_play, TITLE_FRAMES));
    // Each entry ties the sequence lying on the grass to the item's name and to the list it must
    // land in: 16 regular slots for the sword, 8 magic slots for the fire ball.
    for (auto [seq, name, list, count] : {std::tuple{sample::SEQ_SWORD, "sword", ::play.item, 16},
                                          std::tuple{sample::SEQ_GEM, "fireball", ::play.mitem, 8}}) {
      int lying = 0;
      // Sprite 1 is the hero, so the search begins at 2; lying stays 0 when nothing matches.
      for (int i = 2; i <= last_sprite_created; i++)
        if (spr[i].active && spr[i].pseq == seq) lying = i;
      ASSERT_NE(lying, 0) << name;
      stand_on(lying);
      EXPECT_TRUE(app.frames_until([&] { return has_item(list, count, name); }, 120)) << name;
      // Its slot may already hold the text the hero says.
      EXPECT_FALSE(spr[lying].active && spr[lying].pseq == seq) << name << " is gone from the grass";
    }
    // Sword and fire ball sit in separate lists, so each is armed from slot 1 of its own.
    inventory_arm_slot(ITEM_REGULAR, 1);
    tap(app, SDL_SCANCODE_LCTRL);
    // A range is accepted instead of one exact sequence.
    EXPECT_TRUE(app.frames_until([] { return spr[1].seq > sample::SEQ_HERO_ATTACK && spr[1].seq < 110; }, 60))
        << "the sword is swung";
    // The swing is given time to end before the spell is cast; the result is not checked, as this
    // is only a pause.
    app.frames_until([] { return spr[1].seq == 0 || spr[1].seq < sample::SEQ_HERO_ATTACK; }, 200);

    inventory_arm_slot(ITEM_MAGIC, 1);
    *pmagic_level = 1000;
    // The level set above stands in for the wait while the gauge charges.
    tap(app, SDL_SCANCODE_LSHIFT);
    EXPECT_TRUE(app.frames_until([] { return sprite_with(11) != 0; }, 60)) << "a fire ball flies";
  });
}

TEST(SamplePlay, TheFloorPlateSinksUnderTheHero) {
  harness::TempDir root;
  play_sample(root, [&](PlayApp& app) {
    ASSERT_TRUE(app.frames_until(in_play, TITLE_FRAMES));
    int plate = sprite_with(14);
    ASSERT_NE(plate, 0);
    stand_on(plate);
    EXPECT_TRUE(app.frames_until([&] { return spr[plate].pframe == 2; }, 60));
    // Moving the hero 80 pixels up takes him off the plate, and the same sprite must return to
    // frame 1.
    spr[1].y -= 80;
    EXPECT_TRUE(app.frames_until([&] { return spr[plate].pframe == 1; }, 60));
  });
}

TEST(SamplePlay, TheRockRollsWestWhenPushedFromTheEast) {
  harness::TempDir root;
  play_sample(root, [&](PlayApp& app) {
    ASSERT_TRUE(app.frames_until(in_play, TITLE_FRAMES));
    ASSERT_TRUE(walk_east_to(app, sample::SQUARE_EAST));
    int rock = 0;
    for (int i = 2; i <= last_sprite_created; i++)
      if (spr[i].active && spr[i].pseq == sample::SEQ_ROCK) rock = i;
    ASSERT_NE(rock, 0);
    // Taken before the push, since the rock's x changes as it rolls. From 300, say, the hero
    // starts at 330 and the rock has rolled once it reaches 240 or less.
    const int from = spr[rock].x;
    spr[1].x = from + 30;
    spr[1].y = spr[rock].y;
    key(SDL_SCANCODE_LEFT, true);
    bool rolled = app.frames_until([&] { return spr[rock].x <= from - 60; }, 600);
    key(SDL_SCANCODE_LEFT, false);
    EXPECT_TRUE(rolled) << "the rock stands at " << spr[rock].x << ", the hero at " << spr[1].x;
  });
}

TEST(SamplePlay, TheLuaQuestletPlaysItsOwnScreen) {
  harness::TempDir root;
  // The capture has to exist before play_sample starts, because messages from the start of the run
  // are checked as well.
  harness::LogCapture log(SDL_LOG_PRIORITY_DEBUG);
  bool reached = false;
  bool asked = false;
  play_sample(root,
              [&](PlayApp& app) {
                reached = app.frames_until(in_play, TITLE_FRAMES);
                int guide = sprite_with(16);
                // Leaving early keeps asked false, so the checks after the run report the failure
                // along with the log.
                if (!reached || guide == 0) return;
                stand_on(guide);
                tap(app, SDL_SCANCODE_SPACE);
                asked = app.frames_until([] { return game_choice.active == 1; }, 900);
                EXPECT_EQ(game_choice.last, 2);
                EXPECT_STREQ(game_choice.buffer, "What would you ask?");
                tap(app, SDL_SCANCODE_LCTRL);
                EXPECT_TRUE(app.frames_until([] { return game_choice.active == 0; }, 60));
              },
              {"-g", sample::DEMOLET, "-d"});
  EXPECT_TRUE(reached) << log.text();
  EXPECT_TRUE(asked) << "the guide's Lua choice menu";
  EXPECT_TRUE(log.contains("Switching on PluxLua")) << log.text();
  EXPECT_TRUE(log.contains("sample: entered the Lua meadow")) << log.text();
  // A script fault need not stop the game, so the log is searched for each wording on its own, and
  // a failure names the one found.
  for (const char* fault : {"Error while", "Lua error", "not found"}) EXPECT_FALSE(log.contains(fault)) << fault;
}

TEST(SamplePlay, TheBuiltProgramAnnouncesTheFirstScreenWithinFifteenSeconds) {
  harness::TempDir root;
  // The program runs as a separate process here, so the game's files are written to the folder
  // first, without play_sample.
  sample::write_sample_game(root.path(), story_dir());
  // The game runs until it is stopped: the time limit ends it.
  harness::ProgramResult result =
      harness::run_program({"/usr/bin/timeout", "15", harness::built_program("quoddle").string(), "-r", root.str(),
                            "-w", "-s", "-j", "-i", "-d"},
                           root.path(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  // The time limit cuts the run short, so the exit status is not checked. The line may arrive on
  // either stream, and a failure prints at most 4000 characters of the error stream.
  EXPECT_TRUE(result.err.find("🐛 sample: entered screen 1") != std::string::npos ||
              result.out.find("🐛 sample: entered screen 1") != std::string::npos)
      << result.err.substr(0, 4000);
}

}  // namespace
