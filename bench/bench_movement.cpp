// Cost of the movement and hit rules against their floors in the same run:
// the legality check of a free 50-step trail against 50 plain hardness
// reads, one hit scan over 2,999 sprites against computing their hard boxes
// alone, and turning, stepping and checking 2,999 wandering sprites against
// their stepping alone.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "bench_ratio.h"
#include "brain.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx_sprites.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"

// The large program's capacity; the table is sized here.
extern const int MAX_LIVE_SPRITES = 3000;

namespace {

constexpr int WALK_BASE = 70;
constexpr int BOX_SEQUENCE = 60;
constexpr int TRAIL = 50;

// Every slot holds a walker with a 20 x 20 hard box, spread over the
// playfield; the attacker (slot 1) stands where it hits nobody.
void fill_table() {
  spr = std::vector<sp>(std::size_t(MAX_LIVE_SPRITES));
  live_sprites_manager_init();
  seq[BOX_SEQUENCE].is_active = 1;
  seq[BOX_SEQUENCE].frame[1] = BOX_SEQUENCE;
  k[BOX_SEQUENCE].hardbox = {-10, -10, 10, 10};
  for (int d = 1; d <= 9; d++) seq[WALK_BASE + d].is_active = 1;
  for (int i = 1; i < MAX_LIVE_SPRITES; i++) {
    add_sprite(40 + (i * 37) % 560, 20 + (i * 53) % 360, i == 1 ? 1 : 0, BOX_SEQUENCE, 1);
    spr[i].base_walk = WALK_BASE;
    spr[i].speed = 1;
    spr[i].dir = 1 + (i % 4) * 2;  // 1, 3, 5, 7: diagonals and the no-direction 5
    spr[i].hitpoints = 10;
  }
  spr[1].x = -5000;
  spr[1].y = -5000;
  spr[1].strength = 10;
  spr[1].dir = 6;
  base_timing = 8;
}

void free_trail(int h) {
  sp& s = spr[h];
  s.moveman = TRAIL;
  for (int i = 0; i <= TRAIL; i++) {
    s.lpx[i] = 100 + i;
    s.lpy[i] = 100 + i / 2;
  }
}

void BM_LegalityFreeTrail(benchmark::State& state) {
  fill_table();
  for (auto _ : state) {
    free_trail(2);
    benchmark::DoNotOptimize(check_if_move_is_legal(2));
  }
}

void BM_PlainHardnessReads(benchmark::State& state) {
  fill_table();
  free_trail(2);
  for (auto _ : state) {
    int sum = 0;
    for (int i = 1; i <= TRAIL; i++) sum += get_hard(spr[2].lpx[i] - playl, spr[2].lpy[i], screenlock);
    benchmark::DoNotOptimize(sum);
  }
}

void BM_HitScan(benchmark::State& state) {
  fill_table();
  for (auto _ : state) run_through_tag_list(1, 0);
}

void BM_HardBoxesAlone(benchmark::State& state) {
  fill_table();
  for (auto _ : state) {
    long long sum = 0;
    for (int i = 1; i <= last_sprite_created; i++) sum += brain_placed_hard_box(i).left;
    benchmark::DoNotOptimize(sum);
  }
}

void start_frame(int h) {
  sp& s = spr[h];
  s.moveman = 0;
  s.lpx[0] = s.x;
  s.lpy[0] = s.y;
}

void BM_WanderTurnStepCheck(benchmark::State& state) {
  fill_table();
  for (auto _ : state) {
    for (int h = 2; h < MAX_LIVE_SPRITES; h++) {
      start_frame(h);
      changedir(spr[h].dir, h, spr[h].base_walk);
      automove(h);
      benchmark::DoNotOptimize(check_if_move_is_legal(h));
      spr[h].x = spr[h].lpx[0];
      spr[h].y = spr[h].lpy[0];
    }
  }
}

void BM_WanderStepAlone(benchmark::State& state) {
  fill_table();
  for (int h = 2; h < MAX_LIVE_SPRITES; h++) changedir(spr[h].dir, h, spr[h].base_walk);
  for (auto _ : state) {
    for (int h = 2; h < MAX_LIVE_SPRITES; h++) {
      start_frame(h);
      automove(h);
      spr[h].x = spr[h].lpx[0];
      spr[h].y = spr[h].lpy[0];
    }
  }
}

BENCHMARK(BM_LegalityFreeTrail);
BENCHMARK(BM_PlainHardnessReads);
BENCHMARK(BM_HitScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HardBoxesAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WanderTurnStepCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WanderStepAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
  return bench_ratio::run(argc, argv,
                          {{"BM_LegalityFreeTrail", "BM_PlainHardnessReads", 3},
                           {"BM_HitScan", "BM_HardBoxesAlone", 4},
                           {"BM_WanderTurnStepCheck", "BM_WanderStepAlone", 4}});
}
