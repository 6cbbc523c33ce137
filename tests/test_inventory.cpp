// The inventory: adding, removing, counting and arming entries with the
// procedures their scripts are asked to run, and the inventory screen's
// drawing, cursor, selection and closing, frame by frame.
#include <cstring>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "input.h"
#include "item_world.h"
#include "update_frame.h"

using namespace item_test;
using brain_test::clear_buttons;
using harness::LogCapture;
using harness::SoundRecorder;

namespace {

// The item and magic lists side by side, so one test covers both.
struct Kind {
  // Also picks the expected log text in tests whose wording differs between the two lists.
  item_type type;
  const char* label;
  // Points into the global play state, so a test that changes a slot here changes what the
  // inventory functions see.
  item_struct* slots;
  int count;
  // The address of the pointer, not the pointer itself: **armed looks pcur_weapon or pcur_magic up
  // at the moment of use, so the table stays right even if that pointer is set after the table is
  // built. The value behind it is a slot number counted from 1, with 0 for nothing armed; armed 2
  // means slots[1].
  int** armed;
  // The script slot of the armed entry's running script, 0 when there is none. It is separate from
  // the armed number, and several tests set the two to disagree on purpose.
  int* script;
  void (*kill_current)();
  void (*kill_named)(const char*);
  void (*arm)();
};

// The counts are the list lengths the tests rely on: 16 regular slots and 8 magic slots. An armed
// number of 17 is therefore outside both lists.
const Kind KINDS[] = {
    {ITEM_REGULAR, "item", play.item, 16, &pcur_weapon, &weapon_script, kill_cur_item, kill_item_script, arm_weapon},
    {ITEM_MAGIC, "magic", play.mitem, 8, &pcur_magic, &magic_script, kill_cur_magic, kill_mitem_script, arm_magic},
};

// Adds to ItemWorld the means to put scripted entries in the lists and to read back which
// procedures ran. Tests build a new one per round of their loops, so that one kind or case does
// not start from what the previous one left.
struct InventoryWorld : ItemWorld {
  // An entry whose script declares every procedure the inventory runs.
  void carry(const char* name, item_type type, int seq_no = 0, int frame = 1) {
    // The script has to be declared before add_item, because adding the entry already runs its
    // pickup procedure.
    script(name, {"pickup", "arm", "armmovie", "disarm", "holdingdrop", "drop"});
    add_item(name, seq_no, frame, type);
  }
  // Filters the event log down to procedure runs and strips the four characters of "run ", so "run
  // staff drop" becomes "staff drop". Load events are left out; tests look at those with count().
  static std::vector<std::string> runs() {
    std::vector<std::string> found;
    for (const std::string& e : events())
      if (e.rfind("run ", 0) == 0) found.push_back(e.substr(4));
    return found;
  }
  // The slot of the latest load of `name`.
  static int last_slot_of(const std::string& name) {
    // Going down from the top makes the highest-numbered slot win when the same script is loaded
    // more than once. Slot 0 is not examined, which leaves 0 free to mean that nothing was found.
    for (int s = MAX_SCRIPTS - 1; s > 0; s--)
      if (const scriptinfo* info = scripting_slot(s); info != nullptr && info->name == name) return s;
    return 0;
  }
  // An empty slot gives -1 rather than 0, because 0 is a real answer here: the instance that runs
  // a drop is expected to have sprite 0.
  static int sprite_of(int slot) {
    const scriptinfo* info = scripting_slot(slot);
    return info != nullptr ? info->sprite : -1;
  }
};

// With slot 1 taken beforehand, the two additions must land in slots 0 and 2. The second name has
// twelve characters, of which the list keeps "twelve_cha".
TEST(InventoryAddItem, FirstFreeSlotTakesTheNameCutToTenAndRunsPickup) {
  for (const Kind& kind : KINDS) {
    InventoryWorld w;
    LogCapture log;
    w.carry("first", kind.type, 30, 2);
    kind.slots[1].active = 1;  // a taken slot is skipped
    // A second script under the shortened name. Both "twelve_cha" and "twelve_chars" can now be
    // loaded, so the recorded run shows which of the two names the inventory used.
    w.script("twelve_cha", {"pickup"});
    w.carry("twelve_chars", kind.type, 31, 3);
    EXPECT_EQ(std::string(kind.slots[0].name), "first") << kind.label;
    EXPECT_EQ(kind.slots[0].seq, 30);
    EXPECT_EQ(kind.slots[0].frame, 2);
    EXPECT_EQ(kind.slots[0].active, 1);
    EXPECT_EQ(std::string(kind.slots[2].name), "twelve_cha") << kind.label;
    EXPECT_EQ(kind.slots[2].frame, 3);
    const std::vector<std::string> expected{"first pickup", "twelve_cha pickup"};
    EXPECT_EQ(w.runs(), expected) << "the script of the stored name runs";
    EXPECT_EQ(w.sprite_of(w.slot_of("first")), SCRIPT_SPRITE_PERSISTENT);
    EXPECT_TRUE(log.contains(kind.type == ITEM_MAGIC ? "✨ Magic first added to inventory."
                                                     : "⚔️ Weapon/item first added to inventory."))
        << log.text();
  }
}

// 7 is neither ITEM_REGULAR nor ITEM_MAGIC, so the test pins down that the choice of list is "zero
// or not" rather than a comparison with ITEM_MAGIC.
TEST(InventoryAddItem, AnyNonZeroKindIsMagic) {
  InventoryWorld w;
  w.carry("spell", static_cast<item_type>(7));
  EXPECT_EQ(play.mitem[0].active, 1);
  EXPECT_EQ(play.item[0].active, 0);
}

TEST(InventoryAddItem, AFullListIgnoresTheEntry) {
  for (const Kind& kind : KINDS) {
    InventoryWorld w;
    for (int i = 0; i < kind.count; i++) w.carry(("e" + std::to_string(i)).c_str(), kind.type);
    // Filling the list ran one pickup per entry; those are dropped here so that the emptiness
    // check below speaks of "extra" alone.
    w.events().clear();
    w.carry("extra", kind.type);
    EXPECT_TRUE(w.runs().empty()) << kind.label << ": no PICKUP";
    for (int i = 0; i < kind.count; i++) EXPECT_NE(std::string(kind.slots[i].name), "extra");
    EXPECT_EQ(inventory_free(kind.type), 0);
  }
}

// The lookups work on active slots only, and inventory_find answers with a slot number counted
// from 1, so that 0 can mean not found.
TEST(InventoryLookups, CountFreeAndFindIgnoreCaseAndInactiveSlots) {
  for (const Kind& kind : KINDS) {
    InventoryWorld w;
    w.carry("Key", kind.type);
    w.carry("key", kind.type);
    w.carry("KEY", kind.type);
    // Leaves slots 0 and 2 as keys and, with the line below, the last slot as a rope. Three slots
    // are in use, which gives 13 free of 16 for items and 5 free of 8 for magic.
    kind.slots[1].active = 0;
    kind.slots[kind.count - 1].active = 1;
    // Filled by hand instead of through carry, because adding would take the first free slot, and
    // the test needs an entry in the very last one to check the upper bound of the search.
    std::strcpy(kind.slots[kind.count - 1].name, "rope");
    EXPECT_EQ(inventory_count(kind.type, "kEy"), 2) << kind.label;
    EXPECT_EQ(inventory_free(kind.type), kind.count - 3);
    EXPECT_EQ(inventory_find(kind.type, "key"), 1);
    EXPECT_EQ(inventory_find(kind.type, "ROPE"), kind.count);
    EXPECT_EQ(inventory_find(kind.type, "nothing"), 0);
    // With slots 0 and 1 both inactive the search has to pass over them to index 2, which it
    // reports as 3.
    kind.slots[0].active = 0;
    EXPECT_EQ(inventory_find(kind.type, "key"), 3);
  }
}

TEST(InventoryLookups, ASavedNameWithoutTerminatorIsReadWithinItsField) {
  InventoryWorld w;
  play.item[0].active = 1;
  // memcpy copies just the eleven letters, without the closing zero that strcpy would add, so the
  // reader has to stop at the end of the field by itself.
  std::memcpy(play.item[0].name, "elevenchars", 11);
  play.item[0].seq = 77;  // the field after the name must not be read as text
  EXPECT_EQ(inventory_count(ITEM_REGULAR, "elevenchars"), 1);
}

// Killing the current entry runs disarm, then holdingdrop, then drop. The armed number 2 means
// index 1, so "staff" goes and "dagger" in slot 0 must survive.
TEST(InventoryKillCurrent, ArmedEntryIsDisarmedDroppedAndItsSlotFreed) {
  for (const Kind& kind : KINDS) {
    InventoryWorld w;
    w.carry("dagger", kind.type);
    w.carry("staff", kind.type);
    **kind.armed = 2;
    *kind.script = scripting_load_script("staff", SCRIPT_SPRITE_PERSISTENT, 0);
    // Also forgets the load made by this test two lines up, so the single "load staff" counted at
    // the end can only come from the kill itself.
    w.events().clear();
    kind.kill_current();
    const std::vector<std::string> expected{"staff disarm", "staff holdingdrop", "staff drop"};
    EXPECT_EQ(w.runs(), expected) << kind.label;
    EXPECT_EQ(kind.slots[1].active, 0);
    EXPECT_EQ(kind.slots[0].active, 1);
    EXPECT_EQ(**kind.armed, 0);
    EXPECT_EQ(*kind.script, 0);
    EXPECT_EQ(w.count("load staff"), 1) << "loaded anew for the drop";
  }
}

// Numbers outside 1 to the list length are ignored without a message, while a number inside the
// range whose slot is inactive logs that nothing is armed. In neither case is a procedure run or
// the armed number changed.
TEST(InventoryKillCurrent, NothingArmedOrOutOfRangeDoesNothing) {
  struct Case {
    int armed;
    bool slot_active;
    bool error;
  };
  const Case cases[] = {{0, true, false}, {-4, true, false}, {17, true, false}, {1, false, true}};
  for (const Kind& kind : KINDS)
    for (const Case& c : cases) {
      InventoryWorld w;
      w.carry("ring", kind.type);
      kind.slots[0].active = c.slot_active;
      **kind.armed = c.armed;
      *kind.script = w.slot_of("ring");
      w.events().clear();
      LogCapture log;
      kind.kill_current();
      EXPECT_TRUE(w.runs().empty()) << kind.label << " armed " << c.armed;
      EXPECT_EQ(**kind.armed, c.armed);
      EXPECT_EQ(log.contains(kind.type == ITEM_MAGIC ? "✨ Can't kill cur magic, none armed."
                                                     : "⚔️ Can't kill cur item, none armed."),
                c.error)
          << log.text();
    }
}

// The script can vanish while the kill is under way. The holdingdrop procedure here sets
// weapon_script to 0, and the kill must notice that afterwards and not go on to drop.
TEST(InventoryKillCurrent, DropWithoutHoldingdropWhenThatClearsTheScript) {
  InventoryWorld w;
  w.carry("bomb", ITEM_REGULAR);
  *pcur_weapon = 1;
  weapon_script = w.slot_of("bomb");
  w.on_run("bomb holdingdrop", [](int) { weapon_script = 0; });
  w.events().clear();
  kill_cur_item();
  const std::vector<std::string> expected{"bomb disarm", "bomb holdingdrop"};
  EXPECT_EQ(w.runs(), expected);
}

// The disarm procedure may change the armed number, so the kill has to read and range-check it
// again afterwards. 0 stands for nothing armed and 99 lies beyond the 16 slots; both must end the
// kill with the entry still in its slot.
TEST(InventoryKillCurrent, ADisarmThatLeavesNoSlotDropsNothing) {
  for (int left_armed : {0, 99}) {
    InventoryWorld w;
    w.carry("cursed", ITEM_REGULAR);
    *pcur_weapon = 1;
    weapon_script = w.slot_of("cursed");
    w.on_run("cursed disarm", [left_armed](int) { *pcur_weapon = left_armed; });
    w.events().clear();
    kill_cur_item();
    const std::vector<std::string> expected{"cursed disarm"};
    EXPECT_EQ(w.runs(), expected) << left_armed;
    EXPECT_EQ(play.item[0].active, 1) << "the list is not indexed with " << left_armed;
    EXPECT_EQ(weapon_script, 0);
  }
}

// The slot to free is taken from the armed number as it stands after disarm. It goes from 1 to 2
// during the call, so index 1 is emptied and index 0 is kept.
TEST(InventoryKillCurrent, ADisarmThatArmsAnotherSlotDropsThatOne) {
  InventoryWorld w;
  w.carry("one", ITEM_REGULAR);
  w.carry("two", ITEM_REGULAR);
  *pcur_weapon = 1;
  weapon_script = w.slot_of("one");
  w.on_run("one disarm", [](int) { *pcur_weapon = 2; });
  kill_cur_item();
  EXPECT_EQ(play.item[0].active, 1);
  EXPECT_EQ(play.item[1].active, 0);
}

// An entry that is not armed is removed with a drop run only, without disarm or holdingdrop, and a
// name that matches nothing runs no procedure.
TEST(InventoryKillNamed, FirstMatchIgnoringCaseIsDroppedAndTheBarRedrawn) {
  for (const Kind& kind : KINDS) {
    InventoryWorld w;
    w.carry("Herb", kind.type);
    w.carry("herb", kind.type);
    *plevel = 3;
    // Reset so that the 900 checked below must have been written during the kill.
    fraise = 0;
    w.events().clear();
    kind.kill_named("HERB");
    // The run is recorded in lower case although slot 0 holds "Herb", so this list cannot tell the
    // two entries apart. The active flags below show that it was the first one.
    const std::vector<std::string> expected{"herb drop"};
    EXPECT_EQ(w.runs(), expected) << kind.label;
    EXPECT_EQ(kind.slots[0].active, 0);
    EXPECT_EQ(kind.slots[1].active, 1);
    EXPECT_EQ(fraise, 900) << "the status bar was redrawn";
    EXPECT_EQ(w.sprite_of(w.last_slot_of("herb")), 0) << "the dropping instance belongs to no sprite";
    w.events().clear();
    kind.kill_named("moss");
    EXPECT_TRUE(w.runs().empty());
  }
}

// The order differs from killing the current entry: here holdingdrop comes before disarm, there
// disarm comes first. Scripts can see that difference, so the two paths should not be merged
// without care.
TEST(InventoryKillNamed, TheArmedEntryIsLetGoFirst) {
  for (const Kind& kind : KINDS) {
    InventoryWorld w;
    w.carry("axe", kind.type);
    **kind.armed = 1;
    *kind.script = scripting_load_script("axe", SCRIPT_SPRITE_PERSISTENT, 0);
    w.events().clear();
    kind.kill_named("axe");
    const std::vector<std::string> expected{"axe holdingdrop", "axe disarm", "axe drop"};
    EXPECT_EQ(w.runs(), expected) << kind.label;
    EXPECT_EQ(**kind.armed, 0);
    EXPECT_EQ(*kind.script, 0);
  }
}

// Both lists have slot 1 armed at the same time, so code that cleared the wrong pair of variables,
// or both pairs, would show up here.
TEST(InventoryKillNamed, RemovingTheArmedMagicKeepsTheWeaponArmed) {
  InventoryWorld w;
  w.carry("sword", ITEM_REGULAR);
  w.carry("fire", ITEM_MAGIC);
  *pcur_weapon = 1;
  weapon_script = scripting_load_script("sword", SCRIPT_SPRITE_PERSISTENT, 0);
  *pcur_magic = 1;
  magic_script = scripting_load_script("fire", SCRIPT_SPRITE_PERSISTENT, 0);
  // Remembered because a weapon that was let go and loaded again could also leave a nonzero
  // script; only the same slot number shows that it was left alone.
  const int sword = weapon_script;
  kill_mitem_script("fire");
  EXPECT_EQ(*pcur_weapon, 1);
  EXPECT_EQ(weapon_script, sword);
  EXPECT_EQ(*pcur_magic, 0);
  EXPECT_EQ(magic_script, 0);
}

// Arming works from two independent values: the script variable says what to disarm, the armed
// number says what to load. They point at "old" and "new" here, as they do just after the player
// has chosen another slot.
TEST(InventoryArm, DisarmsWhatWasArmedThenLoadsAndArmsTheNumberedSlot) {
  for (const Kind& kind : KINDS) {
    InventoryWorld w;
    w.carry("old", kind.type);
    w.carry("new", kind.type);
    *kind.script = w.slot_of("old");
    **kind.armed = 2;
    w.events().clear();
    kind.arm();
    const std::vector<std::string> expected{"old disarm", "new arm"};
    EXPECT_EQ(w.runs(), expected) << kind.label;
    EXPECT_EQ(w.sprite_of(*kind.script), SCRIPT_SPRITE_PERSISTENT);
    EXPECT_EQ(scripting_slot(*kind.script)->name, "new");
  }
}

// For a number outside 1 to 16 the old script is still let go, so weapon_script ends at 0. "plain"
// declares no disarm procedure, hence the empty run list even though a script was in place.
TEST(InventoryArm, NoDisarmProcedureIsNotRunAndANumberOutsideTheListLoadsNothing) {
  InventoryWorld w;
  w.script("plain", {"arm"});
  add_item("plain", 0, 1, ITEM_REGULAR);
  weapon_script = w.slot_of("plain");
  for (int armed : {0, -1, 17, 1000}) {
    *pcur_weapon = armed;
    w.events().clear();
    arm_weapon();
    EXPECT_TRUE(w.runs().empty()) << armed;
    EXPECT_EQ(weapon_script, 0) << armed;
    // The round above left weapon_script at 0; it is set again so that the next number also starts
    // from an armed script.
    weapon_script = w.slot_of("plain");
  }
}

// ---- The inventory screen ----------------------------------------------------------

constexpr int SCREEN_INDEX = 5;
// Pictures are painted in one palette index apiece, so a single pixel read from the back buffer
// tells which picture was drawn on top at that point.
constexpr int CURSOR_A_INDEX = 6;
constexpr int CURSOR_B_INDEX = 7;
constexpr int WEAPON_MARK_INDEX = 8;
constexpr int MAGIC_MARK_INDEX = 9;
constexpr int ICON_SEQ = 60;

// An open inventory with pictures whose sizes are chosen for probing a 10 by 10 slot. The cursor
// covers its top left 5 by 5 pixels, a marker its left 5 columns over the full height. Offset
// (0,0) therefore shows the cursor, (0,7) the marker and (7,7) the icon, even when all three are
// drawn.
struct ScreenWorld : InventoryWorld {
  ScreenWorld() {
    picture(423, 1, 40, 40, SCREEN_INDEX);
    // Cursors and markers cover only the left half of a slot picture.
    picture(423, 2, 5, 5, CURSOR_A_INDEX);
    picture(423, 3, 5, 5, CURSOR_B_INDEX);
    picture(423, 4, 5, 10, WEAPON_MARK_INDEX);
    picture(423, 5, 5, 10, MAGIC_MARK_INDEX);
    // Icon frame f gets index 100 + f, so frames 1 to 30 read back as 101 to 130. Any higher frame
    // has no picture, which the removal test makes use of.
    for (int f = 1; f <= 30; f++) picture(ICON_SEQ, f, 10, 10, 100 + f);
    show_inventory = 1;
    play.curitem = 0;
    play.item_type = ITEM_REGULAR;
  }
  // One inventory frame with these buttons pressed and these direction edges.
  void frame(std::initializer_list<int> pressed, std::string_view directions = "") {
    // Input from the previous call must go first; otherwise a held button would count as pressed
    // in this frame too.
    clear_buttons();
    for (int b : pressed) sjoy.button[b] = sjoy.joybit[b] = 1;
    for (char d : directions) {
      if (d == 'r') sjoy.rightd = sjoy.right = 1;
      if (d == 'l') sjoy.leftd = sjoy.left = 1;
      if (d == 'd') sjoy.downd = sjoy.down = 1;
      if (d == 'u') sjoy.upd = sjoy.up = 1;
    }
    // Time moves on by hand at 16 ms a frame, which makes the blink test exact.
    thisTickCount += 16;
    process_item();
  }
  // Regular items lie in four columns starting at x 260, magic in two columns starting at x 45.
  // Both step 83 across and 75 down from y 83. Item 5 is column 1, row 1, at (343,158); magic 7 is
  // column 1, row 3, at (128,308).
  static int at_slot(int index, item_type type, int dx = 0, int dy = 0) {
    const int x = type == ITEM_MAGIC ? 45 + 83 * (index % 2) : 260 + 83 * (index % 4);
    const int y = type == ITEM_MAGIC ? 83 + 75 * (index / 2) : 83 + 75 * (index / 4);
    return pixel(IOGFX_backbuffer, x + dx, y + dy);
  }
};

TEST(InventoryScreen, DrawsTheScreenEveryEntryInItsGridAndTheArmedMarkers) {
  ScreenWorld w;
  // Index 3 is used by no picture, so seeing it means that nothing was drawn over the background.
  fill(IOGFX_background, 3);
  for (int i = 0; i < 16; i++) w.carry(("w" + std::to_string(i)).c_str(), ITEM_REGULAR, ICON_SEQ, i + 1);
  for (int i = 0; i < 8; i++) w.carry(("m" + std::to_string(i)).c_str(), ITEM_MAGIC, ICON_SEQ, 17 + i);
  // Emptied after filling, so the slot still holds its name and picture numbers; only the active
  // flag may decide whether it is drawn.
  play.item[5].active = 0;
  *pcur_weapon = 3;
  *pcur_magic = 8;
  play.curitem = 15;
  w.frame({});
  EXPECT_EQ(pixel(IOGFX_backbuffer, 0, 0), 3) << "the background is copied first";
  // The two probes are the top left and bottom right corners of a 40 by 40 picture placed at
  // (20,0).
  EXPECT_EQ(pixel(IOGFX_backbuffer, 20, 0), SCREEN_INDEX);
  EXPECT_EQ(pixel(IOGFX_backbuffer, 59, 39), SCREEN_INDEX);
  for (int i = 0; i < 16; i++) {
    const int expected = i == 5 ? 3 : 100 + i + 1;
    EXPECT_EQ(w.at_slot(i, ITEM_REGULAR, 7, 7), expected) << "weapon " << i;
  }
  for (int i = 0; i < 8; i++) EXPECT_EQ(w.at_slot(i, ITEM_MAGIC, 7, 7), 117 + i) << "magic " << i;
  // Armed 3 is index 2. Row 7 lies below the cursor's five rows, so only a marker can cover the
  // icon here.
  EXPECT_EQ(w.at_slot(2, ITEM_REGULAR, 0, 7), WEAPON_MARK_INDEX);
  EXPECT_EQ(w.at_slot(7, ITEM_MAGIC, 0, 7), MAGIC_MARK_INDEX);
  EXPECT_EQ(w.at_slot(15, ITEM_REGULAR), CURSOR_A_INDEX);
  EXPECT_EQ(w.at_slot(0, ITEM_REGULAR), 101);
}

// The number 2 is in range but slot 1 holds no entry, so its pixel must stay at 0 instead of
// showing the marker.
TEST(InventoryScreen, AnArmedMarkerNeedsAnActiveSlot) {
  ScreenWorld w;
  w.carry("w0", ITEM_REGULAR, ICON_SEQ, 1);
  *pcur_weapon = 2;  // slot 1 is empty
  w.frame({});
  EXPECT_EQ(w.at_slot(1, ITEM_REGULAR, 0, 7), 0);
}

TEST(InventoryScreen, TheCursorBlinksEvery400Milliseconds) {
  ScreenWorld w;
  std::vector<int> seen;
  for (int f = 0; f < 60; f++) {
    w.frame({});
    seen.push_back(w.at_slot(0, ITEM_REGULAR));
  }
  // 16 ms frames: the picture changes on the first frame and then after
  // more than 400 ms, i.e. every 26th frame.
  std::vector<int> changes;
  for (size_t f = 1; f < seen.size(); f++)
    if (seen[f] != seen[f - 1]) changes.push_back(static_cast<int>(f));
  // 25 frames make 400 ms, which is not yet more than 400; the 26th makes 416 and switches the
  // picture. The count then starts afresh, which puts the second change at 52.
  const std::vector<int> expected{26, 52};
  EXPECT_EQ(seen[0], CURSOR_A_INDEX);
  EXPECT_EQ(changes, expected);
}

// Drawing doubles as a check on the entries: one whose picture cannot be found is deactivated and
// logged. "ghost" has a known sequence but a missing frame, "lost" a missing sequence, and "shown"
// proves that the neighbours stay.
TEST(InventoryScreen, AnEntryWhosePictureIsMissingIsRemoved) {
  ScreenWorld w;
  w.carry("ghost", ITEM_MAGIC, ICON_SEQ, 50);
  w.carry("shown", ITEM_MAGIC, ICON_SEQ, 1);
  w.carry("lost", ITEM_REGULAR, 999, 1);
  LogCapture log;
  w.frame({});
  EXPECT_EQ(play.mitem[0].active, 0);
  EXPECT_EQ(play.mitem[1].active, 1);
  EXPECT_EQ(play.item[0].active, 0);
  EXPECT_TRUE(log.contains("😅 Whups, magic 0 seq 60 frame 50 not loaded, killed it")) << log.text();
  EXPECT_TRUE(log.contains("😅 Whups, item 0 seq 999 frame 1 not loaded, killed it")) << log.text();
}

TEST(InventoryScreen, AMissingCursorPictureRemovesTheEntryUnderIt) {
  ScreenWorld w;
  w.carry("w0", ITEM_REGULAR, ICON_SEQ, 1);
  // Frame 2 is the cursor picture drawn first. The icon of "w0" is still loaded, so its removal
  // comes from the failed cursor drawing alone.
  seq[423].frame[2] = 0;
  w.frame({});
  EXPECT_EQ(play.item[0].active, 0);
}

// A position outside the grid goes back to 0, not to the nearest slot, and the grid itself does
// not change. 8 is therefore valid among the items but reset among the magic.
TEST(InventoryScreen, TheCursorIsKeptInItsGrid) {
  struct Case {
    int curitem;
    item_type type;
    int expected;
  };
  const Case cases[] = {{-3, ITEM_REGULAR, 0}, {15, ITEM_REGULAR, 15}, {16, ITEM_REGULAR, 0},
                        {7, ITEM_MAGIC, 7},    {8, ITEM_MAGIC, 0},     {-1, ITEM_MAGIC, 0}};
  for (const Case& c : cases) {
    ScreenWorld w;
    play.curitem = c.curitem;
    play.item_type = c.type;
    w.frame({});
    EXPECT_EQ(play.curitem, c.expected) << c.curitem << " in grid " << c.type;
    EXPECT_EQ(play.item_type, c.type);
  }
}

// Moves stop at the outer edges, and crossing between the grids keeps the row. Item 4 is the first
// column of row 1, so left leads to magic 3, the last column of row 1. When several directions
// arrive together one is taken, in the order right, left, down, up: "rl" from 1 gives 2 and "ld"
// gives 0.
TEST(InventoryScreen, DirectionsMoveTheCursorWithinAndBetweenTheGrids) {
  struct Case {
    item_type type;
    int from;
    const char* directions;
    item_type to_type;
    int to;
  };
  const Case cases[] = {
      {ITEM_REGULAR, 0, "r", ITEM_REGULAR, 1},   {ITEM_REGULAR, 3, "r", ITEM_REGULAR, 3},
      {ITEM_REGULAR, 5, "l", ITEM_REGULAR, 4},   {ITEM_REGULAR, 4, "l", ITEM_MAGIC, 3},
      {ITEM_REGULAR, 12, "l", ITEM_MAGIC, 7},    {ITEM_REGULAR, 11, "d", ITEM_REGULAR, 15},
      {ITEM_REGULAR, 12, "d", ITEM_REGULAR, 12}, {ITEM_REGULAR, 4, "u", ITEM_REGULAR, 0},
      {ITEM_REGULAR, 3, "u", ITEM_REGULAR, 3},   {ITEM_MAGIC, 2, "r", ITEM_MAGIC, 3},
      {ITEM_MAGIC, 3, "r", ITEM_REGULAR, 4},     {ITEM_MAGIC, 7, "r", ITEM_REGULAR, 12},
      {ITEM_MAGIC, 3, "l", ITEM_MAGIC, 2},       {ITEM_MAGIC, 2, "l", ITEM_MAGIC, 2},
      {ITEM_MAGIC, 5, "d", ITEM_MAGIC, 7},       {ITEM_MAGIC, 6, "d", ITEM_MAGIC, 6},
      {ITEM_MAGIC, 2, "u", ITEM_MAGIC, 0},       {ITEM_MAGIC, 1, "u", ITEM_MAGIC, 1},
      {ITEM_REGULAR, 1, "rl", ITEM_REGULAR, 2},  {ITEM_REGULAR, 1, "ld", ITEM_REGULAR, 0},
      {ITEM_REGULAR, 1, "du", ITEM_REGULAR, 5},
  };
  for (const Case& c : cases) {
    ScreenWorld w;
    play.item_type = c.type;
    play.curitem = c.from;
    SoundRecorder sounds;
    w.frame({}, c.directions);
    const std::string where =
        std::string(c.type == ITEM_MAGIC ? "magic " : "weapon ") + std::to_string(c.from) + " " + c.directions;
    EXPECT_EQ(play.item_type, c.to_type) << where;
    EXPECT_EQ(play.curitem, c.to) << where;
    // Crossing may keep or change the number, so both number and grid are compared. The sound is
    // expected only for a real move; pushing against an edge is silent.
    const bool moved = c.to != c.from || c.to_type != c.type;
    const std::vector<SoundRecorder::Play> expected =
        moved ? std::vector<SoundRecorder::Play>{{11, 22050, 0, 0, 0}} : std::vector<SoundRecorder::Play>{};
    EXPECT_EQ(sounds.plays(), expected) << where;
  }
}

// Selecting runs arm and then armmovie, stores the cursor position plus one as the armed number
// and leaves the screen open.
TEST(InventoryScreen, SelectingArmsTheEntryUnderTheCursor) {
  for (const Kind& kind : KINDS) {
    ScreenWorld w;
    w.carry("bow", kind.type, ICON_SEQ, 1);
    w.carry("club", kind.type, ICON_SEQ, 2);
    play.item_type = kind.type;
    play.curitem = 1;
    // A value that the redraw is expected to replace, so the check below needs no knowledge of the
    // exact result.
    fraise = -1;
    w.events().clear();
    SoundRecorder sounds;
    w.frame({ACTION_ATTACK});
    const std::vector<std::string> first{"club arm", "club armmovie"};
    EXPECT_EQ(w.runs(), first) << kind.label;
    EXPECT_EQ(**kind.armed, 2);
    EXPECT_EQ(scripting_slot(*kind.script)->name, "club");
    EXPECT_EQ(w.sprite_of(*kind.script), SCRIPT_SPRITE_PERSISTENT);
    EXPECT_NE(fraise, -1) << "the status bar was redrawn";
    const std::vector<SoundRecorder::Play> select{{18, 42050, 0, 0, 0}};
    EXPECT_EQ(sounds.plays(), select);
    EXPECT_EQ(show_inventory, 1);

    // The second selection finds the same entry armed. It is not treated as a no-op: the old
    // script is disarmed, a new copy is loaded and the arm procedures run again.
    w.events().clear();
    w.frame({ACTION_ATTACK});
    const std::vector<std::string> again{"club disarm", "club arm", "club armmovie"};
    EXPECT_EQ(w.runs(), again) << kind.label << ": selecting the armed entry again";
    EXPECT_EQ(w.count("load club"), 1);
  }
}

// The select button takes the frame for itself even when the slot is empty: the direction pressed
// with it is ignored.
TEST(InventoryScreen, SelectingAnEmptySlotDoesNothing) {
  ScreenWorld w;
  play.curitem = 6;
  SoundRecorder sounds;
  w.frame({ACTION_ATTACK}, "r");
  EXPECT_TRUE(w.runs().empty());
  EXPECT_EQ(*pcur_weapon, 0);
  EXPECT_TRUE(sounds.plays().empty()) << "a select frame does not move the cursor either";
  EXPECT_EQ(play.curitem, 6);
}

TEST(InventoryScreen, TheInventoryButtonClosesItAlsoInASelectFrame) {
  ScreenWorld w;
  w.carry("lamp", ITEM_REGULAR, ICON_SEQ, 1);
  SoundRecorder sounds;
  w.frame({ACTION_ATTACK, ACTION_INVENTORY});
  EXPECT_EQ(show_inventory, 0);
  EXPECT_EQ(*pcur_weapon, 1);
  // The order of the sounds shows the order of the work: the selection comes first and the closing
  // second, both in one frame.
  const std::vector<SoundRecorder::Play> expected{{18, 42050, 0, 0, 0}, {17, 22050, 0, 0, 0}};
  EXPECT_EQ(sounds.plays(), expected);
}

// Goes through updateFrame with real key codes, where the other screen tests set sjoy and call
// process_item directly. It thereby covers the way from keyboard to inventory as well.
TEST(InventoryScreen, KeysDriveItThroughTheFrameStep) {
  ScreenWorld w;
  w.carry("w0", ITEM_REGULAR, ICON_SEQ, 1);
  w.carry("w1", ITEM_REGULAR, ICON_SEQ, 2);
  spr[w.player].active = 0;  // nothing else of the world runs meanwhile
  // One key stroke takes two frames, one with the key down and one with it up, so that the next
  // stroke starts from a released keyboard.
  auto step = [](SDL_Scancode sc) {
    input_reset();
    frame_test::key(sc, true);
    frame_test::ticks() += 16;
    updateFrame();
    input_reset();
    frame_test::key(sc, false);
    frame_test::ticks() += 16;
    updateFrame();
  };
  step(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(play.curitem, 1);
  step(SDL_SCANCODE_LCTRL);
  EXPECT_EQ(*pcur_weapon, 2);
  step(SDL_SCANCODE_RETURN);
  EXPECT_EQ(show_inventory, 0);
}

}  // namespace
