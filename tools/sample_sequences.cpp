// The sample game's sequences: one table of declarations from which both the
// frame files and the "plux.ini" lines are made, so the two cannot disagree.
// Never writes world files or scripts.
#include "sample_sequences.h"

#include <algorithm>
#include <map>
#include <span>

#include "sample_art.h"
#include "sample_frames.h"

namespace sample {

namespace {

struct Declaration {
  int number;
  std::string dir;     // under graphics/
  std::string prefix;  // frame-file stem
  int frames;
  FrameSpec art;
  int facing;         // direction the frames are drawn in
  std::string word4;  // a delay or BLACK / LEFTALIGN / NOTANIM
  int xoffset = 0;
  int yoffset = 0;
  std::array<int, 4> hardbox{};  // only written after a delay
  bool now = false;
  char separator = '\\';
};

constexpr int EIGHT[] = {1, 2, 3, 4, 6, 7, 8, 9};
constexpr int DIAGONALS[] = {1, 3, 7, 9};

// The only directory kept in an archive; everything else is loose files.
constexpr const char* ARCHIVED_DIR = "slime";

struct FamilyArt {
  std::string dir;
  std::string stem;
  int frames;
  FrameSpec art;
  std::string delay;
  int xoffset, yoffset;
  std::array<int, 4> hardbox;
  char separator;
};

void family(std::vector<Declaration>& out, int base, std::span<const int> dirs, const FamilyArt& f) {
  for (int d : dirs)
    out.push_back({base + d, f.dir, f.stem + std::to_string(d) + "-", f.frames, f.art, d, f.delay, f.xoffset, f.yoffset,
                   f.hardbox, false, f.separator});
}

void single(std::vector<Declaration>& out, Declaration d) { out.push_back(std::move(d)); }

const std::vector<Declaration>& declarations() {
  static const std::vector<Declaration> all = [] {
    std::vector<Declaration> list;
    const FrameSpec hero{Look::hero, 36, 60};
    const std::array<int, 4> feet{-8, -4, 8, 4};
    family(list, SEQ_HERO_IDLE, EIGHT, {"hero", "idle", 2, hero, "250", 18, 56, feet, '\\'});
    family(list, SEQ_HERO_WALK, EIGHT, {"hero", "walk", 4, hero, "90", 18, 56, feet, '\\'});
    // The walking family's fifth sequence is the body left behind.
    single(list, {SEQ_HERO_WALK + 5, "hero", "dead-", 1, {Look::hero, 60, 36}, 6, "NOTANIM", 30, 30});
    family(list, SEQ_HERO_HURT, EIGHT, {"hero", "hurt", 2, hero, "120", 18, 56, feet, '/'});
    family(list, SEQ_HERO_DIE, EIGHT, {"hero", "die", 4, hero, "150", 18, 56, feet, '/'});
    family(list, SEQ_HERO_ATTACK, EIGHT, {"hero", "swing", 4, {Look::hero, 44, 60}, "70", 22, 56, feet, '\\'});
    family(list, SEQ_PUSH, EIGHT, {"hero", "push", 3, hero, "140", 18, 56, feet, '/'});
    family(list, SEQ_VILLAGER_WALK, EIGHT,
           {"people", "vil", 4, {Look::villager, 36, 60, Ramp::red}, "110", 18, 56, feet, '\\'});
    single(list, {SEQ_VILLAGER_WALK + 5, "people", "vildead-", 1, {Look::villager, 60, 36, Ramp::red}, 6, "NOTANIM"});
    family(list, SEQ_PIG_WALK, DIAGONALS,
           {"animals", "pig", 3, {Look::pig, 50, 40}, "130", 25, 34, {-12, -5, 12, 5}, '/'});
    single(list, {SEQ_PIG_WALK + 5, "animals", "pigdead-", 1, {Look::pig, 50, 30}, 5, "NOTANIM"});
    family(list, SEQ_SLIME_WALK, EIGHT,
           {ARCHIVED_DIR, "sl", 3, {Look::slime, 44, 40}, "160", 22, 36, {-20, -8, 20, 8}, '\\'});
    single(list, {SEQ_SLIME_WALK + 5, ARCHIVED_DIR, "sld-", 1, {Look::slime, 44, 20}, 5, "NOTANIM"});
    family(list, SEQ_FIREBALL, EIGHT, {"fx", "fire", 2, {Look::fireball, 30, 30}, "60", 15, 15, {-6, -6, 6, 6}, '\\'});

    single(list, {SEQ_POINTER, "status", "pointer-", 1, {Look::pointer, 16, 24}, 2, "NOTANIM", 1, 1});
    single(list, {SEQ_HOUSE, "world", "house-", 1, {Look::house, 150, 130}, 2, "0", 75, 126, {-72, -50, 72, 2}});
    single(list, {SEQ_DOOR, "world", "door-", 4, {Look::door, 30, 50}, 2, "120", 15, 48, {-13, -8, 13, 4}});
    single(list, {SEQ_TREE, "world", "tree-", 1, {Look::tree, 80, 110}, 2, "0", 40, 106, {-9, -6, 9, 4}});
    single(list,
           {SEQ_FOUNTAIN, "world", "fountain-", 3, {Look::fountain, 90, 80}, 2, "200", 45, 70, {-40, -14, 40, 8}});
    single(list, {SEQ_ROCK, "world", "rock-", 1, {Look::rock, 40, 34}, 2, "0", 20, 30, {-18, -8, 18, 4}});
    single(list, {SEQ_GEM, "items", "gem-", 4, {Look::gem, 20, 24}, 2, "100", 10, 20});
    single(list, {SEQ_BUTTON, "world", "plate-", 2, {Look::plate, 40, 24}, 2, "0", 20, 12, {-18, -10, 18, 10}});
    single(list, {SEQ_SHADOW, "fx", "shadow-", 1, {Look::shadow, 44, 14}, 2, "NOTANIM", 22, 7});
    single(list, {SEQ_SWORD, "items", "sword-", 2, {Look::sword, 32, 32}, 2, "NOTANIM"});
    single(list, {SEQ_MAGIC, "items", "magic-", 2, {Look::magic, 32, 32}, 2, "NOTANIM"});

    // The engine's own sequences: deaths, status bar, digits, bars, blood,
    // inventory and menu marks, scroll arrows.
    single(list, {164, "fx", "death-", 5, {Look::blood, 40, 40}, 2, "100", 20, 30});
    single(list, {165, "fx", "poof-", 3, {Look::magic, 30, 30}, 2, "100"});
    // Borders (20 x 400), the bar (640 x 80) and gauge pieces; the status bar
    // is loaded at start-up.
    {
      Declaration bar{180, "status", "bar-", 7, {Look::panel, 20, 400, Ramp::brown}, 2, "LEFTALIGN"};
      bar.now = true;
      single(list, bar);
    }
    const char digit_stems[] = {'1', '2', '3', '4', '5'};
    for (int i = 0; i < 5; i++)
      single(list, {181 + i,
                    "status",
                    std::string("digit") + digit_stems[i] + "-",
                    11,
                    {Look::digit, 10, 14},
                    2,
                    "NOTANIM",
                    0,
                    0,
                    {},
                    false,
                    '/'});
    single(list, {442, "status", "digit6-", 11, {Look::digit, 10, 14}, 2, "NOTANIM"});
    single(list, {190, "status", "lifebar-", 3, {Look::panel, 30, 8, Ramp::red}, 2, "LEFTALIGN"});
    single(list, {451, "status", "magicbar-", 3, {Look::panel, 30, 8, Ramp::purple}, 2, "LEFTALIGN"});
    for (int b = 187; b <= 189; b++)
      single(list, {b, "fx", "blood" + std::to_string(b - 186) + "-", 3, {Look::blood, 30, 30}, 2, "BLACK"});
    single(list, {423, "status", "inv-", 10, {Look::panel, 40, 40, Ramp::stone}, 2, "NOTANIM"});
    single(list, {30, "status", "menu-", 4, {Look::panel, 24, 24, Ramp::blue}, 2, "NOTANIM"});
    single(list, {456, "status", "up-", 7, {Look::arrow, 24, 24, Ramp::fire, '^'}, 2, "80"});
    single(list, {457, "status", "down-", 7, {Look::arrow, 24, 24, Ramp::fire, 'V'}, 2, "80"});
    std::sort(list.begin(), list.end(), [](const Declaration& a, const Declaration& b) { return a.number < b.number; });
    return list;
  }();
  return all;
}

// The choice menu's backdrop pieces: frame, screen position and size. Each
// covers its share of MENU_BACKDROP; the first also spans the band above
// the middle piece.
struct MenuPiece {
  int frame, left, top, w, h;
};
constexpr MenuPiece MENU_PIECES[] = {{2, 48, 44, 349, 396}, {3, 217, 86, 180, 354}, {4, 397, 45, 111, 395}};

// Pictures that differ from their declaration's art by frame: the status
// bar's pieces (the gauge's vertical piece runs from y 411 to the bottom
// piece at 466, the horizontal one from x 149 past the right piece at
// 215), the digits' glyphs, the inventory, its cursor and marks, and the
// menu's backdrop.
FrameSpec frame_art(const Declaration& d, int frame) {
  FrameSpec art = d.art;
  if (d.number == 180) {
    static constexpr int W[] = {20, 20, 640, 60, 60, 4, 70};
    static constexpr int H[] = {400, 400, 80, 12, 12, 55, 4};
    art.w = W[frame - 1];
    art.h = H[frame - 1];
    if (frame >= 6) art.tint = Ramp::fire;
  } else if (d.art.look == Look::digit) {
    art.label = frame <= 9 ? static_cast<char>('0' + frame) : frame == 10 ? '0' : '/';
  } else if (d.number == 30) {
    for (const MenuPiece& piece : MENU_PIECES)
      if (piece.frame == frame) art = {Look::menu, piece.w, piece.h, art.tint, 0, piece.left, piece.top};
  } else if (d.number == 423) {
    if (frame == 1) {
      art.w = 600;
      art.h = 400;
    } else if (frame <= 5) {
      // Cursor (two blink colours), weapon mark, magic mark.
      static constexpr Ramp RIM[] = {Ramp::fire, Ramp::sand, Ramp::red, Ramp::purple};
      art.look = Look::ring;
      art.tint = RIM[frame - 2];
    } else if (frame == 7 || frame == 8) {
      art.w = 176;
      art.h = 40;
      art.label = frame == 7 ? 'W' : 'A';
    } else if (frame >= 9) {
      art.label = 'L';
    }
  }
  return art;
}

std::string path_prefix(const Declaration& d) {
  std::string sep(1, d.separator);
  return "graphics" + sep + d.dir + sep + d.prefix;
}

std::string ini_line(const Declaration& d) {
  std::string line = std::string(d.now ? "LOAD_SEQUENCE_NOW " : "LOAD_SEQUENCE ") + path_prefix(d) + " " +
                     std::to_string(d.number) + " " + d.word4;
  bool delay = d.word4 != "BLACK" && d.word4 != "LEFTALIGN" && d.word4 != "NOTANIM";
  bool hardbox = delay && d.hardbox != std::array<int, 4>{};
  if (d.xoffset != 0 || d.yoffset != 0 || hardbox)
    line += " " + std::to_string(d.xoffset) + " " + std::to_string(d.yoffset);
  if (hardbox)
    for (int v : d.hardbox) line += " " + std::to_string(v);
  return line;
}

}  // namespace

std::vector<int> sample_sequence_numbers() {
  std::vector<int> numbers;
  for (const Declaration& d : declarations()) numbers.push_back(d.number);
  return numbers;
}

std::string sample_plux_ini() {
  std::string ini = "// The sample vale: every sequence the engine and the story show.\r\n";
  for (const Declaration& d : declarations()) ini += ini_line(d) + "\r\n";
  // The frame of each swing that hits, a slower last idle frame, the hero's
  // measured feet on the dead body, and the fountain looping on its own.
  for (int d : EIGHT) ini += "SET_FRAME_SPECIAL " + std::to_string(SEQ_HERO_ATTACK + d) + " 3 1\r\n";
  for (int d : EIGHT) ini += "SET_FRAME_DELAY " + std::to_string(SEQ_HERO_IDLE + d) + " 2 600\r\n";
  ini += "SET_SPRITE_INFO " + std::to_string(SEQ_HERO_WALK + 5) + " 1 30 30 -20 -6 20 6\r\n";
  ini += "SET_FRAME_FRAME " + std::to_string(SEQ_FOUNTAIN) + " 4 -1\r\n";
  return ini;
}

void write_game_sequences(const std::filesystem::path& game_dir) {
  const std::filesystem::path graphics = game_dir / "graphics";
  std::map<std::string, std::vector<ArchiveMember>> archives;
  for (const Declaration& d : declarations()) {
    bool archived = d.dir == ARCHIVED_DIR;
    // BLACK frames are keyed on black like archive members.
    bool on_black = archived || d.word4 == "BLACK";
    for (int frame = 1; frame <= d.frames; frame++) {
      SDLSurfacePtr picture = sprite_frame(frame_art(d, frame), d.facing, frame, on_black);
      std::string name = frame_file_name(d.prefix, frame, ".bmp");
      if (archived)
        archives[d.dir].push_back({name, bmp_bytes(picture.get())});
      else
        write_bmp(graphics / d.dir / name, picture.get());
    }
  }
  for (const auto& [dir, members] : archives) write_bytes(graphics / dir / "dir.ff", dir_ff_bytes(members));
  std::string ini = sample_plux_ini();
  write_bytes(game_dir / "plux.ini", std::span(reinterpret_cast<const uint8_t*>(ini.data()), ini.size()));
}

}  // namespace sample
