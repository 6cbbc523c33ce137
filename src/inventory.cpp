// Owns the carried entries' bookkeeping and the inventory screen. Slot
// numbers reach this module from scripts (&cur_weapon, &cur_magic) and from
// save games (`curitem`, names without their terminator), so every index is
// checked against its list here and names are read within their field.
// Never draws outside the inventory screen's frame.
#include "inventory.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "gfx.h"
#include "gfx_sprites.h"
#include "input.h"
#include "pluxini.h"
#include "scripting.h"
#include "sfx.h"
#include "status.h"
#include "str_util.h"

// Keeps two fixed slot lists, weapons/items and magic, and draws and steers the screen that shows
// them. list_of bundles a list with its armed value and script slot, so one set of static helpers
// serves both kinds. Adding, arming and removing change that shared state and run the entry's
// script procedures around each change, and those procedures may change the same state in turn.
// process_item handles one frame of the screen: it draws, puts the cursor back in range, then
// applies the input. Slot numbers are 1-based in the engine variables and 0-based in the code's
// indexes.
int weapon_script = 0;
int magic_script = 0;

// Cursor frame of the inventory screen (2 or 3) and when it next blinks.
static int item_pic = 0;
static Uint32 item_timer = 0;

static constexpr int INVENTORY_SEQUENCE = 423;
static constexpr int INVENTORY_SCREEN_FRAME = 1;
static constexpr int CURSOR_FRAME_A = 2;
static constexpr int CURSOR_FRAME_B = 3;
static constexpr int WEAPON_MARKER_FRAME = 4;
static constexpr int MAGIC_MARKER_FRAME = 5;
static constexpr Uint32 CURSOR_BLINK_MS = 400;

// Four weapon columns over 16 slots and two magic columns over 8 both give four rows, so a row
// number carried from one grid to the other stays in range.
static constexpr int WEAPON_COLUMNS = 4;
static constexpr int MAGIC_COLUMNS = 2;

static constexpr int SOUND_SELECT = 18;
static constexpr int SOUND_MOVE = 11;
static constexpr int SOUND_CLOSE = 17;

// One of the two lists with what arms it.
struct item_list {
  item_struct* slots;
  int count;
  // Points at the engine's pointer rather than at the integer, so an unbound variable can be told
  // from a bound one holding 0.
  int** armed;  // engine variable holding the armed slot + 1
  int* script;  // script slot of the armed entry
};

// The returned struct is a copy, but its members point at the shared state, so writes through a
// const item_list still reach `play` and the script slots. Every type other than ITEM_MAGIC gets
// the weapon/item list.
static item_list list_of(item_type type) {
  if (type == ITEM_MAGIC) return {play.mitem, INVENTORY_MAGIC_SLOTS, &pcur_magic, &magic_script};
  return {play.item, INVENTORY_ITEM_SLOTS, &pcur_weapon, &weapon_script};
}

// The engine variables are bound only once "main" ran; before that nothing
// counts as armed.
static int armed_value(const item_list& list) { return *list.armed != nullptr ? **list.armed : 0; }
// While the engine variable is unbound the value is dropped, and armed_value goes on reporting 0.
static void set_armed_value(const item_list& list, int value) {
  if (*list.armed != nullptr) **list.armed = value;
}
// Takes a 0-based index. Callers pass the armed value minus 1, so 0 (nothing armed) becomes -1 and
// fails here without a test of its own.
static bool in_list(const item_list& list, int index) { return index >= 0 && index < list.count; }

// A saved name may fill its field without a terminator.
static std::string name_of(const item_struct& slot) {
  return std::string(slot.name, strnlen(slot.name, sizeof slot.name));
}

// A script slot of 0 means nothing is loaded, so the procedure is skipped.
static void run_if_loaded(int script, const char* proc) {
  if (script != 0) scripting_run_proc(script, proc);
}

void add_item(const char* name, int mseq, int mframe, item_type type) {
  // Turns every type but ITEM_REGULAR into ITEM_MAGIC first, because list_of alone would send an
  // unknown type to the weapon/item list.
  const item_list list = list_of(type == ITEM_REGULAR ? ITEM_REGULAR : ITEM_MAGIC);
  if (name == nullptr) name = "";
  int free_slot = 0;
  while (free_slot < list.count && list.slots[free_slot].active) free_slot++;
  if (free_slot == list.count) return;

  if (type == ITEM_REGULAR)
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "⚔️ Weapon/item %s added to inventory.", name);
  else
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "✨ Magic %s added to inventory.", name);
  item_struct& slot = list.slots[free_slot];
  slot.seq = mseq;
  slot.frame = mframe;
  // strncpy leaves no terminator when the name fills the field, so the last byte is set by hand. A
  // longer name is cut, and the script is then loaded by the cut name.
  std::strncpy(slot.name, name, sizeof slot.name);
  slot.name[sizeof slot.name - 1] = '\0';
  slot.active = 1;

  // Runs after the slot is filled and active, so "PICKUP" already finds the entry in the list.
  run_if_loaded(scripting_load_script(name_of(slot), SCRIPT_SPRITE_PERSISTENT, 0), "PICKUP");
}

// Removes the armed entry in a fixed order: "DISARM" on the running instance while the slot is
// still armed and active, then a fresh load of the script, then the slot and armed value cleared,
// then "HOLDINGDROP" and "DROP" on the new instance.
static void kill_current(item_type type, const char* none_armed) {
  const item_list list = list_of(type);
  int i = armed_value(list) - 1;
  if (!in_list(list, i)) return;
  if (!list.slots[i].active) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", none_armed);
    return;
  }
  if (*list.script != 0) {
    scripting_run_proc(*list.script, "DISARM");
    // The procedure may have re-armed another slot or disarmed outright;
    // with no slot left there is nothing to drop.
    i = armed_value(list) - 1;
    if (!in_list(list, i)) {
      *list.script = 0;
      return;
    }
  }
  // The instance loaded when the entry was armed stays loaded.
  *list.script = scripting_load_script(name_of(list.slots[i]), 0, 0);
  list.slots[i].active = 0;
  set_armed_value(list, 0);
  if (*list.script != 0) {
    scripting_run_proc(*list.script, "HOLDINGDROP");
    // Reads the script slot again, so "DROP" is skipped if "HOLDINGDROP" cleared it.
    run_if_loaded(*list.script, "DROP");
  }
  *list.script = 0;
}

void kill_cur_item() { kill_current(ITEM_REGULAR, "⚔️ Can't kill cur item, none armed."); }
void kill_cur_magic() { kill_current(ITEM_MAGIC, "✨ Can't kill cur magic, none armed."); }

// Removal clears only `active` and leaves the name in the slot, so the flag has to be tested
// before the name.
static int find_active(const item_list& list, const char* name) {
  if (name == nullptr) name = "";
  for (int i = 0; i < list.count; i++)
    if (list.slots[i].active && compare(name_of(list.slots[i]), name)) return i;
  return -1;
}

static void kill_by_name(item_type type, const char* name) {
  const item_list list = list_of(type);
  const int i = find_active(list, name);
  if (i < 0) return;
  // Only when the named entry is the armed one do the held instance's procedures run and the armed
  // state get cleared. Removing another entry leaves the armed one as it was.
  if (armed_value(list) - 1 == i) {
    run_if_loaded(*list.script, "HOLDINGDROP");
    run_if_loaded(*list.script, "DISARM");
    set_armed_value(list, 0);
    *list.script = 0;
  }
  // The instance for "DROP" is kept in a local, not in the list's script slot, since that slot may
  // belong to a different entry that stays armed.
  const int dropped = scripting_load_script(name_of(list.slots[i]), 0, 0);
  list.slots[i].active = 0;
  run_if_loaded(dropped, "DROP");
  draw_status_all();
}

void kill_item_script(const char* name) { kill_by_name(ITEM_REGULAR, name); }
void kill_mitem_script(const char* name) { kill_by_name(ITEM_MAGIC, name); }

// Expects the engine variable to hold the new slot already, while the script slot still holds the
// previous instance. That is how the old script gets its "DISARM" before being replaced.
static void arm(item_type type) {
  const item_list list = list_of(type);
  if (*list.script != 0 && scripting_proc_exists(*list.script, "DISARM")) scripting_run_proc(*list.script, "DISARM");
  // Read after "DISARM", so a slot number changed by that procedure is the one that gets armed.
  const int i = armed_value(list) - 1;
  if (!in_list(list, i)) {
    // A slot number outside the list names no script to load.
    *list.script = 0;
    return;
  }
  *list.script = scripting_load_script(name_of(list.slots[i]), SCRIPT_SPRITE_PERSISTENT, 0);
  run_if_loaded(*list.script, "ARM");
}

void arm_weapon() { arm(ITEM_REGULAR); }
void arm_magic() { arm(ITEM_MAGIC); }

int inventory_count(item_type type, const char* name) {
  const item_list list = list_of(type);
  if (name == nullptr) name = "";
  int count = 0;
  // The condition yields 0 or 1, which is added directly.
  for (int i = 0; i < list.count; i++) count += list.slots[i].active && compare(name_of(list.slots[i]), name);
  return count;
}

int inventory_free(item_type type) {
  const item_list list = list_of(type);
  int count = 0;
  for (int i = 0; i < list.count; i++) count += !list.slots[i].active;
  return count;
}

int inventory_find(item_type type, const char* name) { return find_active(list_of(type), name) + 1; }

// ---- The inventory screen -----------------------------------------------------------

static SDL_Rect grid_position(int index, item_type type) {
  // Index 5 in the magic grid is column 1, row 2, giving x = 45 + 83 = 128 and y = 83 + 150 = 233.
  // Index 6 in the weapon grid is column 2, row 1, giving x = 426 and y = 158.
  if (type == ITEM_MAGIC) return {45 + 83 * (index % MAGIC_COLUMNS), 83 + 75 * (index / MAGIC_COLUMNS), 0, 0};
  return {260 + 83 * (index % WEAPON_COLUMNS), 83 + 75 * (index / WEAPON_COLUMNS), 0, 0};
}

void draw_item(int index, item_type type, int mseq, int mframe) {
  const item_list list = list_of(type);
  if (!in_list(list, index)) return;
  check_seq_status(mseq);
  IOGfxSurface* picture = sprites_frame_surface(mseq, mframe);
  if (picture == nullptr) {
    if (type == ITEM_MAGIC)
      SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "😅 Whups, magic %d seq %d frame %d not loaded, killed it", index, mseq,
                   mframe);
    else
      SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "😅 Whups, item %d seq %d frame %d not loaded, killed it", index, mseq,
                   mframe);
    list.slots[index].active = 0;
    return;
  }
  // Tested only after the picture lookup, so an entry without a picture is dropped even when there
  // is no back buffer.
  if (IOGFX_backbuffer == nullptr) return;
  SDL_Rect at = grid_position(index, type);
  IOGFX_backbuffer->blit(picture, nullptr, &at);
}

static void draw_list(item_type type, int marker_frame) {
  const item_list list = list_of(type);
  for (int i = 0; i < list.count; i++)
    if (list.slots[i].active) draw_item(i, type, list.slots[i].seq, list.slots[i].frame);
  // The marker is drawn after the entries so that it lies on top. `active` is tested again because
  // draw_item may have just removed the armed entry.
  const int armed = armed_value(list) - 1;
  if (in_list(list, armed) && list.slots[armed].active) draw_item(armed, type, INVENTORY_SEQUENCE, marker_frame);
}

static void draw_inventory_screen() {
  if (IOGFX_backbuffer != nullptr && IOGFX_background != nullptr)
    IOGFX_backbuffer->blitNoColorKey(IOGFX_background, nullptr, nullptr);
  check_seq_status(INVENTORY_SEQUENCE);
  if (IOGfxSurface* screen = sprites_frame_surface(INVENTORY_SEQUENCE, INVENTORY_SCREEN_FRAME);
      screen != nullptr && IOGFX_backbuffer != nullptr) {
    SDL_Rect at = {20, 0, 0, 0};
    IOGFX_backbuffer->blit(screen, nullptr, &at);
  }
  draw_list(ITEM_MAGIC, MAGIC_MARKER_FRAME);
  draw_list(ITEM_REGULAR, WEAPON_MARKER_FRAME);
}

// The grid kind of a saved record: anything but magic is the weapon grid.
static item_type cursor_grid() { return play.item_type == ITEM_MAGIC ? ITEM_MAGIC : ITEM_REGULAR; }

static void keep_cursor_in_grid() {
  // The grid is settled first because the limit depends on it: cursor 12 is kept in the weapon
  // grid but goes back to 0 in the magic grid, which has 8 slots.
  play.item_type = cursor_grid();
  if (play.curitem < 0) play.curitem = 0;
  if (play.curitem >= list_of(play.item_type).count) play.curitem = 0;
}

static void draw_cursor() {
  if (item_timer < thisTickCount) {
    // Any value other than frame 2 turns into 2, so the 0 left by a reset starts the blink on
    // frame 2, after which 2 and 3 alternate.
    item_pic = item_pic == CURSOR_FRAME_A ? CURSOR_FRAME_B : CURSOR_FRAME_A;
    item_timer = thisTickCount + CURSOR_BLINK_MS;
  }
  draw_item(play.curitem, play.item_type, INVENTORY_SEQUENCE, item_pic);
}

void inventory_reset() {
  item_pic = 0;
  item_timer = 0;
}

void inventory_arm_slot(item_type type, int slot) {
  const item_list list = list_of(type);
  const int i = slot - 1;
  if (!in_list(list, i)) return;
  // "DISARM" runs while the engine variable still names the old slot; the new number is stored
  // next, so "ARM" and "ARMMOVIE" see the new one.
  if (in_list(list, armed_value(list) - 1)) run_if_loaded(*list.script, "DISARM");
  set_armed_value(list, slot);
  *list.script = scripting_load_script(name_of(list.slots[i]), SCRIPT_SPRITE_PERSISTENT, 0);
  run_if_loaded(*list.script, "ARM");
  run_if_loaded(*list.script, "ARMMOVIE");
  draw_status_all();
}

// Indexes the list without a range test, so keep_cursor_in_grid must have run earlier in the
// frame.
static void select_under_cursor() {
  const item_list list = list_of(play.item_type);
  if (!list.slots[play.curitem].active) return;
  SoundPlayEffect(SOUND_SELECT, 42050, 0, 0, 0);
  inventory_arm_slot(play.item_type, play.curitem + 1);
}

// One cursor step in the weapon grid; false when the move is blocked.
static bool move_in_weapons(int& cur, item_type& grid) {
  const int column = cur % WEAPON_COLUMNS;
  const int row = cur / WEAPON_COLUMNS;
  if (sjoy.rightd) {
    if (column == WEAPON_COLUMNS - 1) return false;
    cur++;
  } else if (sjoy.leftd) {
    if (column == 0) {
      grid = ITEM_MAGIC;
      // Leaving to the left lands in the right-hand magic column of the same row: slot 8 is row 2,
      // so the cursor goes to 2 * 2 + 1 = 5.
      cur = row * MAGIC_COLUMNS + 1;
    } else {
      cur--;
    }
  } else if (sjoy.downd) {
    // Blocks the bottom row: from 13 the target 17 is past the 16 slots, while 11 moves to 15.
    if (cur + WEAPON_COLUMNS >= INVENTORY_ITEM_SLOTS) return false;
    cur += WEAPON_COLUMNS;
  } else if (sjoy.upd) {
    if (cur < WEAPON_COLUMNS) return false;
    cur -= WEAPON_COLUMNS;
  } else {
    return false;
  }
  return true;
}

// Mirrors move_in_weapons with the crossing on the right edge: slot 5 is row 2, so the cursor
// enters the weapon grid at 2 * 4 = 8. As there, a single direction counts per call, tested in the
// order right, left, down, up.
static bool move_in_magic(int& cur, item_type& grid) {
  const int column = cur % MAGIC_COLUMNS;
  const int row = cur / MAGIC_COLUMNS;
  if (sjoy.rightd) {
    if (column == 0) {
      cur++;
    } else {
      grid = ITEM_REGULAR;
      cur = row * WEAPON_COLUMNS;
    }
  } else if (sjoy.leftd) {
    if (column == 0) return false;
    cur--;
  } else if (sjoy.downd) {
    if (cur + MAGIC_COLUMNS >= INVENTORY_MAGIC_SLOTS) return false;
    cur += MAGIC_COLUMNS;
  } else if (sjoy.upd) {
    if (cur < MAGIC_COLUMNS) return false;
    cur -= MAGIC_COLUMNS;
  } else {
    return false;
  }
  return true;
}

// Drawing comes before input, so a move or a newly armed entry shows on the next frame. Attack
// takes precedence over movement, whereas the closing button is tested on its own and can act in
// the same frame as either.
void process_item() {
  draw_inventory_screen();
  keep_cursor_in_grid();
  draw_cursor();
  if (sjoy.button[ACTION_ATTACK]) {
    select_under_cursor();
  } else {
    // The step works on copies, and `play` is written and the sound played only when the move was
    // not blocked.
    int cur = play.curitem;
    item_type grid = play.item_type;
    const bool moved = grid == ITEM_MAGIC ? move_in_magic(cur, grid) : move_in_weapons(cur, grid);
    if (moved) {
      play.curitem = cur;
      play.item_type = grid;
      SoundPlayEffect(SOUND_MOVE, 22050, 0, 0, 0);
    }
  }
  if (sjoy.button[ACTION_INVENTORY]) {
    SoundPlayEffect(SOUND_CLOSE, 22050, 0, 0, 0);
    show_inventory = 0;
  }
}
