// Save games: the fixed little-endian record of a slot, encoded into and
// decoded from one buffer, and the rebuild of the engine after a load. A
// record is taken whole or not at all: the player state changes only once
// the file has proved long enough. Where the file lives is the path module's.
#include "savegame.h"

#include <SDL.h>

#include <libintl.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "EditorMap.h"
#include "QuestLet.h"
#include "bgm.h"
#include "brain_human.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_palette.h"
#include "input.h"
#include "inventory.h"
#include "io_util.h"
#include "live_sprite.h"
#include "paths.h"
#include "pluxc.h"
#include "scripting.h"
#include "sfx.h"

bool sginfo = false;

void savegame_reset() { sginfo = false; }

// ---- The record ------------------------------------------------------------------

namespace {

using Bytes = std::span<uint8_t>;
using ConstBytes = std::span<const uint8_t>;

constexpr int PLAYER = 1;
constexpr int SAVED_BUTTONS = 10;
constexpr int TILE_ENTRIES = 42;
constexpr int OVERRIDE_ENTRIES = 769;
constexpr int OVERRIDE_SPRITES = 100;
constexpr int NAME_WIDTH = 50;
constexpr int DESCRIPTION_WIDTH = 78;

// Offsets of the slot file.
constexpr std::size_t AT_VERSION = 0;
constexpr std::size_t AT_DESCRIPTION = 4;
constexpr std::size_t AT_MINUTES = 200;
constexpr std::size_t AT_PLAYER_XY = 204;
constexpr std::size_t AT_PLAYER_LOOK = 216;
constexpr std::size_t AT_MITEM = 284;
constexpr std::size_t AT_ITEM = 464;
constexpr std::size_t AT_CURITEM = 784;
constexpr std::size_t AT_SPMAP = 800;
constexpr std::size_t AT_BUTTONS = 311480;
constexpr std::size_t AT_VARS = 311548;
constexpr std::size_t AT_PUSH_ACTIVE = 319516;
constexpr std::size_t AT_PUSH_STATE = 319520;
constexpr std::size_t AT_ITEM_TYPE = 319536;
constexpr std::size_t AT_LAST_MAP = 319540;
constexpr std::size_t AT_MAP_DAT = 320048;
constexpr std::size_t AT_PLUX_DAT = 320098;
constexpr std::size_t AT_PALETTE = 320148;
constexpr std::size_t AT_TILES = 320198;
constexpr std::size_t AT_FUNCS = 322298;
// The 750 bytes after the functions are never read, so a file needs only
// this much to be a whole record.
constexpr std::size_t READ_EXTENT = 325298;

constexpr std::size_t ITEM_SIZE = 20;
constexpr std::size_t OVERRIDE_SIZE = 404;
constexpr std::size_t VAR_SIZE = 32;
constexpr std::size_t FUNC_SIZE = 30;

static_assert(AT_SPMAP + OVERRIDE_ENTRIES * OVERRIDE_SIZE + 4 == AT_BUTTONS);
static_assert(AT_VARS + (MAX_VARS - 1) * VAR_SIZE == AT_PUSH_ACTIVE);
static_assert(AT_TILES + TILE_ENTRIES * NAME_WIDTH == AT_FUNCS);
static_assert(AT_FUNCS + MAX_GLOBAL_FUNCTIONS * FUNC_SIZE + 750 == SAVEGAME_FILE_SIZE);
static_assert(READ_EXTENT == AT_FUNCS + MAX_GLOBAL_FUNCTIONS * FUNC_SIZE);

// The player sprite's fields after x and y, in file order.
constexpr int sp::*PLAYER_LOOK[] = {&sp::size,  &sp::defense,  &sp::dir,       &sp::pframe,    &sp::pseq,     &sp::seq,
                                    &sp::frame, &sp::strength, &sp::base_walk, &sp::base_idle, &sp::base_hit, &sp::que};
static_assert(std::size(PLAYER_LOOK) * 4 == 48);

// A text field: the text, then NULs up to the width (a full-width text has none).
void put_text(Bytes out, std::size_t offset, std::string_view text, std::size_t width) {
  std::size_t n = std::min({text.size(), width, text.find('\0')});
  std::memcpy(out.data() + offset, text.data(), n);
}

// At most `size` - 1 characters of the field, the rest of `text` NULs.
void get_text(ConstBytes in, std::size_t offset, std::size_t width, char* text, std::size_t size) {
  std::size_t n = 0;
  std::size_t limit = std::min(width, size - 1);
  while (n < limit && in[offset + n] != 0) n++;
  std::memcpy(text, in.data() + offset, n);
  std::memset(text + n, 0, size - n);
}

std::string get_name(ConstBytes in, std::size_t offset) {
  char text[NAME_WIDTH];
  get_text(in, offset, NAME_WIDTH, text, sizeof text);
  return text;
}

void put_item(Bytes out, std::size_t offset, const item_struct& item) {
  out[offset] = static_cast<uint8_t>(item.active);
  put_text(out, offset + 1, std::string_view(item.name, sizeof item.name), sizeof item.name);
  put_lsb_int(out, offset + 12, item.seq);
  put_lsb_int(out, offset + 16, item.frame);
}

void get_item(ConstBytes in, std::size_t offset, item_struct& item) {
  item.active = static_cast<char>(in[offset]);
  get_text(in, offset + 1, sizeof item.name, item.name, sizeof item.name);
  item.seq = lsb_int_at(in, offset + 12);
  item.frame = lsb_int_at(in, offset + 16);
}

void put_override(Bytes out, std::size_t offset, const editor_sprite_override& o) {
  std::memcpy(out.data() + offset, o.type, OVERRIDE_SPRITES);
  for (int j = 0; j < OVERRIDE_SPRITES; j++) put_lsb_field(out, offset + 100 + 2 * j, 2, o.seq[j]);
  std::memcpy(out.data() + offset + 300, o.frame, OVERRIDE_SPRITES);
  put_lsb_uint(out, offset + 400, o.last_time);
}

void get_override(ConstBytes in, std::size_t offset, editor_sprite_override& o) {
  std::memcpy(o.type, in.data() + offset, OVERRIDE_SPRITES);
  for (int j = 0; j < OVERRIDE_SPRITES; j++)
    o.seq[j] = static_cast<uint16_t>(lsb_field_at(in, offset + 100 + 2 * j, 2));
  std::memcpy(o.frame, in.data() + offset + 300, OVERRIDE_SPRITES);
  o.last_time = lsb_uint_at(in, offset + 400);
}

void put_var(Bytes out, std::size_t offset, const varman& v) {
  put_lsb_int(out, offset, v.var);
  put_text(out, offset + 4, std::string_view(v.name, sizeof v.name), sizeof v.name);
  put_lsb_int(out, offset + 24, v.scope);
  out[offset + 28] = static_cast<uint8_t>(v.active);
}

void get_var(ConstBytes in, std::size_t offset, varman& v) {
  v.var = lsb_int_at(in, offset);
  get_text(in, offset + 4, sizeof v.name, v.name, sizeof v.name);
  v.scope = lsb_int_at(in, offset + 24);
  v.active = static_cast<char>(in[offset + 28]);
}

void put_func(Bytes out, std::size_t offset, const global_function& f) {
  put_text(out, offset, std::string_view(f.file, sizeof f.file), sizeof f.file);
  put_text(out, offset + 10, std::string_view(f.func, sizeof f.func), sizeof f.func);
}

void get_func(ConstBytes in, std::size_t offset, global_function& f) {
  get_text(in, offset, sizeof f.file, f.file, sizeof f.file);
  get_text(in, offset + 10, sizeof f.func, f.func, sizeof f.func);
}

// What a slot holds besides the player state.
struct SavedWorld {
  int x = 0;
  int y = 0;
  int look[std::size(PLAYER_LOOK)] = {};
  int buttons[SAVED_BUTTONS] = {};
  std::string map_dat;
  std::string plux_dat;
};

std::vector<uint8_t> encode(const player_info& p, const SavedWorld& w, std::string_view description) {
  std::vector<uint8_t> file(SAVEGAME_FILE_SIZE, 0);
  Bytes out(file);
  put_lsb_int(out, AT_VERSION, dversion);
  put_text(out, AT_DESCRIPTION, description, DESCRIPTION_WIDTH);
  put_lsb_int(out, AT_MINUTES, p.minutes);
  put_lsb_int(out, AT_PLAYER_XY, w.x);
  put_lsb_int(out, AT_PLAYER_XY + 4, w.y);
  for (std::size_t i = 0; i < std::size(w.look); i++) put_lsb_int(out, AT_PLAYER_LOOK + 4 * i, w.look[i]);
  for (int i = 0; i < INVENTORY_MAGIC_SLOTS; i++) put_item(out, AT_MITEM + ITEM_SIZE * i, p.mitem[i]);
  for (int i = 0; i < INVENTORY_ITEM_SLOTS; i++) put_item(out, AT_ITEM + ITEM_SIZE * i, p.item[i]);
  // Stored one up, wrapping like the 32-bit field itself.
  put_lsb_uint(out, AT_CURITEM, static_cast<uint32_t>(p.curitem) + 1u);
  for (int m = 0; m < OVERRIDE_ENTRIES; m++) put_override(out, AT_SPMAP + OVERRIDE_SIZE * m, p.spmap[m]);
  for (int b = 0; b < SAVED_BUTTONS; b++) put_lsb_int(out, AT_BUTTONS + 4 * b, w.buttons[b]);
  for (int v = 1; v < MAX_VARS; v++) put_var(out, AT_VARS + VAR_SIZE * (v - 1), p.var[v]);
  out[AT_PUSH_ACTIVE] = p.push_active ? 1 : 0;
  put_lsb_int(out, AT_PUSH_STATE, p.push_dir);
  put_lsb_uint(out, AT_PUSH_STATE + 4, p.push_timer);
  put_lsb_int(out, AT_PUSH_STATE + 8, p.last_talk);
  put_lsb_int(out, AT_PUSH_STATE + 12, p.mouse);
  out[AT_ITEM_TYPE] = static_cast<uint8_t>(p.item_type);
  put_lsb_int(out, AT_LAST_MAP, p.last_map);
  put_text(out, AT_MAP_DAT, w.map_dat, NAME_WIDTH);
  put_text(out, AT_PLUX_DAT, w.plux_dat, NAME_WIDTH);
  put_text(out, AT_PALETTE, std::string_view(p.palette, sizeof p.palette), NAME_WIDTH);
  // Tileset names keep their last byte NUL.
  for (int t = 0; t < TILE_ENTRIES; t++)
    put_text(out, AT_TILES + NAME_WIDTH * t, std::string_view(p.tile[t].file, sizeof p.tile[t].file), NAME_WIDTH - 1);
  for (int f = 0; f < MAX_GLOBAL_FUNCTIONS; f++) put_func(out, AT_FUNCS + FUNC_SIZE * f, p.func[f]);
  return file;
}

// Fills `p` and `w` from a buffer of at least READ_EXTENT bytes. Entry 0 of
// the variables and of the tilesets is not taken from the file.
void decode(ConstBytes in, player_info& p, SavedWorld& w) {
  p.minutes = lsb_int_at(in, AT_MINUTES);
  w.x = lsb_int_at(in, AT_PLAYER_XY);
  w.y = lsb_int_at(in, AT_PLAYER_XY + 4);
  for (std::size_t i = 0; i < std::size(w.look); i++) w.look[i] = lsb_int_at(in, AT_PLAYER_LOOK + 4 * i);
  for (int i = 0; i < INVENTORY_MAGIC_SLOTS; i++) get_item(in, AT_MITEM + ITEM_SIZE * i, p.mitem[i]);
  for (int i = 0; i < INVENTORY_ITEM_SLOTS; i++) get_item(in, AT_ITEM + ITEM_SIZE * i, p.item[i]);
  p.curitem = static_cast<int32_t>(lsb_uint_at(in, AT_CURITEM) - 1u);
  for (int m = 0; m < OVERRIDE_ENTRIES; m++) get_override(in, AT_SPMAP + OVERRIDE_SIZE * m, p.spmap[m]);
  for (int b = 0; b < SAVED_BUTTONS; b++) w.buttons[b] = lsb_int_at(in, AT_BUTTONS + 4 * b);
  for (int v = 1; v < MAX_VARS; v++) get_var(in, AT_VARS + VAR_SIZE * (v - 1), p.var[v]);
  p.push_active = in[AT_PUSH_ACTIVE] != 0;
  p.push_dir = lsb_int_at(in, AT_PUSH_STATE);
  p.push_timer = lsb_uint_at(in, AT_PUSH_STATE + 4);
  p.last_talk = lsb_int_at(in, AT_PUSH_STATE + 8);
  p.mouse = lsb_int_at(in, AT_PUSH_STATE + 12);
  // The grid is one of two; any other byte is the weapon grid, as the
  // inventory reads it.
  p.item_type = in[AT_ITEM_TYPE] == ITEM_MAGIC ? ITEM_MAGIC : ITEM_REGULAR;
  p.last_map = lsb_int_at(in, AT_LAST_MAP);
  w.map_dat = get_name(in, AT_MAP_DAT);
  w.plux_dat = get_name(in, AT_PLUX_DAT);
  get_text(in, AT_PALETTE, NAME_WIDTH, p.palette, sizeof p.palette);
  for (int t = 1; t < TILE_ENTRIES; t++)
    get_text(in, AT_TILES + NAME_WIDTH * t, NAME_WIDTH, p.tile[t].file, sizeof p.tile[t].file);
  for (int f = 0; f < MAX_GLOBAL_FUNCTIONS; f++) get_func(in, AT_FUNCS + FUNC_SIZE * f, p.func[f]);
}

// ---- Slot files ------------------------------------------------------------------

// Up to `size` bytes from the start of slot `num`; nullopt when the slot
// cannot be opened for reading.
std::optional<std::vector<uint8_t>> read_slot(int num, std::size_t size) {
  FILE* f = paths_savegame_fopen(num, "rb");
  if (f == nullptr) return std::nullopt;
  std::vector<uint8_t> bytes(size);
  bytes.resize(std::fread(bytes.data(), 1, size, f));
  paths_savegame_close(f);
  return bytes;
}

// The slot's record when the file holds a whole one: a shorter file is no
// save at all, so nothing of it ever reaches the player state.
std::optional<std::vector<uint8_t>> read_whole_slot(int num) {
  auto bytes = read_slot(num, READ_EXTENT);
  if (bytes && bytes->size() < READ_EXTENT) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "💾 Save game %d is cut short (%zu of %d bytes)", num, bytes->size(),
                 SAVEGAME_FILE_SIZE);
    return std::nullopt;
  }
  return bytes;
}

// `minutes` plus the whole minutes from `time_start` to `now`. A wall clock
// set back takes no play time away, and a count read from a spoiled file
// stops at the largest int instead of overflowing.
int credited_minutes(int minutes, time_t now) {
  long long total = static_cast<long long>(minutes) + std::max<time_t>(0, now - time_start) / 60;
  return static_cast<int>(std::min<long long>(total, INT_MAX));
}

void report_save_failure() { std::perror("Cannot save game"); }

}  // namespace

// ---- Saving ------------------------------------------------------------------------

void save_game(int num) {
  time_t now = game_wall_clock();
  play.minutes = credited_minutes(play.minutes, now);
  if (!sginfo) {
    const std::tm* local = std::localtime(&now);
    if (local == nullptr || std::strftime(save_game_info, sizeof save_game_info, "%c", local) == 0)
      save_game_info[0] = 0;
  }
  time_start = now;
  last_saved_game = num;

  FILE* f = paths_savegame_fopen(num, "wb");
  if (f == nullptr) {
    report_save_failure();
    return;
  }
  std::string description = save_game_info;
  decipher_string(description, 0);

  SavedWorld w;
  if (spr.size() > PLAYER) {
    const sp& player = spr[PLAYER];
    w.x = player.x;
    w.y = player.y;
    for (std::size_t i = 0; i < std::size(PLAYER_LOOK); i++) w.look[i] = player.*PLAYER_LOOK[i];
  }
  for (int b = 0; b < SAVED_BUTTONS; b++) w.buttons[b] = input_get_button_action(b);
  w.map_dat = g_questlet.map.map_dat;
  w.plux_dat = g_questlet.map.plux_dat;

  std::vector<uint8_t> file = encode(play, w, description);
  bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // The close commits the new file; until then the old one stays whole.
  if (!paths_savegame_close(f) || !written) report_save_failure();
}

// ---- Play time -----------------------------------------------------------------------

int add_time_to_saved_game(int num) {
  auto bytes = read_whole_slot(num);
  if (!bytes) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "💾 Couldn't load save game %d", num);
    return 0;
  }
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "⏰ Ok, adding time.");
  int minutes = credited_minutes(lsb_int_at(*bytes, AT_MINUTES), game_wall_clock());
  if (FILE* f = paths_savegame_fopen(num, "rb+")) {
    if (std::fseek(f, AT_MINUTES, SEEK_SET) == 0) write_lsb_int(minutes, f);
    paths_savegame_close(f);
  }
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "✍️ Wrote it.(%d of time)", minutes);
  return 1;
}

// ---- Slot descriptions ----------------------------------------------------------------

int load_game_small(int num, char* line, int* mytime) {
  auto bytes = read_whole_slot(num);
  if (!bytes) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Couldn't quickload save game %d", num);
    return 0;
  }
  std::memcpy(line, bytes->data() + AT_DESCRIPTION, SAVEGAME_INFO_SIZE);
  line[SAVEGAME_INFO_SIZE - 1] = 0;
  *mytime = lsb_int_at(*bytes, AT_MINUTES);
  return 1;
}

int game_exist(int num) {
  FILE* f = paths_savegame_fopen(num, "rb");
  if (f == nullptr) return 0;
  paths_savegame_close(f);
  return 1;
}

void savegame_store_info(std::string_view text) {
  std::size_t n = std::min(text.size(), sizeof save_game_info - 1);
  std::memcpy(save_game_info, text.data(), n);
  save_game_info[n] = 0;
}

void set_save_game_info(std::string_view text) {
  savegame_store_info(text);
  sginfo = true;
}

// Fills a translated format's conversions in order from `args`: the
// translation comes from a catalogue file, so it is never handed to printf.
// "%d" and "%s" take the next argument, "%02d" pads it to two digits.
static std::string fill_conversions(std::string_view format, std::initializer_list<std::string> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); i++) {
    std::string_view rest = format.substr(i);
    std::string_view spec;
    for (std::string_view s : {"%%", "%d", "%s", "%02d"})
      if (rest.starts_with(s)) spec = s;
    if (spec.empty()) {
      out += format[i];
      continue;
    }
    i += spec.size() - 1;
    if (spec == "%%") {
      out += '%';
      continue;
    }
    std::string arg = next != args.end() ? *next++ : std::string();
    if (spec == "%02d" && arg.size() < 2) arg.insert(0, 2 - arg.size(), '0');
    out += arg;
  }
  return out;
}

std::string savegame_slot_description(int num) {
  char line[SAVEGAME_INFO_SIZE];
  int minutes = 0;
  if (!load_game_small(num, line, &minutes)) return fill_conversions(gettext("Slot %d - Empty"), {std::to_string(num)});
  return fill_conversions(gettext("Slot %d - %d:%02d - %s"),
                          {std::to_string(num), std::to_string(minutes / 60), std::to_string(minutes % 60), line});
}

// ---- Loading -------------------------------------------------------------------------

// Steps 1 to 4 of a load: whatever the slot holds, the armed items are put
// down, the old slot gets its play time and the music stops.
static void put_down_the_game() {
  if (weapon_script) scripting_run_proc(weapon_script, "DISARM");
  if (magic_script) scripting_run_proc(magic_script, "DISARM");
  weapon_script = 0;
  bow.active = 0;
  magic_script = 0;
  midi_active = 1;
  if (last_saved_game > 0) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "💾 Modifying saved game.");
    if (!add_time_to_saved_game(last_saved_game))
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "💾 Error modifying saved game.");
  }
  StopMidi();
}

// The map index, palette and tilesets that the save was made with (1.08).
static void take_saved_world(const SavedWorld& w) {
  if (!w.map_dat.empty() && !w.plux_dat.empty()) {
    EditorMap map(w.plux_dat, w.map_dat);
    // A map index that cannot be read would leave every square without a
    // screen: the current one stays instead.
    if (map.load())
      g_questlet.map = map;
    else
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🌎 Couldn't load the saved map index '%s'; keeping '%s'",
                   w.plux_dat.c_str(), g_questlet.map.plux_dat.c_str());
  }
  if (play.palette[0] != 0 && gfx_palette_set_from_bmp(play.palette) != 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🎨 Couldn't load palette from '%s': %s", play.palette, SDL_GetError());
  if (play.palette[0] != 0) gfx_palette_get_phys(GFX_ref_pal);
  g_questlet.reloadDefaultTilesets();
  for (int t = 1; t < TILE_ENTRIES; t++)
    if (play.tile[t].file[0] != 0) g_questlet.bgTilesets.loadSlot(t, play.tile[t].file);
}

// Loads an item's script twice for the persistent owner: the first copy is
// put down, the second armed. Returns the armed copy's slot.
static int rearm(const item_struct& item) {
  scripting_run_proc(scripting_load_script(item.name, SCRIPT_SPRITE_PERSISTENT, 0), "DISARM");
  int script = scripting_load_script(item.name, SCRIPT_SPRITE_PERSISTENT, 0);
  scripting_run_proc(script, "ARM");
  return script;
}

// The armed number `armed` (1-based into `list`) gets its item's script
// back; an armed number whose slot is empty becomes `fallback`. Numbers
// outside the list arm nothing.
static void rearm_slot(int& armed, std::span<const item_struct> list, int& script, int fallback, const char* error) {
  if (armed < 1 || armed > static_cast<int>(list.size())) return;
  if (list[armed - 1].active) {
    script = rearm(list[armed - 1]);
    return;
  }
  armed = fallback;
  script = 0;
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", error);
}

int load_game(int num) {
  put_down_the_game();
  auto bytes = read_whole_slot(num);
  if (!bytes) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "💾 Couldn't load save game %d", num);
    return 0;
  }
  auto loaded = std::make_unique<player_info>(play);
  SavedWorld w;
  decode(*bytes, *loaded, w);
  play = *loaded;
  scripting_vars_changed();
  if (spr.size() > PLAYER) {
    sp& player = spr[PLAYER];
    player.x = w.x;
    player.y = w.y;
    for (std::size_t i = 0; i < std::size(PLAYER_LOOK); i++) player.*PLAYER_LOOK[i] = w.look[i];
    player.damage = 0;
    player.nodraw = 0;
  }
  for (int b = 0; b < SAVED_BUTTONS; b++) input_set_button_action(b, w.buttons[b]);

  if (dversion > 107) take_saved_world(w);

  walk_off_screen = 0;
  push_active = 1;
  time_start = game_wall_clock();

  scripting_run_proc(scripting_load_script("main", 0, 1), "main");
  attach();
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🦟 Attached vars.");
  pluxspeed = 3;

  rearm_slot(*pcur_weapon, play.item, weapon_script, 1,
             "🏹 Loadgame error: Player doesn't have armed weapon - changed to 1.");
  rearm_slot(*pcur_magic, play.mitem, magic_script, 0,
             "🏹 Loadgame error: Player doesn't have armed magic - changed to 0.");

  kill_repeat_sounds_all();
  if (game_load_screen(g_questlet.map.loc_at(*pplayer_map)) == 0)
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🌎 Loaded map.");
  else
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🌎 Couldn't load the screen of map square %d", *pplayer_map);
  draw_screen_game();
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🌎 Map drawn.");
  last_saved_game = num;
  return 1;
}
