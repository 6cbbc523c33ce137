// The text brain: a spoken text rides above its speaker and ends with it;
// screen texts and floating numbers only move.
#include "brain_text.h"

#include "brain_frames.h"
#include "text.h"

using namespace brain_frames;

namespace {

// A text is a sprite whose text_owner names its speaker or the screen; the tests give words a
// damage of -1 and a floating number its value. They call text_brain directly or step frames, then
// check the sprite's place and whether it is still active.
struct TextWorld : BrainWorld {
  int player = make_sprite(300, 200, 1);
  int text(int owner, int damage) {
    int n = make_sprite(0, 0, BRAIN_TEXT);
    spr[n].text_owner = owner;
    spr[n].damage = damage;
    return n;
  }
};

TEST(TextBrain, SpokenTextRidesAboveItsSpeaker) {
  // The place is the speaker's minus side and above: 300 - 75 = 225 and 200 - 60 = 140. Results
  // below 1 become 1, as with 50 - 75. The last row overflows an int both ways and must stop at
  // INT_MAX and 1 instead of wrapping.
  struct Case {
    int owner_x, owner_y, side, above;
    int x, y;
  } const cases[] = {
      {300, 200, 75, 60, 225, 140},
      {50, 30, 75, 60, 1, 1},  // never left of or above the screen's first pixel
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1},
  };
  for (const Case& c : cases) {
    TextWorld w;
    spr[w.player].x = c.owner_x;
    spr[w.player].y = c.owner_y;
    const int n = w.text(w.player, -1);
    spr[n].strength = c.side;
    spr[n].defense = c.above;
    text_brain(n);
    EXPECT_EQ(spr[n].x, c.x) << c.owner_x;
    EXPECT_EQ(spr[n].y, c.y) << c.owner_y;
  }
}

TEST(TextBrain, EndsWithItsSpeakerOrAnOwnerThatIsNoSprite) {
  struct Case {
    int owner;  // -1: a speaker that was removed
    bool kept;
  } const cases[] = {{-1, false}, {5000, false}, {-7, false}, {TEXT_OWNER_SCREEN, true}};
  for (const Case& c : cases) {
    TextWorld w;
    const int owner = c.owner == -1 ? make_sprite(100, 100, 0) : c.owner;
    const int n = w.text(owner, -1);
    // Removed only after the text was attached, so the text had a live speaker first.
    if (c.owner == -1) lsm_remove_sprite(owner);
    text_brain(n);
    EXPECT_EQ(spr[n].active, c.kept) << c.owner;
  }
}

TEST(TextBrain, FloatingNumbersRiseAndScreenTextsMoveByScript) {
  TextWorld w;
  const int number = w.text(0, 25);
  spr[number].x = 100;
  spr[number].y = 100;
  spr[number].my = -1;
  frames(number, 3);
  EXPECT_EQ(spr[number].y, 97);
  EXPECT_EQ(spr[number].x, 100);

  const int screen = w.text(TEXT_OWNER_SCREEN, -1);
  spr[screen].x = 100;
  spr[screen].y = 100;
  spr[screen].speed = 1;
  spr[screen].move_active = 1;
  spr[screen].move_dir = 6;
  // Three steps of 1 lead from 100 to 103; by the fourth frame the move must have ended without
  // overshooting.
  spr[screen].move_num = 103;
  frames(screen, 4);
  EXPECT_EQ(spr[screen].x, 103);
  EXPECT_EQ(spr[screen].move_active, 0);
}

TEST(TextBrain, SaidTextFollowsItsSpeakerFrameByFrame) {
  TextWorld w;
  const int n = say_text("hello there", w.player, 0);
  ASSERT_NE(n, 0);
  text_brain(n);
  // Measured after the first brain call, since that call sets the text's place.
  const int dx = spr[w.player].x - spr[n].x;
  const int dy = spr[w.player].y - spr[n].y;
  spr[w.player].x += 40;
  text_brain(n);
  EXPECT_EQ(spr[w.player].x - spr[n].x, dx);
  EXPECT_EQ(spr[w.player].y - spr[n].y, dy);
  lsm_remove_sprite(w.player);
  text_brain(n);
  EXPECT_FALSE(spr[n].active);
}

TEST(TextBrain, SpriteNumberOutsideTheTableIsLeftAlone) {
  TextWorld w;
  for (int n : {0, -1, 5000}) text_brain(n);
  // Reaching this line is the test: the calls must return without touching a sprite.
  SUCCEED();
}

}  // namespace
