// Cost of the live sprite table's per-frame work against plain passes over
// the same records: one animation step of every sprite of a full table (300
// and 3000 entries) against a loop reading the fields the step reads (record
// and sequence table), and
// removing all non-live sprites of 3000 against one linear pass.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "gfx_sprites.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"

// The large program's capacity; each measurement sizes the table itself.
extern const int MAX_LIVE_SPRITES = 3000;

namespace {

constexpr int LOOP_SEQUENCE = 40;

// Every slot active, animating a looping sequence whose frames last 1 ms, so
// each step advances a frame (the costliest path).
void full_table(int size) {
  spr = std::vector<sp>(std::size_t(size));
  live_sprites_manager_init();
  seq[LOOP_SEQUENCE] = sequence{};
  for (int f = 1; f <= 4; f++) {
    seq[LOOP_SEQUENCE].frame[f] = int16_t(f);
    seq[LOOP_SEQUENCE].delay[f] = 1;
  }
  seq[LOOP_SEQUENCE].frame[5] = -1;
  seq[LOOP_SEQUENCE].len = 4;
  for (int i = 1; i < size; i++) {
    add_sprite(i, i, 0, LOOP_SEQUENCE, 1);
    spr[i].seq = LOOP_SEQUENCE;
  }
}

void animate(benchmark::State& state, int size) {
  full_table(size);
  Uint32 now = 1000;
  for (auto _ : state) {
    now += 2;
    for (int h = 1; h < size; h++) {
      bool hit = false;
      live_sprite_animate(h, now, &hit);
      benchmark::DoNotOptimize(hit);
    }
  }
}

void read_fields(benchmark::State& state, int size) {
  full_table(size);
  for (auto _ : state) {
    long sum = 0;
    for (int h = 1; h < size; h++) {
      const sp& s = spr[h];
      // The step reads the record and the next frame's picture and delay.
      const int next = s.frame + 1 < GFX_TIMED_ENTRIES ? s.frame + 1 : 1;
      sum += s.seq + s.frame + long(s.delay) + s.reverse + s.picfreeze + s.frame_delay + s.pseq + s.pframe +
             seq[s.seq].frame[next] + seq[s.seq].delay[next] + seq[s.seq].special[next];
    }
    benchmark::DoNotOptimize(sum);
  }
}

constexpr int LARGE = 3000;

void refill() {
  for (int i = 1; i < LARGE; i++) spr[i].active = true;
  spr[LARGE / 2].live = 1;
  last_sprite_created = LARGE - 1;
}

// Times `pass` over a table refilled (untimed) before each run.
template <class Pass>
void after_refill(benchmark::State& state, Pass pass) {
  full_table(LARGE);
  for (auto _ : state) {
    state.PauseTiming();
    refill();
    state.ResumeTiming();
    pass();
  }
}

void kill_nonlive(benchmark::State& state) { after_refill(state, lsm_kill_all_nonlive_sprites); }

void linear_pass(benchmark::State& state) {
  after_refill(state, [] {
    int live = 0;
    for (int i = 1; i < LARGE; i++) live += spr[i].active && spr[i].live != 0;
    benchmark::DoNotOptimize(live);
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_Animate300", animate, 300);
  benchmark::RegisterBenchmark("BM_ReadFields300", read_fields, 300);
  benchmark::RegisterBenchmark("BM_Animate3000", animate, 3000);
  benchmark::RegisterBenchmark("BM_ReadFields3000", read_fields, 3000);
  benchmark::RegisterBenchmark("BM_KillAllNonlive3000", kill_nonlive);
  benchmark::RegisterBenchmark("BM_LinearPass3000", linear_pass);
  return bench_ratio::run(argc, argv,
                          {{"BM_Animate300", "BM_ReadFields300", 3},
                           {"BM_Animate3000", "BM_ReadFields3000", 3},
                           {"BM_KillAllNonlive3000", "BM_LinearPass3000", 3}});
}
