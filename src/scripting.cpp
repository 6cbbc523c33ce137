// Script manager: owns the engine list, the script slots, the script variable
// table's discipline, the engine's bindings into it and the timed callbacks.
// The single door between engine and scripts; never interprets script text.
// Engines may load, run and kill scripts from inside any call made to them,
// so every loop here reads the slot and callback tables afresh after a call.
#include "scripting.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <span>

#include "game_state.h"
#include "io_util.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "pluxc.h"
#include "pluxc_bindings.h"
#include "str_util.h"

int pluxc_enabled = 1;
int pluxlua_enabled = 0;
std::string scripting_error;

static constexpr int ENGINE_ENTRIES = 3;
static constexpr std::size_t VAR_NAME_MAX = sizeof(varman{}.name) - 1;
static constexpr std::size_t CALLBACK_NAME_MAX = sizeof(call_back{}.name) - 1;

static std::array<script_engine, ENGINE_ENTRIES> script_engines;
static std::array<std::unique_ptr<scriptinfo>, MAX_SCRIPTS> sinfo;
static std::array<call_back, MAX_CALLBACKS> callback;
static uint32_t (*game_clock)() = game_GetTicks;
static unsigned last_generation = 0;
// Wake-ups kept for a later callback pass, with the count of passes run
// when each was kept: one is due once a whole pass has begun after it.
namespace {
struct deferred_wakeup {
  script_ticket ticket;
  unsigned passes;
};
}  // namespace
static std::vector<deferred_wakeup> next_frame_wakeups;
static unsigned callback_passes = 0;
static std::set<std::pair<std::string, int>> unwakeable_waits_told;
static bool lua_started = false;
static void (*lua_initialize)(script_engine*) = nullptr;
static void (*lua_quit)() = nullptr;

static bool valid_slot(int script) { return script >= 1 && script < MAX_SCRIPTS; }

// The live sprite `sprite`, or null for any number that is not a sprite slot.
static sp* live_sprite(int sprite) { return lsm_isValidSprite(sprite) ? &spr[sprite] : nullptr; }

// ---- Engines ---------------------------------------------------------------

void scripting_set_lua_engine(void (*initialize)(script_engine*), void (*quit)()) {
  lua_initialize = initialize;
  lua_quit = quit;
}

const script_engine* scripting_engine(int index) {
  if (index < 0 || index >= ENGINE_ENTRIES) return nullptr;
  return &script_engines[index];
}

void scripting_init() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_init()");
  script_engines = {};
  lua_started = false;
  unwakeable_waits_told.clear();
  int next = 0;
  if (dversion < 108) {
    if (pluxlua_enabled)
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Lua support is disabled when running in 1.07 compatibility mode");
  } else if (pluxlua_enabled && lua_initialize != nullptr) {
    lua_initialize(&script_engines[0]);
    lua_started = true;
    next = 1;
  }
  if (pluxc_enabled) {
    pluxc_init(&script_engines[next]);
    pluxc_bindings_init();
  }
  // The entry after the last reserved one ends the list; an engine that was
  // switched off leaves its own entry inactive, which ends it as well.
  script_engines[next + 1].active = 0;
}

void scripting_quit() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_quit()");
  if (pluxc_enabled) pluxc_quit();
  if (lua_started && lua_quit != nullptr) lua_quit();
  lua_started = false;
  script_engines = {};
}

// ---- Lookup and loading ------------------------------------------------------

std::string scripting_find_script_for_engine(const script_engine& engine, std::string_view filename) {
  for (std::string (*resolve)(std::string_view) : {paths_questletfile, paths_fallbackfile}) {
    for (const std::string& extension : engine.extensions) {
      std::string relative = "story/";
      relative.append(filename);
      relative += '.';
      relative += extension;
      std::string path = resolve(relative);
      if (path.empty()) continue;  // refused by the path confinement
      SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] Checking %s", path.c_str());
      if (exist(path.c_str())) return path;
    }
  }
  return {};
}

static void log_no_candidate(const std::string& name) {
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
               "Could not load script %s, no candidate file(s) found for available script engines.", name.c_str());
  if (!script_engines[0].active) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "No script engines enabled!");
    return;
  }
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Available script engines:");
  for (const script_engine& engine : script_engines) {
    if (!engine.active) break;
    std::string list;
    for (const std::string& extension : engine.extensions) list += (list.empty() ? "." : ", .") + extension;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "\t- %s, supported extensions: %s", engine.name.c_str(), list.c_str());
  }
}

int scripting_load_script(std::string_view filename, int sprite, int set_sprite) {
  std::string name(filename);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_load_script(%s, %d, %d)", name.c_str(), sprite,
               set_sprite);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] LOADING %s", name.c_str());

  script_engine* engine = nullptr;
  std::string path;
  for (script_engine& candidate : script_engines) {
    if (!candidate.active) break;
    path = scripting_find_script_for_engine(candidate, name);
    if (!path.empty()) {
      engine = &candidate;
      break;
    }
  }
  if (engine == nullptr) {
    log_no_candidate(name);
    return 0;
  }

  int slot = 1;
  while (slot < MAX_SCRIPTS && sinfo[slot]) slot++;
  if (slot == MAX_SCRIPTS) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Couldn't find unused buffer for script.");
    return 0;
  }
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Found script %s, using engine %s, script slot %d", path.c_str(),
               engine->name.c_str(), slot);
  sinfo[slot] = std::make_unique<scriptinfo>();

  void* data = nullptr;
  if (!engine->allocate_data(&data)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Couldn't allocate data for script %d.", slot);
    sinfo[slot].reset();
    return 0;
  }
  scriptinfo& info = *sinfo[slot];
  info.engine = engine;
  info.data = data;
  info.name = name;
  strtolower(info.name);
  info.sprite = sprite;
  const unsigned generation = info.generation = ++last_generation;

  if (!engine->load_script(path, slot)) {
    // A failed load is undone whole; the engine's kill_script is not called.
    if (scripting_slot_is(slot, generation)) {
      if (sinfo[slot]->data != nullptr) engine->free_data(sinfo[slot]->data);
      sinfo[slot].reset();
    }
    return 0;
  }
  if (sprite != 0 && sprite != SCRIPT_SPRITE_PERSISTENT && set_sprite) {
    if (sp* owner = live_sprite(sprite)) owner->script = slot;
  }
  return slot;
}

scriptinfo* scripting_slot(int script) { return valid_slot(script) ? sinfo[script].get() : nullptr; }

bool scripting_slot_is(int script, unsigned generation) {
  const scriptinfo* info = scripting_slot(script);
  return info != nullptr && info->generation == generation;
}

script_ticket scripting_ticket(int script) {
  const scriptinfo* info = scripting_slot(script);
  // No load has generation 0, so the ticket of an empty slot resumes nothing.
  return {script, info != nullptr ? info->generation : 0};
}

bool scripting_resume_ticket(script_ticket ticket) {
  if (ticket.slot == 0) return false;
  if (!scripting_slot_is(ticket.slot, ticket.generation)) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] wake-up of script %d dropped, the slot was reloaded",
                 ticket.slot);
    return false;
  }
  scripting_resume_script(ticket.slot);
  return true;
}

void scripting_resume_next_frame(script_ticket ticket) {
  if (ticket.slot == 0) return;
  for (const deferred_wakeup& kept : next_frame_wakeups)
    if (kept.ticket == ticket) return;
  next_frame_wakeups.push_back({ticket, callback_passes});
}

bool scripting_first_unwakeable_wait(std::string_view name, int line) {
  return unwakeable_waits_told.emplace(std::string(name), line).second;
}

// The kept wake-ups that a whole pass has begun after; those kept while they
// run wait for the next pass.
static void resume_deferred_wakeups() {
  std::vector<script_ticket> due;
  std::erase_if(next_frame_wakeups, [&](const deferred_wakeup& kept) {
    if (kept.passes == callback_passes) return false;
    due.push_back(kept.ticket);
    return true;
  });
  for (const script_ticket& ticket : due) scripting_resume_ticket(ticket);
}

int scripting_proc_exists(int script, const char* proc) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_proc_exists(%d, %s)", script, proc);
  scriptinfo* info = scripting_slot(script);
  return info ? info->engine->script_proc_exists(script, proc) : 0;
}

int scripting_run_proc(int script, const char* proc) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_run_proc(%d, %s)", script, proc);
  scriptinfo* info = scripting_slot(script);
  return info ? info->engine->run_script_proc(script, proc) : 0;
}

void scripting_resume_script(int script) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_resume_script(%d)", script);
  if (scriptinfo* info = scripting_slot(script)) info->engine->resume_script(script);
}

// ---- Killing -------------------------------------------------------------------

void scripting_kill_script(int script) {
  scriptinfo* info = scripting_slot(script);
  if (info == nullptr) return;
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_kill_script(%d)", script);
  scripting_kill_callbacks_owned_by_script(script);
  for (varman& v : play.var) {
    if (!v.active || v.scope != script) continue;
    v.active = 0;
    scripting_vars_changed();
  }
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Killed script %s. (num %d)", info->name.c_str(), script);
  info->engine->kill_script(script);
  if (info->data != nullptr) info->engine->free_data(info->data);
  sinfo[script].reset();
}

void scripting_kill_scripts_owned_by(int sprite) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_kill_scripts_owned_by(%d)", sprite);
  for (int k = 1; k < MAX_SCRIPTS; k++)
    if (sinfo[k] && sinfo[k]->sprite == sprite) scripting_kill_script(k);
}

// An owner that is not a sprite slot counts as gone, except the persistent owner.
static bool owner_gone(int sprite) {
  if (sprite < 1 || sprite == SCRIPT_SPRITE_PERSISTENT) return false;
  const sp* owner = live_sprite(sprite);
  return owner == nullptr || !owner->active;
}

void kill_scripts_with_inactive_sprites() {
  for (int k = 1; k < MAX_SCRIPTS; k++) {
    if (!sinfo[k] || !owner_gone(sinfo[k]->sprite)) continue;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🥀 Killing script %s, owner sprite %d is dead.",
                 sinfo[k]->name.c_str(), sinfo[k]->sprite);
    scripting_kill_script(k);
  }
}

void scripting_kill_all_scripts() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_kill_all_scripts()");
  for (int k = 1; k < MAX_SCRIPTS; k++)
    if (sinfo[k] && sinfo[k]->sprite != SCRIPT_SPRITE_PERSISTENT) scripting_kill_script(k);
  for (call_back& cb : callback)
    if (cb.active && scripting_slot(cb.owner) == nullptr) cb.active = 0;
}

void scripting_kill_all_scripts_for_real() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_kill_all_scripts_for_real()");
  for (int k = 1; k < MAX_SCRIPTS; k++)
    if (sinfo[k]) scripting_kill_script(k);
  for (int cb = 1; cb < MAX_CALLBACKS; cb++) callback[cb].active = 0;
  next_frame_wakeups.clear();
}

// ---- Variables -------------------------------------------------------------------

// Nearly every statement looks variables up or replaces their names in a
// text, and scanning the whole table each time cost more than reading the
// statement. So answers are kept until the table's structure (which entries
// are active, their names and scopes) changes: this module counts each such
// change, writers elsewhere report theirs through scripting_vars_changed().
// A kept answer is checked against its live entry before use, and kept entry
// lists are checked entry by entry, so entries cleared or removed behind the
// index are never answered; only entries activated behind it need the report.
static unsigned var_generation = 1;

void scripting_vars_changed() {
  // 0 marks a kept answer that was never filled.
  if (++var_generation == 0) var_generation = 1;
}

static unsigned char fold_case(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}

int scripting_make_int(std::string_view name, int value, int scope) {
  std::string text(name);
  if (name.size() > VAR_NAME_MAX) {
    scripting_error = "varname " + text + " is too long";
    return 0;
  }
  if (int dup = var_exists(name, scope)) {
    if (scope != 0) {
      scripting_error = "Local var " + text + " already used in this procedure";
      play.var[dup].var = value;
    } else {
      scripting_error = "var " + text + " is already a global, not changing value";
    }
    return 0;
  }
  for (int i = 1; i < MAX_VARS; i++) {
    varman& v = play.var[i];
    if (v.active) continue;
    v.var = value;
    std::memset(v.name, 0, sizeof v.name);
    name.copy(v.name, name.size());
    v.scope = scope;
    v.active = 1;
    scripting_vars_changed();
    return 1;
  }
  scripting_error = "out of var space, all " + std::to_string(MAX_VARS) + " used";
  return 0;
}

// A stored name of that length has its NUL right there: no length scan.
static bool has_name(const varman& v, std::string_view name) {
  return name.size() <= VAR_NAME_MAX && v.name[name.size()] == '\0' &&
         compare(std::string_view(v.name, name.size()), name);
}

// The first active entry from `from` on, MAX_VARS when none. Lookups scan
// the whole table, mostly free entries, so free entries are skipped in blocks.
static inline int next_active(int from) {
  constexpr int BLOCK = 8;
  int i = from;
  while (i < MAX_VARS) {
    const varman* v = &play.var[i];
    if (v[0].active) return i;
    bool block_free = i + BLOCK <= MAX_VARS && !(v[1].active | v[2].active | v[3].active | v[4].active | v[5].active |
                                                 v[6].active | v[7].active);
    i += block_free ? BLOCK : 1;
  }
  return MAX_VARS;
}

namespace {
// The active entries in table order, for range loops.
class active_entries {
 public:
  struct iterator {
    int i;
    int operator*() const { return i; }
    iterator& operator++() {
      i = next_active(i + 1);
      return *this;
    }
    bool operator!=(const iterator& other) const { return i != other.i; }
  };
  iterator begin() const { return {next_active(1)}; }
  iterator end() const { return {MAX_VARS}; }
};
}  // namespace

static int scan_var_exists(std::string_view name, int scope) {
  for (int i : active_entries())
    if (play.var[i].scope == scope && has_name(play.var[i], name)) return i;
  return 0;
}

// The visible variable among `entries` (active ones, in table order). 1.07:
// the first, a global and a local competing by position; 1.08: a local hides
// a global of the same name.
template <typename Entries>
static int visible_among(const Entries& entries, std::string_view name, int scope) {
  const bool local_first = dversion >= 108;
  int global = -1;
  for (int i : entries) {
    const varman& v = play.var[i];
    if ((v.scope != scope && v.scope != 0) || !has_name(v, name)) continue;
    if (v.scope == scope || !local_first) return i;
    if (global < 0) global = i;
  }
  return global;
}

// has_name for a name already case-folded.
static bool has_folded_name(const varman& v, const std::array<unsigned char, VAR_NAME_MAX>& folded, std::size_t size) {
  if (v.name[size] != '\0') return false;
  for (std::size_t k = 0; k < size; k++)
    if (fold_case(v.name[k]) != folded[k]) return false;
  return true;
}

namespace {
// Which question a kept answer answers: the entry of exactly this scope, or
// the visible one under either rule set.
enum lookup_rule : uint8_t { EXACT_SCOPE, FIRST_IN_TABLE, LOCAL_FIRST };

struct kept_lookup {
  unsigned generation = 0;
  int scope = 0;
  int entry = 0;  // 0 when no entry answered
  int entry_scope = 0;
  lookup_rule rule = EXACT_SCOPE;
  uint8_t length = 0;
  std::array<unsigned char, VAR_NAME_MAX> folded{};
};
}  // namespace

// Direct-mapped: a collision only costs the scan that it replaces.
static std::array<kept_lookup, 256> kept_lookups;

// The answer of `scan` for the case-folded name, scope and rule; 0 for none.
template <typename Scan>
static int kept_answer(std::string_view name, int scope, lookup_rule rule, Scan scan) {
  // No stored name is longer, so no entry can answer.
  if (name.size() > VAR_NAME_MAX) return 0;
  std::array<unsigned char, VAR_NAME_MAX> folded;  // its first name.size() bytes
  uint32_t hash = 2166136261u ^ static_cast<uint32_t>(scope) ^ (static_cast<uint32_t>(rule) << 24);
  for (std::size_t k = 0; k < name.size(); k++) {
    folded[k] = fold_case(name[k]);
    hash = (hash ^ folded[k]) * 16777619u;
  }
  kept_lookup& kept = kept_lookups[(hash ^ (hash >> 16)) % kept_lookups.size()];
  if (kept.generation == var_generation && kept.scope == scope && kept.rule == rule && kept.length == name.size() &&
      std::equal(folded.begin(), folded.begin() + name.size(), kept.folded.begin(),
                 [](unsigned char a, unsigned char b) { return a == b; })) {
    if (kept.entry == 0) return 0;
    const varman& v = play.var[kept.entry];
    if (v.active && v.scope == kept.entry_scope && has_folded_name(v, folded, name.size())) return kept.entry;
  }
  const int entry = scan();
  kept.generation = var_generation;
  kept.scope = scope;
  kept.rule = rule;
  kept.length = static_cast<uint8_t>(name.size());
  std::copy(folded.begin(), folded.begin() + name.size(), kept.folded.begin());
  kept.entry = entry;
  kept.entry_scope = entry > 0 ? play.var[entry].scope : 0;
  return entry;
}

int var_exists(std::string_view name, int scope) {
  return kept_answer(name, scope, EXACT_SCOPE, [&] { return scan_var_exists(name, scope); });
}

int search_var_with_this_scope(std::string_view name, int scope) {
  const lookup_rule rule = dversion >= 108 ? LOCAL_FIRST : FIRST_IN_TABLE;
  const int entry =
      kept_answer(name, scope, rule, [&] { return std::max(visible_among(active_entries(), name, scope), 0); });
  return entry > 0 ? entry : -1;
}

namespace {
// Replacing writes decimal values into the text, so a name can come to occur
// only where its first byte or pair is one of those characters.
bool value_character(char c) { return (c >= '0' && c <= '9') || c == '-'; }

// A set of entries of the variable table.
class entry_set {
 public:
  void add(int entry) { words_[entry / 64] |= uint64_t{1} << (entry % 64); }
  void remove(int entry) { words_[entry / 64] &= ~(uint64_t{1} << (entry % 64)); }
  entry_set& operator|=(const entry_set& other) {
    for (std::size_t w = 0; w < words_.size(); w++) words_[w] |= other.words_[w];
    return *this;
  }
  // Calls `visit` for each entry, in table order.
  template <typename Visit>
  void for_each(Visit visit) const {
    for (std::size_t w = 0; w < words_.size(); w++)
      for (uint64_t bits = words_[w]; bits != 0; bits &= bits - 1)
        visit(static_cast<int>(w * 64 + static_cast<unsigned>(std::countr_zero(bits))));
  }

 private:
  std::array<uint64_t, (MAX_VARS + 63) / 64> words_{};
};

// The active entries grouped by what a text must hold for their names to
// occur in it at any time during its replacement, whatever the case: their
// first two bytes, case-folded, as a pair (the pair hashed into a small
// table; a collision only adds an entry that is then not found), or the one
// byte of a one-byte name. Names that are empty or that values written into
// the text could spell are always candidates. Kept for one structure of the
// table.
class candidate_index {
 public:
  void refresh() {
    if (generation_ == var_generation) return;
    generation_ = var_generation;
    for (int n = 0; n < count_; n++) group(kept_[n].group, kept_[n].key).remove(kept_[n].entry);
    count_ = 0;
    for (int i : active_entries()) {
      const char* name = play.var[i].name;
      kept k{i, GROUP_PAIR, 0};
      if (name[0] == '\0' || value_character(name[0]) || value_character(name[1])) {
        k.group = GROUP_ALWAYS;
      } else if (name[1] == '\0') {
        k.group = GROUP_BYTE;
        k.key = fold_case(name[0]);
      } else {
        k.key = pair_hash(fold_case(name[0]), fold_case(name[1]));
      }
      group(k.group, k.key).add(i);
      kept_[count_++] = k;
    }
  }
  // The entries whose names may occur in `text`; a superset.
  entry_set candidates(std::string_view text) const {
    entry_set found = always_;
    for (std::size_t i = 0; i < text.size(); i++) {
      const unsigned char first = fold_case(text[i]);
      found |= by_byte_[first];
      if (i + 1 < text.size()) found |= by_pair_[pair_hash(first, fold_case(text[i + 1]))];
    }
    return found;
  }

 private:
  enum group_kind : uint8_t { GROUP_PAIR, GROUP_BYTE, GROUP_ALWAYS };
  struct kept {
    int entry;
    group_kind group;
    unsigned key;
  };
  static constexpr unsigned PAIR_HASHES = 1024;
  static unsigned pair_hash(unsigned a, unsigned b) { return (a * 31 + b) % PAIR_HASHES; }
  entry_set& group(group_kind kind, unsigned key) {
    if (kind == GROUP_ALWAYS) return always_;
    return kind == GROUP_BYTE ? by_byte_[key] : by_pair_[key];
  }

  unsigned generation_ = 0;
  int count_ = 0;
  std::array<kept, MAX_VARS> kept_{};
  std::array<entry_set, PAIR_HASHES> by_pair_{};
  std::array<entry_set, 256> by_byte_{};
  entry_set always_;
};

candidate_index kept_candidates;

// The entries whose names may occur in the text at any time during its
// replacement, in table order; names equal but for case are all or none in.
struct replace_walk {
  std::string& line;
  int scope;
  int count = 0;
  std::array<int, MAX_VARS> candidates;

  replace_walk(std::string& text, int for_scope) : line(text), scope(for_scope) {
    kept_candidates.refresh();
    kept_candidates.candidates(text).for_each([this](int i) {
      // An entry cleared behind the index is skipped like any free one.
      if (play.var[i].active) candidates[count++] = i;
    });
  }
  std::span<const int> listed() const { return std::span<const int>(candidates.data(), count); }
};
}  // namespace

static void replace_name(std::string& line, const varman& v) {
  char value[16];
  const std::string_view text(value, std::to_chars(value, value + sizeof value, v.var).ptr - value);
  // An expression's word is often the name alone, which needs no scan.
  if (v.name[0] != '\0' && line == v.name) {
    line.assign(text);
    return;
  }
  replace(v.name, text, line);
}

// 1.08 walk: a name containing an earlier-replaced one is replaced first, so
// "&goldbag" is never eaten by "&gold" whatever their table order.
static void var_replace_108(replace_walk& walk, std::size_t from, const char* prefix) {
  for (std::size_t k = from; k < walk.listed().size(); k++) {
    const int i = walk.candidates[k];
    const varman& v = play.var[i];
    if (prefix != nullptr && std::strstr(v.name, prefix) == nullptr) continue;
    if (walk.line.find(v.name) == std::string::npos) continue;
    if (visible_among(walk.listed(), v.name, walk.scope) != i) continue;
    var_replace_108(walk, k + 1, v.name);
    replace_name(walk.line, v);
  }
}

void var_replace(std::string& line, int scope) {
  replace_walk walk(line, scope);
  if (dversion >= 108) {
    var_replace_108(walk, 0, nullptr);
    return;
  }
  for (int i : walk.listed())
    if (play.var[i].scope == 0 || play.var[i].scope == scope) replace_name(line, play.var[i]);
}

void kill_all_vars() {
  std::memset(play.var, 0, sizeof play.var);
  scripting_vars_changed();
}

namespace {
struct engine_binding {
  const char* name;
  int** pointer;
};
}  // namespace

static const std::array<engine_binding, 22> engine_bindings = {{
    {"&life", &plife},
    {"&vision", &pvision},
    {"&result", &presult},
    {"&speed", &pspeed},
    {"&timing", &ptiming},
    {"&lifemax", &plifemax},
    {"&exp", &pexp},
    {"&strength", &pstrength},
    {"&defense", &pdefense},
    {"&gold", &pgold},
    {"&magic", &pmagic},
    {"&level", &plevel},
    {"&player_map", &pplayer_map},
    {"&cur_weapon", &pcur_weapon},
    {"&cur_magic", &pcur_magic},
    {"&last_text", &plast_text},
    {"&magic_level", &pmagic_level},
    {"&update_status", &pupdate_status},
    {"&missile_target", &pmissile_target},
    {"&enemy_sprite", &penemy_sprite},
    {"&magic_cost", &pmagic_cost},
    {"&missle_source", &pmissle_source},
}};

// Where a statistic lives when the table had no room for its variable.
static std::array<int, engine_bindings.size()> engine_dummies;

void attach() {
  for (const engine_binding& b : engine_bindings)
    if (var_exists(b.name, 0) == 0) scripting_make_int(b.name, 0, 0);
  // Each pointer follows the active global of its name: a dead local or a
  // free entry may be reused for another variable later.
  for (std::size_t n = 0; n < engine_bindings.size(); n++) {
    const engine_binding& b = engine_bindings[n];
    if (int i = var_exists(b.name, 0)) {
      *b.pointer = &play.var[i].var;
    } else {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "attach: no room for variable %s: %s", b.name,
                   scripting_error.c_str());
      engine_dummies[n] = 0;
      *b.pointer = &engine_dummies[n];
    }
  }
}

// ---- Callbacks -------------------------------------------------------------------

void scripting_set_clock(uint32_t (*clock)()) { game_clock = clock != nullptr ? clock : game_GetTicks; }

const call_back* scripting_callback(int cb) {
  if (cb < 1 || cb >= MAX_CALLBACKS) return nullptr;
  return &callback[cb];
}

int scripting_add_callback(std::string_view name, int min, int max, int script) {
  for (int k = 1; k < MAX_CALLBACKS; k++) {
    call_back& cb = callback[k];
    if (cb.active) continue;
    cb = call_back{};
    cb.min = min;
    cb.max = max;
    cb.owner = script;
    cb.active = 1;
    name.substr(0, CALLBACK_NAME_MAX).copy(cb.name, CALLBACK_NAME_MAX);
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Callback added to %d.", k);
    return k;
  }
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Couldn't add callback, all out of space");
  return 0;
}

void scripting_process_callbacks() {
  uint32_t now = game_clock();
  for (int k = 1; k < MAX_SCRIPTS; k++) {
    if (!sinfo[k] || !owner_gone(sinfo[k]->sprite)) continue;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Killing script %s, owner sprite %d is dead.", sinfo[k]->name.c_str(),
                 sinfo[k]->sprite);
    scripting_kill_script(k);
  }
  resume_deferred_wakeups();
  for (int k = 1; k < MAX_CALLBACKS; k++) {
    call_back& cb = callback[k];
    if (!cb.active) continue;
    if (cb.owner > 0 && scripting_slot(cb.owner) == nullptr) {
      SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Killed callback %s because script %d is dead.", cb.name, cb.owner);
      cb.active = 0;
    } else if (cb.timer == 0) {
      cb.timer = now + static_cast<uint32_t>(cb.min);
      if (cb.max > 0) cb.timer += static_cast<uint32_t>(std::rand() % cb.max);
    } else if (cb.timer < now) {
      cb.timer = 0;
      int owner = cb.owner;
      if (cb.name[0] == '\0') {
        cb.active = 0;
        scripting_resume_script(owner);
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Called script %d from callback %d.", owner, k);
      } else {
        std::string proc = cb.name;
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Called proc %s from callback %d.", proc.c_str(), k);
        scripting_run_proc(owner, proc.c_str());
      }
    }
  }
  callback_passes++;
}

void scripting_kill_callback(int cb) {
  if (cb >= 0 && cb < MAX_CALLBACKS) callback[cb].active = 0;
}

// The wake-ups of `script`: its callbacks, the text sprites that would
// resume it when they go and what was kept for the next frame.
static void kill_wakeups(int script, const char* callback_message, const char* sprite_message) {
  std::erase_if(next_frame_wakeups, [script](const deferred_wakeup& kept) { return kept.ticket.slot == script; });
  for (int k = 1; k < MAX_CALLBACKS; k++) {
    if (!callback[k].active || callback[k].owner != script) continue;
    callback[k].active = 0;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", callback_message);
  }
  for (int s = 1; s <= last_sprite_created; s++) {
    sp* text = live_sprite(s);
    if (text == nullptr || !text->active || text->brain != 8 || text->say_stop_callback.slot != script) continue;
    text->say_stop_callback = {};
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", sprite_message);
  }
}

void scripting_kill_callbacks(int script) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_kill_callbacks(%d)", script);
  kill_wakeups(script, "killed a returning callback, ha!", "Killed sprites callback command");
}

void kill_returning_stuff(int script) {
  kill_wakeups(script, "🤡 killed a returning callback, ha!", "☠️ Killed sprites callback command");
}

void scripting_kill_callbacks_owned_by_script(int script) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Scripting] scripting_kill_callbacks_owned_by_script(%d)", script);
  for (int k = 1; k < MAX_CALLBACKS; k++) {
    if (callback[k].owner != script) continue;
    callback[k].active = 0;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Kill_all_callbacks just killed %d for script %d", k, script);
  }
}
