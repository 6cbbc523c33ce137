// The sample vale played from the title to the end with the keyboard alone,
// on the fixed-step clock and the fixed seed: every outdoor screen crossed,
// the sword and the fire ball taken and used, a slime fought and killed, the
// house entered and left, the rock pushed, the villager and the fountain
// tried while hurt, a save and a load through the menu, and a death with its
// restart. Where things stand comes from the generator's own screens; the
// hero is steered by key presses along paths planned on the live hardness.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game_choice.h"
#include "game_engine.h"
#include "gfx.h"
#include "inventory.h"
#include "live_screen.h"
#include "sample_art.h"
#include "sample_play.h"
#include "sample_sequences.h"
#include "sample_world.h"
#include "savegame.h"
#include "status.h"

namespace {

using namespace sample_play;

// ---- the generator's screens ----

// The editor sprite of `square` that runs `script`, or shows `seq`.
editor_sprite placed(int square, const char* script, int seq = 0) {
  editor_screen screen = sample::game_screen(square);
  for (const editor_sprite& e : screen.sprite)
    if (e.active && (script != nullptr ? std::strcmp(e.script, script) == 0 : e.seq == seq)) return e;
  ADD_FAILURE() << "no sprite " << (script != nullptr ? script : std::to_string(seq)) << " on square " << square;
  return {};
}

// The playfield shows the tiles the generator laid on `square`: checked at
// the middles of tiles that no sprite of the screen stands near.
void expect_screen_shows(int square) {
  editor_screen screen = sample::game_screen(square);
  SDL_Surface* shot = IOGFX_background->screenshot();
  ASSERT_NE(shot, nullptr);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(shot);
  ASSERT_NE(rgb, nullptr);
  int checked = 0, wrong = 0;
  for (int position = 0; position < 96; position++) {
    int x = 20 + position % 12 * 50 + 25, y = position / 12 * 50 + 25;
    bool clear = std::none_of(std::begin(screen.sprite), std::end(screen.sprite), [&](const editor_sprite& e) {
      return e.active && std::abs(e.x - x) < 100 && std::abs(e.y - y) < 100;
    });
    if (!clear) continue;
    int tile = screen.t[position].square_full_idx0;
    SDL_Color want = sample::game_palette()[sample::tile_pixel(tile / 128 + 1, tile % 128, 25, 25)];
    Uint32 got = static_cast<const Uint32*>(rgb->pixels)[y * rgb->pitch / 4 + x];
    checked++;
    wrong += got != ((Uint32(want.r) << 16) | (Uint32(want.g) << 8) | want.b);
  }
  SDL_FreeSurface(rgb);
  EXPECT_GT(checked, 4) << "square " << square;
  EXPECT_EQ(wrong, 0) << "tiles of square " << square << " that show something else";
}

// ---- steering ----

// The planner's grid: cells of 5 pixels whose middles the hero walks
// between, kept 10 pixels inside the playfield so that no walk crosses an
// edge by accident.
constexpr int CELL = 5;
constexpr int COLUMNS = 600 / CELL;
constexpr int ROWS = 400 / CELL;
constexpr int MARGIN = 10;
// The hero may overshoot a turn by a step or two: paths keep this far from
// anything hard.
constexpr int CLEARANCE = 4;

struct Point {
  int x, y;
};

Point cell_middle(int column, int row) { return {20 + column * CELL + CELL / 2, row * CELL + CELL / 2}; }

bool free_at(int x, int y) {
  for (int dy = -CLEARANCE; dy <= CLEARANCE; dy += 2)
    for (int dx = -CLEARANCE; dx <= CLEARANCE; dx += 2)
      if (get_hard(x + dx - 20, y + dy, 0) != 0) return false;
  return true;
}

bool walkable(int column, int row) {
  Point p = cell_middle(column, row);
  return p.x >= 20 + MARGIN && p.x <= 619 - MARGIN && p.y >= MARGIN && p.y <= 399 - MARGIN && free_at(p.x, p.y);
}

// The turning points of the shortest walk from the hero to the nearest
// cell that `goal` accepts; empty when none can be reached.
template <class Goal>
std::vector<Point> plan(Goal goal) {
  std::vector<int> from(COLUMNS * ROWS, -2);
  std::deque<int> open;
  int start_column = std::clamp((spr[1].x - 20) / CELL, 0, COLUMNS - 1);
  int start_row = std::clamp(spr[1].y / CELL, 0, ROWS - 1);
  int start = start_row * COLUMNS + start_column;
  from[start] = -1;
  open.push_back(start);
  int found = -1;
  while (!open.empty()) {
    int at = open.front();
    open.pop_front();
    Point p = cell_middle(at % COLUMNS, at / COLUMNS);
    if (goal(p)) {
      found = at;
      break;
    }
    for (Point step : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
      int dc = step.x, dr = step.y;
      int c = at % COLUMNS + dc, r = at / COLUMNS + dr;
      if (c < 0 || r < 0 || c >= COLUMNS || r >= ROWS) continue;
      int next = r * COLUMNS + c;
      if (from[next] != -2 || !walkable(c, r)) continue;
      from[next] = at;
      open.push_back(next);
    }
  }
  std::vector<Point> cells;
  for (int at = found; at >= 0; at = from[at]) cells.push_back(cell_middle(at % COLUMNS, at / COLUMNS));
  std::reverse(cells.begin(), cells.end());
  // Only where the walk turns, and its end.
  std::vector<Point> turns;
  for (std::size_t i = 1; i < cells.size(); i++) {
    bool last = i + 1 == cells.size();
    if (last || (cells[i + 1].x - cells[i].x != cells[i].x - cells[i - 1].x) ||
        (cells[i + 1].y - cells[i].y != cells[i].y - cells[i - 1].y))
      turns.push_back(cells[i]);
  }
  return turns;
}

// The arrow keys the steering holds; a change releases the old one first.
class Keys {
 public:
  void hold(std::optional<SDL_Scancode> arrow) {
    if (held_ == arrow) return;
    if (held_) key(*held_, false);
    if (arrow) key(*arrow, true);
    held_ = arrow;
  }
  ~Keys() { hold(std::nullopt); }

 private:
  std::optional<SDL_Scancode> held_;
};

// The arrow toward `to` along the axis on which it is farther, or none
// once within `near` on both.
std::optional<SDL_Scancode> arrow_toward(Point to, int near) {
  int dx = to.x - spr[1].x, dy = to.y - spr[1].y;
  if (std::abs(dx) <= near && std::abs(dy) <= near) return std::nullopt;
  if (std::abs(dx) >= std::abs(dy)) return dx > 0 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
  return dy > 0 ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP;
}

// Walks the planned path to the nearest cell `goal` accepts, planning anew
// when the hero stops getting anywhere; whether he got there.
template <class Goal>
bool walk(PlayApp& app, Goal goal, int limit = 1500) {
  Keys keys;
  int frames = 0;
  for (int attempt = 0; attempt < 4 && frames < limit; attempt++) {
    std::vector<Point> turns = plan(goal);
    if (turns.empty()) return goal(Point{spr[1].x, spr[1].y});
    int stuck = 0, last_x = spr[1].x, last_y = spr[1].y;
    for (std::size_t i = 0; i < turns.size() && frames < limit && stuck < 30;) {
      std::optional<SDL_Scancode> arrow = arrow_toward(turns[i], 2);
      if (!arrow) {
        i++;
        continue;
      }
      keys.hold(arrow);
      app.frame();
      frames++;
      stuck = spr[1].x == last_x && spr[1].y == last_y ? stuck + 1 : 0;
      last_x = spr[1].x;
      last_y = spr[1].y;
    }
    keys.hold(std::nullopt);
    app.frame();
    if (goal(Point{spr[1].x, spr[1].y})) return true;
  }
  return false;
}

// Walks to the free place nearest to (x, y), within `reach` of it.
bool walk_near(PlayApp& app, Point to, int reach = 8) {
  return walk(app, [&](Point p) { return std::abs(p.x - to.x) <= reach && std::abs(p.y - to.y) <= reach; }) ||
         walk(app, [&](Point p) { return std::abs(p.x - to.x) <= 3 * reach && std::abs(p.y - to.y) <= 3 * reach; });
}

// Holds `arrow` until `done` holds; whether it did.
bool push_until(PlayApp& app, SDL_Scancode arrow, const std::function<bool()>& done, int limit = 400) {
  Keys keys;
  keys.hold(arrow);
  return app.frames_until(done, limit);
}

// Walks up to the thing at `at` and onto it until `done` holds, steering
// at it afresh every frame.
bool take(PlayApp& app, Point at, const std::function<bool()>& done) {
  walk_near(app, at);
  Keys keys;
  return app.frames_until(
      [&] {
        keys.hold(arrow_toward(at, 0));
        return done();
      },
      200);
}

// Walks to the edge on the side of `arrow` and across it onto `square`.
bool cross(PlayApp& app, SDL_Scancode arrow, int square) {
  auto at_edge = [arrow](Point p) {
    switch (arrow) {
      case SDL_SCANCODE_RIGHT:
        return p.x >= 619 - 2 * MARGIN;
      case SDL_SCANCODE_LEFT:
        return p.x <= 20 + 2 * MARGIN;
      case SDL_SCANCODE_DOWN:
        return p.y >= 399 - 2 * MARGIN;
      default:
        return p.y <= 2 * MARGIN;
    }
  };
  if (!walk(app, at_edge)) {
    ADD_FAILURE() << "no way to the edge from " << spr[1].x << ", " << spr[1].y << " on square " << player_square();
    return false;
  }
  // On and a little way into the new screen, clear of its edge.
  bool crossed = push_until(
      app, arrow,
      [square, arrow] {
        int x = spr[1].x, y = spr[1].y;
        bool inside = arrow == SDL_SCANCODE_RIGHT  ? x >= 20 + 3 * MARGIN
                      : arrow == SDL_SCANCODE_LEFT ? x <= 619 - 3 * MARGIN
                      : arrow == SDL_SCANCODE_DOWN ? y >= 3 * MARGIN
                                                   : y <= 399 - 3 * MARGIN;
        return player_square() == square && in_play() && inside;
      },
      200);
  app.frame();
  return crossed;
}

// The text sprites whose text holds `words`.
int texts_with(const char* words) {
  int count = 0;
  for (int i = 1; i <= last_sprite_created; i++)
    count += spr[i].active && spr[i].brain == 8 && std::strstr(spr[i].text, words) != nullptr;
  return count;
}

// Talks to sprite `who` (which may walk about): closes in, faces it and
// presses talk until its script answers with a menu.
bool talk_to(PlayApp& app, int who) {
  for (int attempt = 0; attempt < 20; attempt++) {
    if (!spr[who].active) return false;
    walk_near(app, {spr[who].x, spr[who].y + 20}, 6);
    // Facing up, the talk reaches 35 pixels below the sprite's box.
    tap(app, SDL_SCANCODE_UP);
    tap(app, SDL_SCANCODE_SPACE);
    // His greeting first: talk again ends it.
    for (int i = 0; i < 10 && spr[1].freeze != 0 && game_choice.active == 0; i++) {
      app.frames_until([] { return game_choice.active == 1; }, 30);
      if (game_choice.active == 0) tap(app, SDL_SCANCODE_SPACE);
    }
    if (game_choice.active == 1) return true;
  }
  return false;
}

// The option of the open menu that reads `text`, 1-based; 0 when absent.
int option(const char* text) {
  for (int i = 1; i <= game_choice.last; i++)
    if (std::strcmp(game_choice.line[i], text) == 0) return i;
  return 0;
}

// Moves the menu's selection to option `n` and takes it.
void choose(PlayApp& app, int n) {
  while (game_choice.active == 1 && game_choice.cur != n) tap(app, SDL_SCANCODE_DOWN);
  tap(app, SDL_SCANCODE_LCTRL);
}

// Opens the menu key's menu, takes `pick` and then slot 1.
bool menu_slot(PlayApp& app, const char* pick) {
  tap(app, SDL_SCANCODE_ESCAPE);
  if (!app.frames_until([] { return game_choice.active == 1; }, 60)) return false;
  int n = option(pick);
  if (n == 0) return false;
  choose(app, n);
  if (!app.frames_until([] { return game_choice.active == 1 && game_choice.last == 11; }, 60)) return false;
  choose(app, 1);
  return app.frames_until([] { return game_choice.active == 0 && spr[1].freeze == 0; }, 120);
}

// Swings the sword at sprite `foe` (a slime) from beside it until `done`
// holds; whether it did.
bool strike_until(PlayApp& app, int foe, const std::function<bool()>& done) {
  Keys keys;
  for (int frame = 0; frame < 3000; frame++) {
    if (done()) return true;
    int dx = spr[foe].x - spr[1].x, dy = spr[foe].y - spr[1].y;
    if (std::abs(dy) > 8 || std::abs(dx) > 26 || std::abs(dx) < 10) {
      // Level with it, a sword's length to its side.
      keys.hold(arrow_toward({spr[foe].x + (dx > 0 ? -18 : 18), spr[foe].y}, 3));
      app.frame();
      continue;
    }
    keys.hold(dx > 0 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);
    app.frame();
    keys.hold(std::nullopt);
    tap(app, SDL_SCANCODE_LCTRL);
    // The swing runs its course.
    app.frames_until([] { return spr[1].nocontrol == 0; }, 60);
  }
  return done();
}

bool slime_alive(int slime) { return spr[slime].active && spr[slime].brain == 9; }

TEST(SamplePlaythrough, TheValePlaysAsTheReadmeTellsIt) {
  harness::TempDir root;
  play_sample(root, [&](PlayApp& app) {
    ASSERT_TRUE(app.frames_until(in_play, TITLE_FRAMES));
    ASSERT_EQ(player_square(), sample::SQUARE_START);
    expect_screen_shows(sample::SQUARE_START);

    // The sword and the gem lie on the first screen.
    editor_sprite sword = placed(sample::SQUARE_START, "getsword");
    EXPECT_TRUE(take(app, {sword.x, sword.y}, [] { return has_item(::play.item, 16, "sword"); }))
        << "the sword is taken by walking onto it";
    editor_sprite gem = placed(sample::SQUARE_START, "getmagic");
    EXPECT_TRUE(take(app, {gem.x, gem.y}, [] { return has_item(::play.mitem, 8, "fireball"); }))
        << "the gem teaches the fire ball";
    EXPECT_GT(*pmagic, 0) << "learning the magic gives the hero magic to charge it with";

    // Both armed in the inventory: the sword under the cursor, the fire
    // ball two steps left in the magic grid.
    tap(app, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(app.frames_until([] { return show_inventory == 1; }, 10));
    tap(app, SDL_SCANCODE_LCTRL);
    EXPECT_EQ(*pcur_weapon, 1);
    tap(app, SDL_SCANCODE_LEFT);
    tap(app, SDL_SCANCODE_LEFT);
    tap(app, SDL_SCANCODE_LCTRL);
    EXPECT_EQ(*pcur_magic, 1);
    tap(app, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(app.frames_until([] { return show_inventory == 0; }, 10));

    // The gauge fills and the fire ball flies.
    EXPECT_TRUE(app.frames_until([] { return *pmagic_cost > 0 && *pmagic_level >= *pmagic_cost; }, 1200))
        << "charge " << *pmagic_level << " of " << *pmagic_cost;
    app.frames_until([] { return last_magic_draw == 100; }, 20);
    EXPECT_EQ(last_magic_draw, 100) << "the full gauge is drawn";
    tap(app, SDL_SCANCODE_LSHIFT);
    EXPECT_TRUE(app.frames_until([] { return sprite_with(11, 0) != 0; }, 30)) << "a fire ball flies";
    EXPECT_LT(*pmagic_level, *pmagic_cost) << "casting spends the charge";

    // Into the house through its door and out again.
    editor_sprite door = placed(sample::SQUARE_START, nullptr, sample::SEQ_DOOR);
    ASSERT_TRUE(walk_near(app, {door.x, door.y + 40}, 4));
    ASSERT_TRUE(push_until(app, SDL_SCANCODE_UP, [] { return player_square() == sample::SQUARE_HOUSE && in_play(); }))
        << "stopped at " << spr[1].x << ", " << spr[1].y;
    app.frames_until([] { return process_upcycle == 0; }, 120);
    // Where the door leads, give or take the step taken on arrival.
    EXPECT_NEAR(spr[1].x, door.warp_x, 2 * spr[1].speed);
    EXPECT_NEAR(spr[1].y, door.warp_y, 2 * spr[1].speed);
    expect_screen_shows(sample::SQUARE_HOUSE);
    ASSERT_TRUE(push_until(app, SDL_SCANCODE_DOWN, [] { return player_square() == sample::SQUARE_START && in_play(); }))
        << "stopped at " << spr[1].x << ", " << spr[1].y;
    app.frames_until([] { return process_upcycle == 0; }, 120);

    // East: the slime stings and turns on the hero, and falls to the sword.
    ASSERT_TRUE(cross(app, SDL_SCANCODE_RIGHT, sample::SQUARE_EAST));
    expect_screen_shows(sample::SQUARE_EAST);
    int slime = sprite_with(9, 0);
    ASSERT_NE(slime, 0);
    EXPECT_TRUE(strike_until(app, slime, [&] { return !slime_alive(slime) || spr[slime].target == 1; }))
        << "a hit turns the slime on the hero";
    const int life_before = *plife;
    EXPECT_TRUE(app.frames_until([&] { return *plife < life_before || !slime_alive(slime); }, 600) &&
                *plife < life_before)
        << "the slime comes for the hero and stings him";
    EXPECT_TRUE(strike_until(app, slime, [&] { return !slime_alive(slime); })) << "the slime is still alive";
    EXPECT_GT(*plife, 0);

    // The rock rolls west when leaned on from the east.
    editor_sprite rock_at = placed(sample::SQUARE_EAST, "rock");
    int rock = sprite_with(0, sample::SEQ_ROCK);
    ASSERT_NE(rock, 0);
    ASSERT_TRUE(walk_near(app, {rock_at.x + 30, rock_at.y}, 4));
    EXPECT_TRUE(push_until(
        app, SDL_SCANCODE_LEFT, [&] { return spr[rock].x <= rock_at.x - 60; }, 600))
        << "the rock stands at " << spr[rock].x;
    app.frames_until([] { return spr[1].freeze == 0; }, 200);

    // Round the other screens back to the start.
    ASSERT_TRUE(cross(app, SDL_SCANCODE_DOWN, sample::SQUARE_SOUTH_EAST));
    expect_screen_shows(sample::SQUARE_SOUTH_EAST);
    ASSERT_TRUE(cross(app, SDL_SCANCODE_LEFT, sample::SQUARE_SOUTH));
    expect_screen_shows(sample::SQUARE_SOUTH);
    ASSERT_TRUE(cross(app, SDL_SCANCODE_UP, sample::SQUARE_START));

    // Hurt, the hero hears the villager's offer and takes it.
    ASSERT_LT(*plife, *plifemax);
    int villager = sprite_with(16, 0);
    ASSERT_NE(villager, 0);
    ASSERT_TRUE(talk_to(app, villager)) << "no questions from the villager";
    EXPECT_NE(option("About the sword"), 0) << "the hero carries the sword";
    int hurt = option("I am hurt");
    ASSERT_NE(hurt, 0) << "the hurt-only question";
    const int healed = std::min(*plife + 5, *plifemax);
    choose(app, hurt);
    const std::string bandage = "There. Life " + std::to_string(healed) + " again.";
    EXPECT_TRUE(app.frames_until([&] { return texts_with(bandage.c_str()) != 0; }, 60)) << bandage;
    EXPECT_EQ(*plife, healed);
    app.frames_until([] { return spr[1].freeze == 0; }, 400);

    // A drink at the fountain.
    editor_sprite fountain = placed(sample::SQUARE_START, "fountain");
    ASSERT_TRUE(walk_near(app, {fountain.x, fountain.y + 30}, 6));
    tap(app, SDL_SCANCODE_UP);
    const int refreshed = std::min(*plife + 3, *plifemax);
    tap(app, SDL_SCANCODE_SPACE);
    const std::string drink = "Cool water. Life " + std::to_string(refreshed) + ".";
    EXPECT_TRUE(app.frames_until([&] { return texts_with(drink.c_str()) != 0; }, 30)) << drink;

    // Saved through the menu into slot 1.
    ASSERT_TRUE(menu_slot(app, "Save the game"));
    ASSERT_EQ(game_exist(1), 1);
    const int saved_square = player_square(), saved_life = *plife;

    // Killed by the lateral slime: the vale begins again, once.
    ASSERT_TRUE(cross(app, SDL_SCANCODE_RIGHT, sample::SQUARE_EAST));
    ASSERT_TRUE(cross(app, SDL_SCANCODE_DOWN, sample::SQUARE_SOUTH_EAST));
    int slayer = sprite_with(10, 0);
    ASSERT_NE(slayer, 0);
    int most_texts = 0;
    {
      Keys keys;
      for (int frame = 0; frame < 3000 && texts_with("begins again") == 0; frame++) {
        if (spr[slayer].active) keys.hold(arrow_toward({spr[slayer].x, spr[slayer].y}, 0));
        app.frame();
      }
    }
    ASSERT_NE(texts_with("begins again"), 0) << "life " << *plife;
    EXPECT_TRUE(app.frames_until(
        [&] {
          most_texts = std::max(most_texts, texts_with("begins again"));
          return mode != MODE_PLAY;
        },
        400))
        << "no restart";
    EXPECT_EQ(most_texts, 1) << "the death runs once";
    ASSERT_TRUE(app.frames_until(in_play, TITLE_FRAMES));
    EXPECT_EQ(player_square(), sample::SQUARE_START);
    EXPECT_EQ(*plife, *plifemax);
    EXPECT_FALSE(has_item(::play.item, 16, "sword")) << "a new game";

    // Loaded through the menu: where and as the hero was saved.
    ASSERT_TRUE(menu_slot(app, "Load a game"));
    EXPECT_EQ(player_square(), saved_square);
    EXPECT_EQ(*plife, saved_life);
    EXPECT_TRUE(has_item(::play.item, 16, "sword"));
    EXPECT_TRUE(has_item(::play.mitem, 8, "fireball"));
  });
}

}  // namespace
