// Writes the seed corpus of every fuzz target, one folder per target: the
// sample game's own files, small pictures and archives drawn by the sample
// writers, a save game and settings built from their layouts, and pictures
// that declare far more pixels than they hold.
// Usage: make_fuzz_seeds OUT_DIR SAMPLE_BIN_DIR SHARE_DIR
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "debug.h"
#include "io_util.h"
#include "sample_frames.h"
#include "sample_pluxc.h"
#include "savegame.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The BMP header field that holds the picture's height.
constexpr std::size_t BMP_HEIGHT_OFFSET = 22;

// The temporary picture lives until the end of the full expression, so the raw pointer from
// `get()` stays valid while the bytes are built.
Bytes indexed_bmp(int w, int h) { return sample::bmp_bytes(sample::indexed_frame_picture(w, h, 1).get()); }

Bytes truecolour_bmp(int w, int h) { return sample::bmp_bytes(sample::frame_picture({w, h}, 1).get()); }

// A file that can't be opened gives an empty vector, not an error.
Bytes file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture goes through a file because the writer takes a path. The folder of `scratch` must
// already exist, and the file is removed once read so it never stays behind among the seeds.
Bytes png(const fs::path& scratch, int w, int h) {
  sample::write_png(scratch, sample::frame_picture({w, h}, 1).get());
  Bytes bytes = file_bytes(scratch);
  fs::remove(scratch);
  return bytes;
}

// A picture that holds `h` rows but declares `declared` of them.
Bytes tall_bmp(int w, int h, int declared) {
  Bytes bytes = indexed_bmp(w, h);
  // Only the height field changes; the pixel data and the other header fields still describe `h`
  // rows.
  put_lsb_int(bytes, BMP_HEIGHT_OFFSET, declared);
  return bytes;
}

// Copies no terminating zero, so callers rely on a zero-filled buffer, and `offset` plus the
// text's length must lie inside it.
void put_text(Bytes& bytes, std::size_t offset, std::string_view text) {
  std::memcpy(bytes.data() + offset, text.data(), text.size());
}

// A save at the start of the sample game: the player on square 1 with full
// life, the sample game's map files named.
Bytes save_game() {
  // Zero fill ends every text written below and leaves each field not set here at 0.
  Bytes bytes(SAVEGAME_FILE_SIZE, 0);
  put_lsb_int(bytes, 0, 108);
  put_text(bytes, 4, "Seed save");
  put_lsb_int(bytes, 200, 5);
  put_lsb_int(bytes, 204, 320);
  put_lsb_int(bytes, 208, 200);
  put_lsb_int(bytes, 216, 100);
  put_lsb_int(bytes, 224, 2);
  struct Variable {
    const char* name;
    int value;
  };
  constexpr std::size_t VARIABLES = 311548;
  constexpr std::size_t VARIABLE_SIZE = 32;
  const Variable variables[] = {{"&player_map", 1}, {"&life", 10}, {"&lifemax", 10}, {"&cur_weapon", 0}};
  for (std::size_t i = 0; i < std::size(variables); i++) {
    // An entry holds its value at byte 0, its name from byte 4 and a 1 at byte 28. For i = 1,
    // "&life" starts at 311548 + 32 = 311580, with its name at 311584 and the 1 at 311608.
    const std::size_t entry = VARIABLES + i * VARIABLE_SIZE;
    put_lsb_int(bytes, entry, variables[i].value);
    put_text(bytes, entry + 4, variables[i].name);
    bytes[entry + 28] = 1;
  }
  put_text(bytes, 320048, "map.dat");
  put_text(bytes, 320098, "plux.dat");
  return bytes;
}

class Corpus {
 public:
  explicit Corpus(fs::path out) : out_(std::move(out)) {}
  void add(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(out_ / target);
    sample::write_bytes(out_ / target / name, bytes);
  }
  void copy(const std::string& target, const fs::path& file) {
    add(target, file.filename().string(), file_bytes(file));
  }
  const fs::path& out() const { return out_; }

 private:
  fs::path out_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: %s OUT_DIR SAMPLE_BIN_DIR SHARE_DIR\n", argv[0]);
    return 2;
  }
  const fs::path bin = argv[2];
  const fs::path game = bin / "plux";
  // Empties the output folder so no seed of an earlier run remains. The sample and share folders
  // are read afterwards, so they must not lie inside it.
  fs::remove_all(argv[1]);
  Corpus corpus(argv[1]);

  corpus.copy("fuzz_plux_ini", game / "plux.ini");
  corpus.copy("fuzz_map_index", game / "plux.dat");
  corpus.copy("fuzz_map_screen", game / "map.dat");
  corpus.copy("fuzz_hardness", game / "hard.dat");
  corpus.copy("fuzz_config", fs::path(argv[3]) / "quodl.ini");

  // 36 x 65,536,060 declared in 3 KB; 22 x 838,860,828 in an 8.8 KB archive.
  const Bytes tall_frame = tall_bmp(36, 56, 65'536'060);
  // Both heights fit a signed 32-bit field, but the pixel counts don't: 36 x 65,536,060 is
  // 2,359,298,160, above the signed limit, and 22 x 838,860,828 is 18,454,938,216, above the
  // unsigned one too.
  const Bytes tall_member = tall_bmp(22, 320, 838'860'828);
  for (const char* target : {"fuzz_frame_picture", "fuzz_fullscreen_picture"}) {
    corpus.add(target, "indexed.bmp", indexed_bmp(20, 30));
    corpus.add(target, "truecolour.bmp", truecolour_bmp(20, 30));
    // `png` runs before this `add` does, so the scratch file relies on earlier adds having created
    // the output folder.
    corpus.add(target, "frame.png", png(corpus.out() / "scratch.png", 20, 30));
    corpus.add(target, "tall.bmp", tall_frame);
  }
  corpus.add("fuzz_frame_archive", "frames.ff", sample::dir_ff_bytes(sample::archive_frames("f", {1, 2, 3}, 20, 30)));
  // The member is named "f01.bmp" because the target loads frames of prefix "f".
  corpus.add("fuzz_frame_archive", "tall.ff", sample::dir_ff_bytes({{"f01.bmp", tall_member}}));
  for (const auto& entry : fs::recursive_directory_iterator(game / "graphics"))
    if (entry.path().filename() == "dir.ff") corpus.add("fuzz_frame_archive", "sample.ff", file_bytes(entry.path()));

  const Bytes save = save_game();
  corpus.add("fuzz_savegame", "start.dat", save);
  // The first 1024 bytes keep the leading fields but end long before the variables at 311548 and
  // the map names.
  corpus.add("fuzz_savegame", "cut.dat", Bytes(save.begin(), save.begin() + 1024));

  const Bytes settings = debug_settings_image(debugsettings{});
  corpus.add("fuzz_settings", "defaults.plux", settings);
  corpus.add("fuzz_settings", "cut.plux", Bytes(settings.begin(), settings.begin() + 10));

  for (const auto& entry : fs::directory_iterator(game / "story")) {
    const fs::path& file = entry.path();
    if (file.extension() == ".d") corpus.copy("fuzz_pluxc_compressed", file);
    // A ".d" file has been copied by now and stops here; a ".c" file goes on to give a plain seed
    // and a packed one.
    if (file.extension() != ".c") continue;
    corpus.copy("fuzz_pluxc_source", file);
    const Bytes text = file_bytes(file);
    // When the compressor returns no result, the script gets no packed seed.
    if (auto packed =
            sample::byte_pair_compress(std::string_view(reinterpret_cast<const char*>(text.data()), text.size())))
      corpus.add("fuzz_pluxc_compressed", file.stem().string() + ".d", *packed);
  }
  for (const auto& entry : fs::directory_iterator(bin / "demolet" / "story"))
    if (entry.path().extension() == ".lua") corpus.copy("fuzz_lua_chunk", entry.path());
  return 0;
}
