// Sequence loading cost against its floor: a 50-frame "dir.ff" load against
// decoding the same 50 BMPs from memory, 50 loose frames against SDL_LoadBMP
// of the same paths, the start-up pass over a 3000-line "plux.ini" against
// reading its lines with fgets, and the per-sprite check_seq_status of a
// loaded sequence against an out-of-line read of one table entry.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app.h"
#include "bench_ratio.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "harness.h"
#include "paths.h"
#include "pluxini.h"
#include "sample_frames.h"

namespace {

constexpr int FRAMES = 50;
constexpr int INI_LINES = 3000;
// Separate numbers keep the archive and loose loads from overwriting each other's sequence. The
// lines of "plux.ini" use 1 to 999 and so name both of these too.
constexpr int ARCHIVE_SEQ = 10;
constexpr int LOOSE_SEQ = 20;

struct World {
  harness::TempDir root;
  harness::fs::path base;
  std::vector<sample::ArchiveMember> members;
  std::vector<std::string> loose_paths;

  World() {
    base = harness::make_data_root(root.path());
    std::vector<int> numbers;
    for (int n = 1; n <= FRAMES; n++) numbers.push_back(n);
    // The same frame numbers go into the archive and into loose files, so both loads should end
    // with FRAMES frames.
    members = sample::archive_frames("w", numbers);
    sample::write_bytes(base / "graphics" / "pak" / "dir.ff", sample::dir_ff_bytes(members));
    sample::write_loose_frames(base / "graphics" / "loose", "w", numbers);
    for (int n : numbers) loose_paths.push_back((base / "graphics" / "loose" / sample::frame_file_name("w", n, ".bmp")).string());
    std::string ini;
    for (int i = 1; i <= INI_LINES; i++)
      ini += "LOAD_SEQUENCE graphics\\loose\\w " + std::to_string(i % 999 + 1) + " 75 0 0 -14 -9 14 9\n";
    // The last file written before the directories are aged below; creating one afterwards would
    // give its directory a fresh time again.
    harness::write_file(base / "plux.ini", ini);
    // Game data is old: directories changed a moment ago make the path
    // lookup re-read their listings on every miss.
    for (const auto& entry : harness::fs::recursive_directory_iterator(root.path()))
      if (entry.is_directory())
        harness::fs::last_write_time(entry.path(), harness::fs::file_time_type::clock::now() - std::chrono::hours(1));

    // SDL reads the driver name when video starts, so it has to be set before gfx_init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
    if (!paths_init("bench", root.str().c_str(), nullptr)) std::abort();
    truecolor = 0;
    if (gfx_init(true, true, "Tiles/Splash.bmp") != 0) std::abort();
    // Done once for the whole run, so every load_batch pass of BM_StartUpPass works on this one
    // set-up; main() ends it.
    pluxini_init(1000);
  }
};

World& world() {
  static World instance;
  return instance;
}

// Does not call world() itself: the files and graphics exist because main() builds them first. The
// length check after the loop reports an error if the frames did not load, since a load that finds
// nothing could pass for a fast one.
void BM_ArchiveLoad(benchmark::State& state) {
  for (auto _ : state) load_sprites("graphics\\pak\\w", ARCHIVE_SEQ, 75, 0, 0, {}, 4);
  if (seq[ARCHIVE_SEQ].len != FRAMES) state.SkipWithError("archive frames missing");
}

void BM_DecodeMembers(benchmark::State& state) {
  for (auto _ : state)
    for (const sample::ArchiveMember& m : world().members) {
      // The stream reads straight from the member's bytes, which World keeps. The 1 passed to
      // SDL_LoadBMP_RW closes the stream after decoding, so only the surface is left to free.
      SDL_RWops* in = SDL_RWFromConstMem(m.bytes.data(), static_cast<int>(m.bytes.size()));
      SDL_FreeSurface(SDL_LoadBMP_RW(in, 1));
    }
}

void BM_LooseLoad(benchmark::State& state) {
  for (auto _ : state) load_sprites("graphics\\loose\\w", LOOSE_SEQ, 75, 0, 0, {}, 4);
  if (seq[LOOSE_SEQ].len != FRAMES) state.SkipWithError("loose frames missing");
}

// The paths are stored exactly as written to disk, so this floor contains opening and decoding but
// no path lookup.
void BM_LoadBmpFiles(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& path : world().loose_paths) SDL_FreeSurface(SDL_LoadBMP(path.c_str()));
}

void BM_StartUpPass(benchmark::State& state) {
  for (auto _ : state) load_batch(false);
}

void BM_ReadLines(benchmark::State& state) {
  std::string path = (world().base / "plux.ini").string();
  for (auto _ : state) {
    FILE* in = std::fopen(path.c_str(), "rb");
    // The longest generated line is 54 characters with its line end, so each fgets returns one
    // whole line.
    char line[255];
    while (std::fgets(line, sizeof line, in) != nullptr) benchmark::DoNotOptimize(line[0]);
    std::fclose(in);
  }
}

void BM_CheckSeqStatus(benchmark::State& state) {
  // Loaded again here because the start-up pass, registered earlier, also names this sequence, and
  // because a filter may run this benchmark alone.
  load_sprites("graphics\\pak\\w", ARCHIVE_SEQ, 75, 0, 0, {}, 4);
  seq[ARCHIVE_SEQ].is_active = 1;
  int seq_no = ARCHIVE_SEQ;
  for (auto _ : state) {
    // Makes the compiler assume seq_no may have changed, so the check cannot be specialised for a
    // constant or moved out of the loop.
    benchmark::DoNotOptimize(seq_no);
    check_seq_status(seq_no);
  }
}

// Kept out of line so that the baseline pays for a function call, as a check through a real call
// does.
[[gnu::noinline]] int read_frame_entry(int seq_no) { return seq[seq_no].frame[1]; }

void BM_ReadTableEntry(benchmark::State& state) {
  int seq_no = ARCHIVE_SEQ;
  for (auto _ : state) {
    benchmark::DoNotOptimize(seq_no);
    benchmark::DoNotOptimize(read_frame_entry(seq_no));
  }
}

BENCHMARK(BM_ArchiveLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeMembers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LooseLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBmpFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckSeqStatus);
BENCHMARK(BM_ReadTableEntry);

}  // namespace

int main(int argc, char** argv) {
  world();
  int status = bench_ratio::run(argc, argv,
                                {{"BM_ArchiveLoad", "BM_DecodeMembers", 1.3},
                                 {"BM_LooseLoad", "BM_LoadBmpFiles", 1.5},
                                 {"BM_StartUpPass", "BM_ReadLines", 3},
                                 {"BM_CheckSeqStatus", "BM_ReadTableEntry", 3}});
  // Shut down in the reverse order of World's set-up. The static World, and with it the temporary
  // directory, is destroyed only after main() returns.
  pluxini_quit();
  gfx_quit();
  paths_quit();
  return status;
}
