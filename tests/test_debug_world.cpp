// The world editor windows of the debug interface on the dummy display: each
// window and tab drawn in a GUI frame, and the actions behind their controls
// driven directly (new map screens, tile resets, the sequence list, the
// hardness index resets written to "hard.dat", arming and killing items,
// sprite overrides and the palette editor).
#include <SDL.h>
#include <imgui.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "EditorMap.h"
#include "IOGfxSurfaceSW.h"
#include "debug.h"
#include "debug_gui.h"
#include "debug_imgui.h"
#include "gfx_palette.h"
#include "gfx_sprites.h"
#include "hardness_tiles.h"
#include "inventory.h"

namespace fs = std::filesystem;
using debug_gui::click_item;
using frame_test::RecordingEngine;
using Item = DebugMenuItem;

namespace {

using debug_gui::RECORD;
using debug_gui::SQUARE;
using debug_gui::window_shown;

// The frames and the simulated clicks are given the same size, so a click is aimed within the
// layout that was last drawn.
const ImVec2 DISPLAY(1280, 960);

// The debug interface's playing world in developer mode.
class WorldEditors : public debug_gui::DebugGuiWorld {
 public:
  WorldEditors() { dbg.devmode = true; }

  fs::path questlet_file(const char* name) const { return paths_questletfile(name); }
};

void gui_frame() { debug_gui::frame(DISPLAY); }

// Seven menu entries in the same order as the seven titles below. The tests open windows through
// this list and look them up through the titles, so a window added here needs its title there too,
// or it is opened without being checked.
const Item world_items[] = {Item::MapIndex,      Item::Tiles,           Item::PluxIni,      Item::HardDat,
                            Item::MagicAndItems, Item::EditorOverrides, Item::ColourPalette};
const char* const world_titles[] = {"Map Screens",          "Screen tiles",    "Plux.ini",
                                    "Hard.dat Tile Viewer", "Magic and Items", "Editor sprite overrides and save data",
                                    "Colour Palette"};
// The drawing tests bring these to the front one after another, because ImGui submits the contents
// of a tab only while it is selected.
const DbgWorldTab world_tabs[] = {DbgWorldTab::HardSquares, DbgWorldTab::HardIndex,   DbgWorldTab::Magic,
                                  DbgWorldTab::Items,       DbgWorldTab::PaletteView, DbgWorldTab::PaletteEdit};

// The window flags live as long as the process: set or clear them whatever
// an earlier case left.
void show(Item item, bool shown = true) {
  // Choosing an entry flips its window, which is why the same call both opens and closes. Without
  // the comparison, showing a window that an earlier case left open would close it.
  if (dbg_menu_checked(item) != shown) dbg_menu_choose(item);
}

void show_world_windows(bool shown = true) {
  for (Item item : world_items) show(item, shown);
}

// Clears the whole slot first, so nothing an earlier case put there survives, then fills in just
// the fields the tests rely on. The name is cut to the size of the array and keeps its terminator.
void carry(item_struct& slot, const char* name, int seq_no, int frame) {
  slot = {};
  slot.active = 1;
  std::snprintf(slot.name, sizeof slot.name, "%s", name);
  slot.seq = seq_no;
  slot.frame = frame;
}

// Something in every table the windows show.
void fill_world() {
  // Sequence 7 gets an ini line and a length of 4, while 8 is active with neither set here, so the
  // sequence list meets a full entry and a sparse one.
  seq[7].is_active = 1;
  seq_set_ini(7, "LOAD_SEQUENCE graphics\\hero- 7 75");
  seq[7].len = 4;
  seq[8].is_active = 1;
  carry(play.mitem[0], "fireball", 7, 1);
  carry(play.item[2], "axe", 7, 2);
  // Slot 3 gets only a name that fills its array to the last byte. Code that prints it has to stop
  // at the size of the array, since a plain C string read would run on into the fields behind it.
  std::memset(play.item[3].name, 'x', sizeof play.item[3].name);  // no terminator
  // Type 6 has a text of its own and 42 has none, so the overrides window goes through both the
  // named and the plain number display.
  play.spmap[SQUARE].type[4] = 6;
  play.spmap[SQUARE].type[9] = 42;
  play.spmap[SQUARE].last_time = 120000;
  hmap.htile[3].hm[1][2] = 1;
  hmap.htile[3].hm[2][2] = 2;
  hmap.htile[3].hm[3][2] = 3;
  hmap.htile[3].hm[4][2] = 77;
  // Tile 5 points at index 3, the same hardness tile that was given pixels above, so following the
  // index leads to something to draw.
  hmap.btile_default[5] = 3;
  // Only the index entry is set: square 40 names record 2, but no screen is added for it here.
  g_questlet.map.loc[40] = 2;
}

// A newline at the very end of the text adds no empty last line, so the result counts the lines
// that were written.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Alpha is left out on purpose of the comparison: cases that care about it check the field
// separately.
bool same_colour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::string colour_text(const SDL_Color& c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// Works on the editor's own table, not on a copy, and overwrites alpha as well, so a case starts
// from one known colour in each entry.
void fill_edited(SDL_Color colour) { dbg_palette_edited().fill(colour); }

}  // namespace

// ---- Drawing ----------------------------------------------------------------

TEST(WorldWindows, EveryWindowAndTabDrawsInAGuiFrame) {
  WorldEditors world;
  // The tables are filled before the first frame, so the windows have rows to draw and not just
  // empty lists.
  fill_world();
  show_world_windows();
  gui_frame();
  for (const char* title : world_titles) EXPECT_TRUE(window_shown(title)) << title;
  for (DbgWorldTab tab : world_tabs) {
    dbg_world_show_tab(tab);
    // ImGui can need more than one frame before a newly selected tab is in front and its contents
    // are laid out, so a single frame might never reach the tab's drawing code.
    for (int i = 0; i < 3; i++) gui_frame();
  }
  for (const char* title : world_titles) EXPECT_TRUE(window_shown(title)) << title;
  // The same windows through the display's own GUI frame.
  for (int i = 0; i < 2; i++) g_display->flip(IOGFX_backbuffer, nullptr, false, false);
  // Closing them also leaves the process-wide window flags cleared for the cases that follow.
  show_world_windows(false);
  gui_frame();
  for (const char* title : world_titles) EXPECT_FALSE(window_shown(title)) << title;
}

TEST(WorldWindows, APlayerOnNoMapSquareEditsNothingAndTheWindowsStillDraw) {
  // The values are the one that means no square, a negative, the first past the end and the
  // largest int, where index arithmetic such as adding one would overflow. A fresh world for each
  // keeps one value's damage from hiding in the next.
  for (int square : {0, -3, MAP_SQUARES + 1, INT_MAX}) {
    WorldEditors world;
    fill_world();
    *pplayer_map = square;
    show_world_windows();
    for (DbgWorldTab tab : world_tabs) {
      dbg_world_show_tab(tab);
      for (int i = 0; i < 2; i++) gui_frame();
    }
    // An unusable player square is reported as 0, whatever the stored number was, so callers have
    // a single value to test for.
    EXPECT_EQ(dbg_map_square(), 0) << square;
    dbg_overrides_reset_screen_timer();
    dbg_overrides_reset_all();
    // On a real square, entry 4 would be listed with the filter off, so the refusal here comes
    // from the square and not from the entry.
    EXPECT_FALSE(dbg_overrides_listed(4, false)) << square;
    // These are the values fill_world put on the square the player normally stands on. They show
    // that the resets did not fall back to that square.
    EXPECT_EQ(play.spmap[SQUARE].last_time, 120000u);
    EXPECT_EQ(play.spmap[SQUARE].type[4], 6);
  }
}

TEST(WorldWindows, TheOverridesWindowIsGreyedOutUnlessPlaying) {
  WorldEditors world;
  show(Item::EditorOverrides);
  // A window left open while playing is still drawn when the game leaves
  // play, greyed out.
  const struct {
    // The last row goes back to play after two modes that are not, so a window that stayed grey
    // once it had been greyed out would fail.
    int mode;
    bool editable;
  } cases[] = {{MODE_PLAY, true}, {MODE_TITLE_SCREEN, false}, {2, false}, {MODE_PLAY, true}};
  for (const auto& c : cases) {
    mode = c.mode;
    EXPECT_EQ(dbg_overrides_editable(), c.editable) << "mode " << c.mode;
    gui_frame();
    EXPECT_TRUE(window_shown("Editor sprite overrides and save data")) << "mode " << c.mode;
  }
}

TEST(WorldWindows, AGreyedOutOverridesWindowTakesNoClicks) {
  WorldEditors world;
  // The other windows are closed first, because an overlapping window would take the click in
  // place of the one under test.
  show_world_windows(false);
  show(Item::EditorOverrides);
  play.minutes = 30;
  mode = MODE_TITLE_SCREEN;
  // The frames after the mode change let the window be drawn in its new state, and give the button
  // a position, before anything is clicked.
  for (int i = 0; i < 2; i++) gui_frame();
  ASSERT_TRUE(window_shown("Editor sprite overrides and save data"));
  // The button is there, greyed out: a click on it does nothing.
  click_item("Editor sprite overrides and save data", "Reset##game", DISPLAY);
  EXPECT_EQ(play.minutes, 30);
  mode = MODE_PLAY;
  for (int i = 0; i < 2; i++) gui_frame();
  // The same click now works, which shows that the earlier one was stopped by the mode and not by
  // a wrong label or position. In ImGui the part after ## is not displayed but belongs to the
  // identifier, so it has to be given here.
  EXPECT_TRUE(click_item("Editor sprite overrides and save data", "Reset##game", DISPLAY));
  EXPECT_EQ(play.minutes, 0);
}

// ---- Map Screens ------------------------------------------------------------

TEST(WorldMapScreens, SaveToPluxDatWritesTheEditedIndex) {
  WorldEditors world;
  show_world_windows(false);
  show(Item::MapIndex);
  // Changed in memory only: the value can reach the file just through the button clicked below.
  g_questlet.map.music[SQUARE] = 4;
  for (int i = 0; i < 2; i++) gui_frame();
  ASSERT_TRUE(click_item("Map Screens", "Save to Plux.dat", DISPLAY));
  // A second map object reads the file back, so the 4 has to come from disk and not from the index
  // being edited. Its load returns 1 on success, unlike load_screen_to, which returns 0.
  EditorMap saved("plux.dat", "map.dat");
  ASSERT_EQ(saved.load(), 1);
  EXPECT_EQ(saved.music[SQUARE], 4);
}

TEST(WorldMapScreens, NewWritesTheCurrentScreenAfterTheHighestRecordAndSavesTheIndex) {
  WorldEditors world;
  // The world already uses record 1, and this adds records 2 to 12 on squares 102 to 112. The
  // highest is then 12, so the new screen must become record 13.
  for (int record = 2; record <= 12; record++) world.add_screen(100 + record, record, editor_screen{});
  // Two marks on the screen being edited, one in a tile and one in the script name, tell the
  // written record apart from an empty one.
  cur_ed_screen.t[0].square_full_idx0 = 77;
  std::snprintf(cur_ed_screen.script, sizeof cur_ed_screen.script, "marker");

  ASSERT_TRUE(dbg_map_new_screen(40));
  EXPECT_EQ(g_questlet.map.loc[40], 13);
  editor_screen written;
  ASSERT_EQ(load_screen_to(g_questlet.map.map_dat.c_str(), 13, &written), 0);
  EXPECT_EQ(written.t[0].square_full_idx0, 77);
  EXPECT_STREQ(written.script, "marker");
  EditorMap saved("plux.dat", "map.dat");
  ASSERT_EQ(saved.load(), 1) << "the map index was not saved";
  EXPECT_EQ(saved.loc[40], 13);
  // Saving the index must also carry over the squares that were not touched.
  EXPECT_EQ(saved.loc[SQUARE], RECORD);
  EXPECT_EQ(dbg_map_cell_tooltip(40), "Screen: 40 (13), Indoor: 0, Music: 0");
}

TEST(WorldMapScreens, NewLeavesTheIndexAloneWhenTheScreenCannotBeWritten) {
  WorldEditors world;
  // With the file gone the record cannot be written. The index may change only after the record is
  // stored, otherwise square 40 would name a screen that is not there.
  fs::remove(world.questlet_file("map.dat"));
  EXPECT_FALSE(dbg_map_new_screen(40));
  EXPECT_EQ(g_questlet.map.loc[40], 0);
  EXPECT_FALSE(fs::exists(world.questlet_file("plux.dat"))) << "no index saved for a record that does not exist";
}

TEST(WorldMapScreens, NewChangesNothingOnceRecord768IsInUseOrForASquareThatIsNotEmpty) {
  WorldEditors world;
  const auto map_size = fs::file_size(world.questlet_file("map.dat"));
  // One square holding the top number is enough to refuse. The next record is the highest plus
  // one, so lower numbers that are free are not looked for.
  g_questlet.map.loc[3] = SCREEN_MAX_RECORD;
  EXPECT_FALSE(dbg_map_new_screen(40));
  EXPECT_EQ(g_questlet.map.loc[40], 0);
  // The top record is released again, so the refusals below can come only from the square: one is
  // occupied, the others lie outside the map.
  g_questlet.map.loc[3] = 0;
  for (int square : {SQUARE, 0, -1, MAP_SQUARES + 1}) EXPECT_FALSE(dbg_map_new_screen(square)) << square;
  EXPECT_EQ(g_questlet.map.loc[SQUARE], RECORD);
  // An unchanged size shows that no record was appended before the refusal.
  EXPECT_EQ(fs::file_size(world.questlet_file("map.dat")), map_size);
  EXPECT_FALSE(fs::exists(world.questlet_file("plux.dat")));
}

TEST(WorldMapScreens, TheTooltipNamesRecordIndoorAndMusic) {
  WorldEditors world;
  g_questlet.map.music[SQUARE] = 12;
  g_questlet.map.indoor[SQUARE] = 1;
  EXPECT_EQ(dbg_map_cell_tooltip(SQUARE), "Screen: 5 (1), Indoor: 1, Music: 12");
  // A square past the end is still printed by its number, 769, but with zeros for the rest in
  // place of a read beyond the arrays.
  EXPECT_EQ(dbg_map_cell_tooltip(MAP_SQUARES + 1), "Screen: 769 (0), Indoor: 0, Music: 0");
}

// ---- Screen tiles -----------------------------------------------------------

TEST(WorldScreenTiles, ResetsClearOneFieldOfThe96TilesAndSaveWritesTheSquaresRecord) {
  WorldEditors world;
  // The array has one entry more than the screen has tiles. Entry i gets i + 1, so the extra one
  // at position 96 holds 97, and the check after the resets can tell that it was kept.
  for (int i = 0; i < SCREEN_TILE_ENTRIES; i++) cur_ed_screen.t[i] = {static_cast<int16_t>(i + 1), 9};
  dbg_tiles_reset_indices();
  for (int i = 0; i < SCREEN_TILES; i++) {
    EXPECT_EQ(cur_ed_screen.t[i].square_full_idx0, 0) << i;
    EXPECT_EQ(cur_ed_screen.t[i].althard, 9) << i;
  }
  dbg_tiles_reset_althard();
  for (int i = 0; i < SCREEN_TILES; i++) EXPECT_EQ(cur_ed_screen.t[i].althard, 0) << i;
  EXPECT_EQ(cur_ed_screen.t[SCREEN_TILES].square_full_idx0, SCREEN_TILE_ENTRIES) << "the kept entry is no tile";

  cur_ed_screen.t[11].square_full_idx0 = 300;
  // Takes the screen being edited and writes it to the record of the player's square, so the read
  // below names that record directly.
  dbg_sprites_save_screen();
  editor_screen written;
  ASSERT_EQ(load_screen_to(g_questlet.map.map_dat.c_str(), RECORD, &written), 0);
  EXPECT_EQ(written.t[11].square_full_idx0, 300);
}

// ---- Plux.ini ---------------------------------------------------------------

TEST(WorldPluxIni, DeclaredSequencesAreListedAndEveryOneWithFreeSlotsShown) {
  WorldEditors world;
  // Only sequence 7 is declared. The valid numbers run from 1 to one below GFX_MAX_SEQUENCES, and
  // those outside stay unlisted even when free slots are shown.
  seq[7].is_active = 1;
  const struct {
    int number;
    bool listed, listed_with_free;
  } cases[] = {{7, true, true},    {8, false, true},  {1, false, true},
               {999, false, true}, {0, false, false}, {GFX_MAX_SEQUENCES, false, false},
               {-1, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(dbg_pluxini_listed(c.number, false), c.listed) << c.number;
    EXPECT_EQ(dbg_pluxini_listed(c.number, true), c.listed_with_free) << c.number;
  }
}

// ---- Hard.dat Tile Viewer ---------------------------------------------------

TEST(WorldHardTiles, ResetBogusClearsIndicesAbove800ReadUnsignedAndWritesHardDat) {
  WorldEditors world;
  // The limit itself, 800, is kept and 801 is cleared. Minus one read as unsigned 16 bits is
  // 65535, so it counts as above the limit. The 41 tilescreens of 128 tiles end at tile 5247, and
  // 5248 lies behind them, so it keeps its 900.
  const struct {
    int tile;
    int16_t value, expected;
  } cases[] = {{0, 800, 800}, {1, 801, 0}, {2, -1, 0}, {3, 5, 5}, {4, 0, 0}, {5247, 900, 0}, {5248, 900, 900}};
  for (const auto& c : cases) hmap.btile_default[c.tile] = c.value;
  ASSERT_FALSE(fs::exists(world.questlet_file("hard.dat")));
  EXPECT_TRUE(dbg_hard_reset_bogus());
  for (const auto& c : cases) EXPECT_EQ(hmap.btile_default[c.tile], c.expected) << "tile " << c.tile;
  ASSERT_TRUE(fs::exists(world.questlet_file("hard.dat")));
  // Wiping the table first makes sure that the values checked next were read from the file and are
  // not left over in memory.
  hmap.btile_default.fill(0);
  load_hard();
  EXPECT_EQ(hmap.btile_default[0], 800) << "the file holds the table as it was saved";
  EXPECT_EQ(hmap.btile_default[1], 0);
}

TEST(WorldHardTiles, ClearTilescreenClearsIts128IndicesAndWritesHardDatAtOnce) {
  // The first tile is (tilescreen - 1) * 128, since tilescreens count from 1: number 41 starts at
  // 40 * 128 = 5120 and ends at 5247.
  const struct { int tilescreen, first; } cases[] = {{1, 0}, {2, 128}, {41, 5120}};
  for (const auto& c : cases) {
    WorldEditors world;
    hmap.btile_default.fill(7);
    EXPECT_TRUE(dbg_hard_clear_tilescreen(c.tilescreen));
    // Runs over the whole table, so a range that is one tile too long or too short shows at its
    // edge.
    for (int tile = 0; tile < HARD_TILES; tile++) {
      const bool cleared = tile >= c.first && tile < c.first + 128;
      ASSERT_EQ(hmap.btile_default[tile], cleared ? 0 : 7) << "tilescreen " << c.tilescreen << " tile " << tile;
    }
    EXPECT_TRUE(fs::exists(world.questlet_file("hard.dat"))) << c.tilescreen;
  }
}

TEST(WorldHardTiles, ATilescreenOutside1To41ChangesAndWritesNothing) {
  WorldEditors world;
  hmap.btile_default.fill(7);
  // Number 42 would start at tile 5248, just behind the last tilescreen, and multiplying INT_MAX
  // by 128 would overflow, so the range has to be checked before the first tile is worked out.
  for (int tilescreen : {0, -1, 42, INT_MAX}) EXPECT_FALSE(dbg_hard_clear_tilescreen(tilescreen)) << tilescreen;
  for (int tile = 0; tile < HARD_TILES; tile++) ASSERT_EQ(hmap.btile_default[tile], 7) << tile;
  EXPECT_FALSE(fs::exists(world.questlet_file("hard.dat")));
}

// ---- Magic and Items --------------------------------------------------------

TEST(WorldMagicItems, ArmingRunsDisarmOfTheArmedScriptThenArmAndArmmovieOfTheSlots) {
  const struct {
    item_type type;
    item_struct* slots;
    // The address of the pointer is kept, not the pointer itself, because this table is built
    // before the world of each round. Reading through it later follows wherever the pointer leads
    // by then.
    int** armed;
    int* script;
  } lists[] = {{ITEM_REGULAR, play.item, &pcur_weapon, &weapon_script},
               {ITEM_MAGIC, play.mitem, &pcur_magic, &magic_script}};
  for (const auto& list : lists) {
    WorldEditors world;
    world.script("axe", {"ARM", "ARMMOVIE", "DISARM"});
    world.script("sword", {"ARM", "ARMMOVIE", "DISARM"});
    carry(list.slots[0], "axe", 7, 1);
    carry(list.slots[3], "sword", 7, 2);
    // Slot numbers count from 1, so 1 is entry 0 of the array and 4 is entry 3. Zero is left to
    // mean that nothing is armed.
    inventory_arm_slot(list.type, 1);
    ASSERT_EQ(**list.armed, 1);
    // The first arming has run scripts too, and its events would otherwise stand in front of the
    // expected ones.
    RecordingEngine::events.clear();

    inventory_arm_slot(list.type, 4);
    // The old item is disarmed through the script it already has, so no second load of the axe
    // appears. The sword is loaded only after that, and its two procedures run in this order.
    const std::vector<std::string> expected = {"run axe disarm", "load sword", "run sword arm", "run sword armmovie"};
    EXPECT_EQ(RecordingEngine::events, expected) << "type " << list.type;
    EXPECT_EQ(**list.armed, 4);
    ASSERT_NE(*list.script, 0);
    EXPECT_EQ(RecordingEngine::name_of(*list.script), "sword");
    EXPECT_EQ(scripting_slot(*list.script)->sprite, SCRIPT_SPRITE_PERSISTENT);
  }
}

TEST(WorldMagicItems, ASlotOutsideTheListArmsNothing) {
  WorldEditors world;
  world.script("axe", {"ARM", "DISARM"});
  carry(play.item[0], "axe", 7, 1);
  inventory_arm_slot(ITEM_REGULAR, 1);
  RecordingEngine::events.clear();
  // Each list is tried with zero and with the first number past its own length, as the two lists
  // have separate limits.
  for (int slot : {0, -1, INVENTORY_ITEM_SLOTS + 1}) inventory_arm_slot(ITEM_REGULAR, slot);
  for (int slot : {0, INVENTORY_MAGIC_SLOTS + 1}) inventory_arm_slot(ITEM_MAGIC, slot);
  EXPECT_TRUE(RecordingEngine::events.empty());
  EXPECT_EQ(*pcur_weapon, 1);
}

TEST(WorldMagicItems, KillCurrentDropsTheArmedEntryOfItsListOnly) {
  WorldEditors world;
  world.script("axe", {"ARM", "DISARM", "DROP"});
  world.script("fireball", {"ARM", "DISARM", "DROP"});
  carry(play.item[0], "axe", 7, 1);
  carry(play.mitem[0], "fireball", 7, 2);
  // Both lists are armed at the same slot number, so a kill that looked in the wrong list would
  // still find an item there and be caught by the checks.
  inventory_arm_slot(ITEM_REGULAR, 1);
  inventory_arm_slot(ITEM_MAGIC, 1);
  dbg_items_kill_current(ITEM_MAGIC);
  EXPECT_EQ(play.mitem[0].active, 0);
  EXPECT_EQ(*pcur_magic, 0);
  EXPECT_EQ(*pcur_weapon, 1);
  dbg_items_kill_current(ITEM_REGULAR);
  EXPECT_EQ(play.item[0].active, 0);
  EXPECT_EQ(*pcur_weapon, 0);
}

// ---- Editor sprite overrides and save data ----------------------------------

TEST(WorldOverrides, GameTimerCountsUncreditedPlayTimeAndResets) {
  WorldEditors world;
  play.minutes = 10;
  // Starting 120 seconds ago adds 2 minutes to the 10 already credited, which makes 12. The upper
  // bound of 12.1 leaves the test 6 seconds to run.
  time_start = std::time(nullptr) - 120;
  const double minutes = dbg_overrides_game_minutes();
  EXPECT_GE(minutes, 12.0);
  EXPECT_LT(minutes, 12.1);
  dbg_overrides_reset_game_timer();
  EXPECT_EQ(play.minutes, 0);
}

TEST(WorldOverrides, ScreenTimerResetClearsOnlyThePlayersSquare) {
  WorldEditors world;
  play.spmap[SQUARE].last_time = 9000;
  play.spmap[SQUARE + 1].last_time = 9000;
  dbg_overrides_reset_screen_timer();
  EXPECT_EQ(play.spmap[SQUARE].last_time, 0u);
  EXPECT_EQ(play.spmap[SQUARE + 1].last_time, 9000u);
}

TEST(WorldOverrides, SelectionStaysWithin1To99AndResetsClearTypeFrameAndSequence) {
  WorldEditors world;
  EXPECT_EQ(dbg_overrides_selected(), 1);
  // A refused entry leaves the earlier selection in place; it is neither cleared nor moved to the
  // nearest valid one.
  for (int entry : {0, -1, 100, INT_MAX}) EXPECT_FALSE(dbg_overrides_select(entry)) << entry;
  EXPECT_EQ(dbg_overrides_selected(), 1);
  editor_sprite_override& o = play.spmap[SQUARE];
  // Entry 0 is filled too, although it cannot be selected, so the check at the end can show that
  // the full reset starts at 1.
  for (int entry = 0; entry < 100; entry++) {
    o.type[entry] = 3;
    o.frame[entry] = 4;
    o.seq[entry] = 500;
  }
  ASSERT_TRUE(dbg_overrides_select(99));
  dbg_overrides_reset_selected();
  EXPECT_EQ(o.type[99] + o.frame[99] + o.seq[99], 0);
  EXPECT_EQ(o.type[98], 3);
  dbg_overrides_reset_all();
  for (int entry = 1; entry <= 99; entry++) ASSERT_EQ(o.type[entry] + o.frame[entry] + o.seq[entry], 0) << entry;
  EXPECT_EQ(o.type[0], 3) << "entry 0 names no sprite";
  EXPECT_EQ(play.spmap[SQUARE + 1].type[5], 0);
}

TEST(WorldOverrides, OnlyModifiedListsEntriesWithAType) {
  WorldEditors world;
  play.spmap[SQUARE].type[4] = 6;
  // With the filter on, a type other than 0 is what gets an entry listed; with it off, an
  // unchanged entry such as 5 is listed as well.
  EXPECT_TRUE(dbg_overrides_listed(4, true));
  EXPECT_FALSE(dbg_overrides_listed(5, true));
  EXPECT_TRUE(dbg_overrides_listed(5, false));
  for (int entry : {0, 100}) EXPECT_FALSE(dbg_overrides_listed(entry, false)) << entry;
}

TEST(WorldOverrides, TypesAreNamedAndOtherValuesShownAsNumbers) {
  const struct {
    int type;
    const char* text;
  } cases[] = {{1, "1: Killed completely"},
               {2, "2: Drawn nohard"},
               {3, "3: Background nohard"},
               {4, "4: Drawn hard"},
               {5, "5: Background hard"},
               {6, "6: Returns in 5 minutes"},
               {7, "7: Returns in 3 minutes"},
               {8, "8: Returns in 1 minute"},
               {0, "0"},
               {9, "9"},
               {255, "255"}};
  for (const auto& c : cases) EXPECT_EQ(dbg_override_type_text(c.type), c.text) << c.type;
}

// ---- Colour Palette ---------------------------------------------------------

TEST(WorldPalette, ClickingAColourFillsTheBackgroundWithThatIndex) {
  WorldEditors world;
  SDL_Surface* background = static_cast<IOGfxSurfaceSW*>(IOGFX_background)->image;
  // The pixel is read below as a single byte at row 100, column 300, which is right only for an
  // 8-bit surface. The row offset uses the pitch, as SDL may pad rows beyond their width.
  ASSERT_EQ(background->format->BytesPerPixel, 1);
  dbg_palette_fill_background(37);
  EXPECT_EQ(static_cast<const Uint8*>(background->pixels)[100 * background->pitch + 300], 37);
  EXPECT_EQ(dbg_palette_clicked(), 37);
  EXPECT_EQ(dbg_palette_fill_command(), "fill_screen(37)");
  for (int index : {-1, 256}) dbg_palette_fill_background(index);
  EXPECT_EQ(dbg_palette_clicked(), 37) << "an index outside the palette is refused";
}

TEST(WorldPalette, HueSaturationAndValueShiftsWrapAround) {
  const struct {
    // In the saturation row, full red goes from 255 to 0 at value 255, which leaves white. In the
    // last row a grey has no saturation, so lowering the value by one takes the three channels
    // from 100 to 99.
    int component, amount;
    SDL_Color from, to;
  } cases[] = {
      {DBG_HSV_HUE, 1, {255, 0, 6, 255}, {255, 0, 0, 255}},             // hue 255 wraps to 0
      {DBG_HSV_HUE, -1, {255, 0, 0, 255}, {255, 0, 6, 255}},            // and back
      {DBG_HSV_SATURATION, 1, {255, 0, 0, 255}, {255, 255, 255, 255}},  // saturation 255 wraps to grey
      {DBG_HSV_VALUE, -1, {0, 0, 0, 7}, {255, 255, 255, 7}},            // value 0 wraps to 255, alpha kept
      {DBG_HSV_VALUE, -1, {100, 100, 100, 0}, {99, 99, 99, 0}},
  };
  WorldEditors world;
  for (const auto& c : cases) {
    fill_edited(c.from);
    changehsv(c.component, c.amount, 0);
    for (const SDL_Color& got : dbg_palette_edited())
      ASSERT_TRUE(same_colour(got, c.to) && got.a == c.to.a)
          << colour_text(c.from) << " component " << c.component << " by " << c.amount << " gave " << colour_text(got);
  }
}

TEST(WorldPalette, AnArrowShiftIsShownOnTheScreenAtOnce) {
  WorldEditors world;
  fill_edited({255, 0, 6, 255});
  dbg_palette_shift(DBG_HSV_HUE, 1);
  SDL_Color physical[GFX_PALETTE_SIZE];
  gfx_palette_get_phys(physical);
  // The first and last palette entries are left out of this comparison; the 254 between them must
  // show the shifted colour.
  for (int i = 1; i < GFX_PALETTE_SIZE - 1; i++)
    ASSERT_TRUE(same_colour(physical[i], {255, 0, 0, 255})) << i << ": " << colour_text(physical[i]);
}

TEST(WorldPalette, GreyscaleAndInvertChangeEveryColour) {
  WorldEditors world;
  fill_edited({255, 0, 0, 9});
  dbg_palette_greyscale();
  // Pure red becomes 76, which agrees with the usual brightness weight for red, 0.299 * 255 =
  // 76.2, cut to a whole number.
  EXPECT_TRUE(same_colour(dbg_palette_edited()[200], {76, 76, 76, 0})) << colour_text(dbg_palette_edited()[200]);
  dbg_palette_invert();
  // Inverting works on the grey result and not on the original red: 255 - 76 = 179. Both steps
  // leave alpha alone, so the 9 from the start is still there.
  EXPECT_TRUE(same_colour(dbg_palette_edited()[0], {179, 179, 179, 0}));
  EXPECT_EQ(dbg_palette_edited()[0].a, 9);
}

TEST(WorldPalette, CopySelectPickAndApply) {
  WorldEditors world;
  GFX_ref_pal[3] = {10, 20, 30, 255};
  dbg_palette_copy_from_screen();
  for (int i = 0; i < GFX_PALETTE_SIZE; i++) ASSERT_TRUE(same_colour(dbg_palette_edited()[i], GFX_ref_pal[i])) << i;
  dbg_palette_select(3);
  EXPECT_EQ(dbg_palette_selected(), 3);
  // The size is one past the last index, so the call is refused and entry 3 stays selected for the
  // pick that follows.
  dbg_palette_select(GFX_PALETTE_SIZE);
  EXPECT_EQ(dbg_palette_selected(), 3);
  // Components run from 0 to 1 and are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so
  // 127. The pick goes to the selected entry of the edited table, and applying is what the
  // physical palette is then checked for.
  dbg_palette_pick(0.5f, 1.0f, 0.0f, 1.0f);
  const SDL_Color& picked = dbg_palette_edited()[3];
  EXPECT_TRUE(same_colour(picked, {127, 255, 0, 255})) << colour_text(picked);
  dbg_palette_apply();
  SDL_Color physical[GFX_PALETTE_SIZE];
  gfx_palette_get_phys(physical);
  EXPECT_TRUE(same_colour(physical[3], {127, 255, 0, 255})) << colour_text(physical[3]);
}

TEST(WorldPalette, JascTextHasTheHeaderAnd256ColourLines) {
  WorldEditors world;
  fill_edited({1, 2, 3, 255});
  dbg_palette_edited()[255] = {250, 251, 252, 255};
  const std::string text = dbg_palette_jasc_text();
  ASSERT_EQ(text.back(), '\n');
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), 259u);
  EXPECT_EQ(lines[0], "JASC-PAL");
  EXPECT_EQ(lines[1], "0100");
  EXPECT_EQ(lines[2], "256");
  EXPECT_EQ(lines[3], "1 2 3");
  EXPECT_EQ(lines[258], "250 251 252");
}
