// Fixture for script tests: a temporary data root with a base game and a
// Questlet, scripts written from text (plain or compressed), the script
// engines started under one rule set with an injected clock, and test
// built-ins of every call shape that record what they were given.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "fixtures.h"
#include "game_state.h"
#include "harness.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "pluxc.h"
#include "pluxc_bindings.h"
#include "sample_pluxc.h"
#include "scripting.h"

namespace pluxc_test {

namespace fs = std::filesystem;

enum class Where { questlet, base };

// What the test built-ins saw, one text per call ("ii(1,2)").
inline std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

inline uint32_t& clock_now() {
  static uint32_t now = 1000;
  return now;
}
inline uint32_t test_clock() { return clock_now(); }

template <typename F>
pluxc_entry entry(F* f) {
  return reinterpret_cast<pluxc_entry>(f);
}

inline void add_builtin(const char* name, pluxc_entry f, std::initializer_list<int> params,
                        pluxc_parser_state bad = PXCPS_GOTO_NEXTLINE, int bad_result_p = 0, int bad_result = 0) {
  binding b;
  b.funcname = name;
  b.func = f;
  std::copy(params.begin(), params.end(), b.params);
  b.badparams_dcps = bad;
  b.badparams_returnint_p = bad_result_p;
  b.badparams_returnint = bad_result;
  pluxc_bindings_add(b);
}

inline void record(std::string text) { calls().push_back(std::move(text)); }
inline std::string n(int v) { return std::to_string(v); }

// One built-in per call shape; each answers the sum of its integers (or 7).
namespace builtins {
inline void none(int, int*, int* r) {
  record("none()");
  *r = 7;
}
inline void i(int, int*, int* r, int a) {
  record("i(" + n(a) + ")");
  *r = a;
}
inline void s(int, int*, int*, char* a) { record(std::string("s(") + a + ")"); }
inline void ii(int, int*, int* r, int a, int b) {
  record("ii(" + n(a) + "," + n(b) + ")");
  *r = a + b;
}
inline void is(int, int*, int*, int a, char* b) { record("is(" + n(a) + "," + b + ")"); }
inline void si(int, int*, int*, char* a, int b) { record(std::string("si(") + a + "," + n(b) + ")"); }
inline void ss(int, int*, int*, char* a, char* b) { record(std::string("ss(") + a + "," + b + ")"); }
inline void iii(int, int*, int* r, int a, int b, int c) {
  record("iii(" + n(a) + "," + n(b) + "," + n(c) + ")");
  *r = a + b + c;
}
inline void sii(int, int*, int*, char* a, int b, int c) {
  record(std::string("sii(") + a + "," + n(b) + "," + n(c) + ")");
}
inline void iiii(int, int*, int* r, int a, int b, int c, int d) {
  record("iiii(" + n(a) + "," + n(b) + "," + n(c) + "," + n(d) + ")");
  *r = a + b + c + d;
}
inline void iiiii(int, int*, int* r, int a, int b, int c, int d, int e) {
  record("iiiii(" + n(a) + "," + n(b) + "," + n(c) + "," + n(d) + "," + n(e) + ")");
  *r = a + b + c + d + e;
}
inline void iiiiii(int, int*, int* r, int a, int b, int c, int d, int e, int f) {
  record("iiiiii(" + n(a) + "," + n(b) + "," + n(c) + "," + n(d) + "," + n(e) + "," + n(f) + ")");
  *r = a + b + c + d + e + f;
}
// Waits `ms` through a one-time callback, the way the wait built-ins do.
inline void wait(int script, int* yield, int*, int ms) {
  record("wait(" + n(ms) + ")");
  kill_returning_stuff(script);
  scripting_add_callback("", ms, 0, script);
  *yield = 1;
}
// Arms a one-time callback for its caller without waiting for it.
inline void later(int script, int*, int*, int ms) {
  record("later(" + n(ms) + ")");
  scripting_add_callback("", ms, 0, script);
}
inline void kill_me(int script, int*, int*) {
  record("kill_me()");
  scripting_kill_script(script);
}
inline void kill_all(int, int*, int*) {
  record("kill_all()");
  scripting_kill_all_scripts_for_real();
}
// Kills its caller and loads another script, which takes the same slot.
inline void reload(int script, int*, int*, char* name) {
  record(std::string("reload(") + name + ")");
  scripting_kill_script(script);
  scripting_load_script(name, 0, 0);
}
inline void run(int script, int*, int*, char* proc) {
  record(std::string("run(") + proc + ")");
  scripting_run_proc(script, proc);
}
inline void bad_yield(int, int* yield, int*) { *yield = 5; }
}  // namespace builtins

inline void register_test_builtins() {
  using namespace builtins;
  add_builtin("none", entry(none), {-1});
  add_builtin("i", entry(i), {1});
  add_builtin("s", entry(s), {2});
  add_builtin("ii", entry(ii), {1, 1}, PXCPS_GOTO_NEXTLINE, 1, -1);
  add_builtin("is", entry(is), {1, 2});
  add_builtin("si", entry(si), {2, 1});
  add_builtin("ss", entry(ss), {2, 2});
  add_builtin("iii", entry(iii), {1, 1, 1}, PXCPS_GOTO_NEXTLINE, 1, 0);
  add_builtin("sii", entry(sii), {2, 1, 1}, PXCPS_YIELD);
  add_builtin("iiii", entry(iiii), {1, 1, 1, 1});
  add_builtin("iiiii", entry(iiiii), {1, 1, 1, 1, 1});
  add_builtin("iiiiii", entry(iiiiii), {1, 1, 1, 1, 1, 1});
  add_builtin("wait", entry(wait), {1});
  add_builtin("later", entry(later), {1});
  add_builtin("kill_me", entry(kill_me), {-1});
  add_builtin("kill_all", entry(kill_all), {-1});
  add_builtin("reload", entry(reload), {2});
  add_builtin("run", entry(run), {2});
  add_builtin("bad_yield", entry(bad_yield), {-1});
}

// A data root with a base game and a Questlet "quest", the engines started.
class PluxcWorld {
 public:
  explicit PluxcWorld(int version = 108, bool lua = false, bool pluxc = true) {
    base_ = harness::make_data_root(dir_.path());
    quest_ = dir_ / "quest";
    fs::create_directories(quest_ / "story");
    fs::create_directories(base_ / "story");
    if (!paths_init(nullptr, dir_.str().c_str(), quest_.string().c_str())) ADD_FAILURE() << "paths_init failed";
    dversion = version;
    pluxlua_enabled = lua ? 1 : 0;
    pluxc_enabled = pluxc ? 1 : 0;
    std::memset(&play, 0, sizeof play);
    live_sprites_manager_init();
    clock_now() = 1000;
    scripting_set_clock(test_clock);
    scripting_init();
    // The interpreter is driven by the recording built-ins alone: the engine's
    // table is emptied first, since some of them share a name with it.
    if (pluxc) {
      pluxc_quit();
      register_test_builtins();
    }
    calls().clear();
  }
  ~PluxcWorld() {
    scripting_kill_all_scripts_for_real();
    scripting_quit();
    scripting_set_clock(nullptr);
    paths_quit();
  }
  PluxcWorld(const PluxcWorld&) = delete;
  PluxcWorld& operator=(const PluxcWorld&) = delete;

  fs::path story(Where where) const { return (where == Where::questlet ? quest_ : base_) / "story"; }

  // Writes script `name` as "name.c", or compressed as "name.d".
  fs::path write(const std::string& name, std::string_view text, Where where = Where::questlet,
                 bool compressed = false) const {
    return fixtures::write_script(story(where) / name, text, compressed);
  }

  // Writes `text` as script `name`, loads it and runs its "main".
  int run(const std::string& name, std::string_view text, int sprite = 0) {
    write(name, text);
    int slot = scripting_load_script(name, sprite, 0);
    EXPECT_NE(slot, 0) << "script " << name << " did not load";
    scripting_run_proc(slot, "main");
    return slot;
  }

  const fs::path& root() const { return dir_.path(); }
  const fs::path& quest() const { return quest_; }
  const fs::path& base() const { return base_; }

 private:
  harness::TempDir dir_;
  fs::path base_;
  fs::path quest_;
};

// The value of the global `name`; INT_MIN when there is none.
inline int global(std::string_view name) {
  int i = var_exists(name, 0);
  return i ? play.var[i].var : INT_MIN;
}

inline int local(std::string_view name, int script) {
  int i = var_exists(name, script);
  return i ? play.var[i].var : INT_MIN;
}

}  // namespace pluxc_test
