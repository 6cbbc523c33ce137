// PluxC costs against their floors: a 10,000-pass loop (increment, compare,
// goto to a label near the top of a 200-line script, 30 variables) per
// executed statement against read_next_line per line of the same lines (the
// same loop in Lua 5.4 is printed for information); decoding a 64 KB ".d"
// against reading its text line by line; a 1.08 name replacement in a
// 60-character text with 249 variables against testing the names' presence.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "game_state.h"
#include "harness.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "pluxc.h"
#include "sample_pluxc.h"
#include "scripting.h"

namespace {

// Must agree with the literal 10000 in LOOP_HEAD and in the Lua chunk, since BM_LoopLineReads
// derives its line count from it.
constexpr int LOOP_PASSES = 10000;
constexpr int STATEMENTS_PER_PASS = 3;  // increment, if, goto
constexpr int LINES_PER_PASS = 5;       // the goto reads "void main()" and the label again
constexpr int SCRIPT_LINES = 200;
constexpr int LOOP_VARIABLES = 30;
constexpr std::size_t DECODE_BYTES = 64 * 1024;

// The 10,000th increment makes the test fail, so the goto is passed over and the return ends the
// script before the filler lines that World appends.
const char* const LOOP_HEAD =
    "void main()\n"
    "loop:\n"
    "&i += 1;\n"
    "if (&i < 10000)\n"
    "goto loop;\n"
    "return;\n";

struct World {
  harness::TempDir root;
  int loop_slot = 0;
  int text_slot = 0;
  std::vector<uint8_t> packed;
  std::string replace_text = "You hold &gold gold, &life of &lifemax at level &level now.";

  World() {
    harness::fs::path base = harness::make_data_root(root.path());
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
    if (!paths_init("bench", root.str().c_str(), nullptr)) std::abort();
    // The sprite table and the script engine are set up before any script is loaded below.
    live_sprites_manager_init();
    scripting_init();

    std::string loop = LOOP_HEAD;
    // LOOP_HEAD is 6 lines, so counting from 6 brings the script to SCRIPT_LINES. The filler
    // stands after the return and is not executed: k = 6 gives "&v6 = 6;", k = 30 wraps to "&v0 =
    // 30;".
    for (int k = 6; k < SCRIPT_LINES; k++)
      loop += "&v" + std::to_string(k % LOOP_VARIABLES) + " = " + std::to_string(k) + ";\n";
    harness::write_file(base / "story" / "loop.c", loop);
    loop_slot = scripting_load_script("loop", 0, 0);

    std::string text;
    // Stops at the first line that reaches DECODE_BYTES, so the text ends on a whole line and may
    // run slightly over 64 KB.
    for (int k = 0; text.size() < DECODE_BYTES; k++)
      text += "  say_stop(\"`4The guard nods at you, number " + std::to_string(k) + ".\", &current_sprite);\n";
    // The same text is packed here and written as a plain script below, so BM_DecodePacked and
    // BM_ReadTextLines work on equal content.
    packed = *sample::byte_pair_compress(text);
    harness::write_file(base / "story" / "text.c", text);
    text_slot = scripting_load_script("text", 0, 0);
    if (loop_slot == 0 || text_slot == 0) std::abort();
  }
};

World& world() {
  static World instance;
  return instance;
}

// Makes count variables in all: &i and &v1 to &v(count - 1). The old ones go first so that &i is 0
// again; left at 10000, the next run would step to 10001, fail the test and finish after a single
// pass.
void reset_variables(int count) {
  kill_all_vars();
  scripting_make_int("&i", 0, 0);
  for (int k = 1; k < count; k++) scripting_make_int("&v" + std::to_string(k), k, 0);
}

void BM_LoopStatements(benchmark::State& state) {
  for (auto _ : state) {
    // The variables have to be rebuilt for every run, but only the script's execution is to be
    // timed.
    state.PauseTiming();
    reset_variables(LOOP_VARIABLES);
    state.ResumeTiming();
    scripting_run_proc(world().loop_slot, "main");
  }
}

void BM_LoopLineReads(benchmark::State& state) {
  refinfo* r = pluxc_refinfo(world().loop_slot);
  // 30,000 reads, one for each statement BM_LoopStatements executes, so the ratio of the two times
  // is the cost per statement over the cost per line.
  const int reads = LOOP_PASSES * STATEMENTS_PER_PASS;
  for (auto _ : state) {
    for (int done = 0; done < reads;) {
      // Back to the top after every five lines, so the reads stay on the lines the loop itself
      // passes through: 30,000 reads take 6,000 rewinds.
      r->current = 0;
      for (int k = 0; k < LINES_PER_PASS && done < reads; k++, done++)
        benchmark::DoNotOptimize(read_next_line(world().loop_slot));
    }
  }
}

void BM_LoopLua(benchmark::State& state) {
  lua_State* lua = luaL_newstate();
  const char* chunk = "local i = 0\n::loop::\ni = i + 1\nif i < 10000 then goto loop end\nreturn i\n";
  for (auto _ : state) {
    // Compiles the chunk as well as running it, so each iteration includes the compile time. The
    // chunk uses no library function, so none is opened.
    if (luaL_dostring(lua, chunk) != LUA_OK) std::abort();
    // Removes the returned i; otherwise the Lua stack would grow by one value per iteration.
    lua_pop(lua, 1);
  }
  lua_close(lua);
}

void BM_DecodePacked(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(byte_pair_decompress(world().packed));
}

void BM_ReadTextLines(benchmark::State& state) {
  refinfo* r = pluxc_refinfo(world().text_slot);
  for (auto _ : state) {
    // The previous iteration left the script at its end, so without this rewind only the first one
    // would read anything.
    r->current = 0;
    while (std::optional<std::string> line = read_next_line(world().text_slot)) benchmark::DoNotOptimize(line);
  }
}

// Shared by the replacement and its baseline so that both see the same table. The added names
// count from 23 up to MAX_VARS - 1, which leaves room beside them for what attach() makes.
void fill_replace_table() {
  kill_all_vars();
  attach();
  for (int k = 23; k < MAX_VARS; k++) scripting_make_int("&var_" + std::to_string(k), k, 0);
}

void BM_Replace108(benchmark::State& state) {
  fill_replace_table();
  for (auto _ : state) {
    // var_replace edits its argument, so each iteration needs a fresh copy. BM_PresenceTest makes
    // the same copy, which keeps that cost on both sides of the ratio.
    std::string text = world().replace_text;
    var_replace(text, 1);
    benchmark::DoNotOptimize(text);
  }
}

void BM_PresenceTest(benchmark::State& state) {
  fill_replace_table();
  for (auto _ : state) {
    std::string text = world().replace_text;
    int found = 0;
    // One full search per variable name, adding 1 for a name that occurs and 0 otherwise; the sum
    // is only there to keep the searches from being optimised away.
    for (int i = 1; i < MAX_VARS; i++) found += text.find(play.var[i].name) != std::string::npos;
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(text);
  }
}

BENCHMARK(BM_LoopStatements)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopLineReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopLua)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodePacked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTextLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Replace108)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PresenceTest)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  world();
  return bench_ratio::run(argc, argv,
                          {{"BM_LoopStatements", "BM_LoopLineReads", 6},
                           // For information: Lua compiles its loop, so no
                          // bound is asked of this ratio beyond a sane one.
                          {"BM_LoopStatements", "BM_LoopLua", 1000},
                           {"BM_DecodePacked", "BM_ReadTextLines", 2},
                           {"BM_Replace108", "BM_PresenceTest", 3}});
}
