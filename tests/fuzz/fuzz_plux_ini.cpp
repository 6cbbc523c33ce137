// "plux.ini": read with the start-up rules (corrections queued, then applied),
// declared sequences loaded on demand, then each line again with the
// run-time rules. Every table the lines fill is emptied before the next input.
#include <string>

#include "fuzz_world.h"
#include "gfx_sprites.h"
#include "pluxini.h"

namespace {

// A few of each are enough to reach every rule; all of them would spend the
// run loading the sample game's frames.
constexpr int LAZY_LOADS = 16;
constexpr int RUN_TIME_LINES = 32;
constexpr int CORRECTIONS = 1000;

void reset_tables() {
  sprites_unload();
  sprites_init();
  pluxini_quit();
  pluxini_init(CORRECTIONS);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_world(fuzz::Graphics::on);
  static const bool started = (reset_tables(), true);
  (void)started;
  fuzz::write_input("plux.ini", fuzz::input(data, size));
  load_batch(false);
  int loads = 0;
  for (int seq_no = 1; seq_no < GFX_MAX_SEQUENCES && loads < LAZY_LOADS; seq_no++) {
    if (!seq[seq_no].is_active) continue;
    check_seq_status(seq_no);
    loads++;
  }
  std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (int line = 0; line < RUN_TIME_LINES && start < text.size(); line++) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    figure_out(text.substr(start, end - start).c_str());
    start = end + 1;
  }
  reset_tables();
  return 0;
}
