// Fonts and texts: the built-in font, the display-font search, word wrapping,
// text colours, merging text pieces into one keyed picture, script font
// switches and 8-bit text. Fontconfig sees only fonts copied into a
// temporary directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "gfx_fixture.h"
#include "gfx_fonts.h"
#include "io_util.h"

using namespace gfx_test;

namespace {

// The tests need these fonts installed: copy_file throws when a source file is missing.
const fs::path SYSTEM_FONTS = "/usr/share/fonts/truetype/liberation";

// A fontconfig configuration listing only `fonts` (copies of Liberation Sans
// Bold and Regular), made the process's configuration. With `open_sans` a
// third copy is listed under the family "Open Sans".
class HermeticFonts {
 public:
  explicit HermeticFonts(bool open_sans = false) {
    fs::create_directories(dir_ / "fonts");
    for (const char* name : {"LiberationSans-Bold.ttf", "LiberationSans-Regular.ttf"})
      fs::copy_file(SYSTEM_FONTS / name, dir_ / "fonts" / name);
    std::string rename;
    if (open_sans) {
      fs::copy_file(SYSTEM_FONTS / "LiberationSans-Regular.ttf", dir_ / "fonts" / "StandIn.ttf");
      // The rule runs while fontconfig scans the files, so the copy is listed under the new family
      // although the names stored inside it are still those of Liberation Sans.
      rename =
          "  <match target=\"scan\">\n"
          "    <test name=\"file\" compare=\"contains\"><string>StandIn</string></test>\n"
          "    <edit name=\"family\" mode=\"assign\" binding=\"same\"><string>Open Sans</string></edit>\n"
          "  </match>\n";
    }
    // The cache directory also lies in the temporary directory, so results from the system's own
    // cache cannot mix in and nothing is left behind.
    harness::write_file(dir_ / "fonts.conf",
                        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                        "  <dir>" +
                            (dir_ / "fonts").string() +
                            "</dir>\n"
                            "  <cachedir>" +
                            (dir_ / "cache").string() + "</cachedir>\n" + rename + "</fontconfig>\n");
    // Fontconfig reads this variable when it loads its configuration, so it is set after the file
    // is complete and before the first font search. setenv copies the text, so the temporary path
    // may go away.
    setenv("FONTCONFIG_FILE", (dir_ / "fonts.conf").c_str(), 1);
  }
  fs::path font(const char* name) const { return dir_ / "fonts" / name; }

 private:
  harness::TempDir dir_;
};

// snprintf cuts a name too long for the buffer and still ends it with a null. dispfon is global,
// so the name lasts until it is set again.
void set_display_font(const char* name) { std::snprintf(dispfon, sizeof dispfon, "%s", name); }

class Fonts : public ::testing::Test {
 protected:
  // Cancelling file dialogs by default keeps a failed font search from waiting for a user; tests
  // that need an answer install their own hook.
  Fonts() {
    set_display_font("LiberationSans-Regular.ttf");
    cancel_file_dialogs();
  }
  // Some tests install lambdas that refer to their own locals. Clearing the hook drops such a
  // lambda before another test could call it.
  ~Fonts() override { io_set_file_dialog_hook({}); }
  static void cancel_file_dialogs() {
    // An empty optional stands for a dialog closed without a choice.
    io_set_file_dialog_hook([](const std::string&, const std::string&) { return std::optional<std::string>(); });
  }
  int start() { return world_.start(); }
  // Declared before world_, so fontconfig is set up before the graphics are, and the font files
  // still exist while world_ is being destroyed.
  HermeticFonts fonts_;
  Graphics world_;
};

rect box(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

struct Piece {
  SDL_Color colour;
  int x, y;
};

// Solid renderings of "ab" in each colour at each position.
std::vector<TextCommand> pieces(const std::vector<Piece>& list) {
  std::vector<TextCommand> cmds;
  for (const Piece& p : list) {
    // system_font is loaded at start-up, so start() has to come before this helper. Each command
    // shows its whole picture, and in dst just the position is filled in.
    SDL_Surface* img = print_text(system_font, "ab", p.colour);
    cmds.push_back({img, {0, 0, img->w, img->h}, {p.x, p.y, 0, 0}});
  }
  return cmds;
}

}  // namespace

// ---- Start-up ---------------------------------------------------------------------

TEST_F(Fonts, BuiltInFontIsAFixedSixteenPixelBoldFace) {
  harness::LogCapture log;
  ASSERT_EQ(start(), 0) << log.text();
  ASSERT_NE(system_font, nullptr);
  EXPECT_EQ(TTF_FontHeight(system_font), 16);
  EXPECT_EQ(TTF_FontLineSkip(system_font), 16);
  EXPECT_TRUE(TTF_FontFaceIsFixedWidth(system_font));
  EXPECT_EQ(TTF_GetFontStyle(system_font), TTF_STYLE_BOLD);
  EXPECT_EQ(TTF_GetFontStyle(dialog_font), TTF_STYLE_BOLD);
  EXPECT_TRUE(log.contains("🔤 The font max height is: 16"));
  EXPECT_TRUE(log.contains("🔤 The font is fixed width."));
  // FreeType reads this variable when it initialises. The interpreter version affects TrueType
  // hinting, and with it the exact glyph pixels.
  EXPECT_STREQ(std::getenv("FREETYPE_PROPERTIES"), "truetype:interpreter-version=35");
  EXPECT_EQ(font_colors[1].r, 255);
  EXPECT_EQ(font_colors[8].g, 85);
  EXPECT_EQ(font_colors[15].b, 255);
}

TEST_F(Fonts, FontconfigPrefersTheFileOfThatName) {
  harness::LogCapture log;
  ASSERT_EQ(start(), 0) << log.text();
  std::string expected = fonts_.font("LiberationSans-Regular.ttf").string();
  EXPECT_TRUE(log.contains("🔤 Loaded LiberationSans-Regular.ttf from fontconfig at " + expected)) << log.text();
  EXPECT_STREQ(TTF_FontFaceStyleName(dialog_font), "Regular");
  struct Case {
    const char* name;
    const char* file;
  };
  // A null file accepts any path, as the family name fits both the bold and the regular copy. An
  // empty one means that no path may be returned. The second case differs from the real file name
  // in its upper and lower case, yet must find it.
  const Case cases[] = {{"LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf"},
                        {"liberationsans-bold.TTF", "LiberationSans-Bold.ttf"},
                        {"Liberation Sans", nullptr},
                        {"NoSuchFamily", ""}};
  for (const Case& c : cases) {
    std::string path = get_fontconfig_path(c.name);
    if (c.file == nullptr)
      EXPECT_FALSE(path.empty()) << c.name << ": some match";
    else if (*c.file == '\0')
      EXPECT_TRUE(path.empty()) << c.name;
    else
      EXPECT_EQ(path, fonts_.font(c.file).string()) << c.name;
  }
  EXPECT_TRUE(log.contains("get_fontconfig_path: no matching font for NoSuchFamily"));
}

TEST_F(Fonts, PackageDataDirectoryWins) {
  harness::TempDir exe_dir;
  fs::create_directories(exe_dir / "quoddle");
  // The bold file is stored under the regular file's name. Fontconfig also offers that name, so
  // the style of the opened face tells which source won.
  fs::copy_file(SYSTEM_FONTS / "LiberationSans-Bold.ttf", exe_dir / "quoddle" / "LiberationSans-Regular.ttf");
  harness::PackageDataDir beside_working_directory("");
  fs::path saved = fs::current_path();
  // The package-data path in the log is relative, so the working directory moves to the temporary
  // one before the paths are set up, and goes back once the fonts are loaded.
  fs::current_path(exe_dir.path());
  ASSERT_TRUE(paths_init("test", world_.root().c_str(), world_.questlet().c_str()));
  harness::LogCapture log;
  ASSERT_EQ(start(), 0) << log.text();
  fs::current_path(saved);
  EXPECT_TRUE(log.contains("🔤 Loaded display font from ./quoddle")) << log.text();
  EXPECT_STREQ(TTF_FontFaceStyleName(dialog_font), "Bold") << "the package-data copy was opened";
}

TEST(FontSearch, OpenSansPatternIsTriedThird) {
  // The Fonts fixture builds its fonts without the Open Sans entry, so this test sets up its own.
  HermeticFonts fonts(true);
  Graphics world;
  // No file has this name, so the searches for the configured font come up empty and the Open Sans
  // pattern gets its turn.
  set_display_font("Missing-Font.ttf");
  harness::LogCapture log;
  ASSERT_EQ(world.start(), 0) << log.text();
  EXPECT_TRUE(log.contains("🔤 Loaded OpenSans from Fontconfig at " + fonts.font("StandIn.ttf").string())) << log.text();
  set_display_font("LiberationSans-Regular.ttf");
}

TEST_F(Fonts, DialogIsTheLastResort) {
  set_display_font("Missing-Font.ttf");
  std::vector<std::string> asked;
  std::string answer = fonts_.font("LiberationSans-Regular.ttf").string();
  io_set_file_dialog_hook([&](const std::string& title, const std::string& filter) {
    asked.push_back(title + "|" + filter);
    return std::optional<std::string>(answer);
  });
  ASSERT_EQ(start(), 0);
  // One call, no more: the dialog appears after the other sources have failed and is not repeated
  // once it has given a usable file.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Display font not found. Please choose a TTF typeface|*.ttf");
  EXPECT_NE(dialog_font, nullptr);
}

TEST_F(Fonts, NothingFoundFailsNamingTheConfiguredFont) {
  // The fixture's hook cancels the dialog, so this name exhausts the last source as well and
  // start() fails.
  set_display_font("Missing-Font.ttf");
  harness::LogCapture log;
  EXPECT_EQ(start(), -1);
  EXPECT_TRUE(log.contains("Could not open font 'Missing-Font.ttf'. I tried:\n- loading from '")) << log.text();
  EXPECT_EQ(dialog_font, nullptr);
}

TEST_F(Fonts, UnreadableFontFailsNamingTheConfiguredFont) {
  set_display_font("Missing-Font.ttf");
  harness::TempDir dir;
  harness::write_file(dir / "broken.ttf", "not a font");
  std::string broken = (dir / "broken.ttf").string();
  // The dialog returns a file that exists but is no font. The message must still name the
  // configured font, now followed by a reason and not by the list of places tried.
  io_set_file_dialog_hook([&](const std::string&, const std::string&) { return std::optional<std::string>(broken); });
  harness::LogCapture log;
  EXPECT_EQ(start(), -1);
  EXPECT_TRUE(log.contains("Could not open font 'Missing-Font.ttf': ")) << log.text();
}

// ---- Wrapping ---------------------------------------------------------------------------

TEST_F(Fonts, WrappingFollowsTheMeasuredLines) {
  ASSERT_EQ(start(), 0);
  struct Case {
    const char* text;
    int box_width;
    std::vector<int> widths;  // of the rendered lines, before the cut to the box
  };
  // The built-in font is 8 pixels a cell, one more in bold: "aaa bbb" is 57.
  const Case cases[] = {
      {"aaa bbb ccc", 57, {57, 25}},  {"aaa bbb ccc", 56, {25, 25, 25}}, {"aaa bbb ccc", 20, {25, 25, 25}},
      {"aaa\nbbb ccc", 57, {25, 57}}, {"aaaaaaaaaa bb", 57, {81, 17}},   {"aa aaaaaaaaaa", 57, {17, 81}},
  };
  // A line of n characters is 8n + 1 pixels wide. "aaa bbb" needs 7 * 8 + 1 = 57, so it fits a box
  // of 57 exactly, while 56 sends each word to its own line of 25. A word wider than the box still
  // gets a line to itself, without being split: ten letters give 81.
  for (const Case& c : cases) {
    std::vector<TextCommand> cmds;
    rect b = box(10, 20, 10 + c.box_width, 400);
    int height = print_text_wrap_getcmds(c.text, &b, 0, 0, FONT_SYSTEM, cmds);
    EXPECT_EQ(height, 16 * static_cast<int>(c.widths.size())) << c.text << " in " << c.box_width;
    ASSERT_EQ(cmds.size(), c.widths.size()) << c.text << " in " << c.box_width;
    for (std::size_t i = 0; i < cmds.size(); i++) {
      EXPECT_EQ(cmds[i].img->w, c.widths[i]) << c.text << " line " << i;
      // The picture keeps its full width and the source rectangle does the cutting: 81 pixels in a
      // box of 57 give a src.w of 57.
      EXPECT_EQ(cmds[i].src.w, std::min(c.widths[i], c.box_width)) << c.text << " line " << i;
      EXPECT_EQ(cmds[i].dst.x, 10);
      EXPECT_EQ(cmds[i].dst.y, 20 + 16 * static_cast<int>(i));
      // The commands hand their pictures to the caller, who has to free them.
      SDL_FreeSurface(cmds[i].img);
    }
  }
}

TEST_F(Fonts, CalcOnlyAndEmptyTextsRenderNothing) {
  ASSERT_EQ(start(), 0);
  struct Case {
    const char* text;
    int calc_only;
    int height;
  };
  // Blank lines take up height without producing a picture: "aaa\n\nbbb" counts three lines, 48
  // pixels, but yields two commands. An empty text still counts as one line. With calc_only the
  // height is the same and the list stays empty.
  const Case cases[] = {{"aaa bbb ccc", 1, 48}, {"", 0, 16}, {"aaa\n\nbbb", 0, 48}, {"aaa\n\nbbb", 1, 48}};
  for (const Case& c : cases) {
    std::vector<TextCommand> cmds;
    rect b = box(0, 0, 20, 100);
    EXPECT_EQ(print_text_wrap_getcmds(c.text, &b, 0, c.calc_only, FONT_SYSTEM, cmds), c.height) << c.text;
    EXPECT_EQ(cmds.size(), c.calc_only ? 0u : std::string_view(c.text).empty() ? 0u : 2u) << c.text;
    for (TextCommand& cmd : cmds) SDL_FreeSurface(cmd.img);
  }
}

TEST_F(Fonts, CentredLinesUseTruncatingHalves) {
  ASSERT_EQ(start(), 0);
  std::vector<TextCommand> cmds;
  rect b = box(100, 0, 201, 50);
  print_text_wrap_getcmds("aaaaaa", &b, 1, 0, FONT_SYSTEM, cmds);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].img->w, 49);
  // The box is 101 wide and the text 6 * 8 + 1 = 49. Halved separately and cut, they give 50 and
  // 24, so the line starts at 126.
  EXPECT_EQ(cmds[0].dst.x, 100 + 50 - 24);
  SDL_FreeSurface(cmds[0].img);
}

TEST_F(Fonts, LongAndInvalidTextsAreSafe) {
  ASSERT_EQ(start(), 0);
  // There is no space to break at, so the whole word stays on one line of height 16, and just the
  // part inside the box is shown.
  std::string word(10000, 'x');
  std::vector<TextCommand> cmds;
  rect b = box(0, 0, 300, 100);
  EXPECT_EQ(print_text_wrap_getcmds(word.c_str(), &b, 0, 0, FONT_SYSTEM, cmds), 16);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].src.w, 300) << "cut at the box edge";
  SDL_FreeSurface(cmds[0].img);
  // The text has bytes that cannot occur in UTF-8, a lead byte followed by a space, and a
  // three-byte sequence cut off after two. It must still produce lines with a height.
  EXPECT_GT(print_text_wrap("\xff\xfe bad \xc3 utf-8 \xe2\x82", &b, 0, 0, FONT_DIALOG), 0);
}

TEST_F(Fonts, UnknownFontTypeEndsTheProgram) {
  ASSERT_EQ(start(), 0);
  std::vector<TextCommand> cmds;
  rect b = box(0, 0, 100, 100);
  // EXPECT_EXIT runs the call in a child process, so the exit ends the child and the test program
  // goes on to check its code.
  EXPECT_EXIT(print_text_wrap_getcmds("x", &b, 0, 0, static_cast<enum_font>(7), cmds), ::testing::ExitedWithCode(1),
              "");
}

// ---- Colours ------------------------------------------------------------------------------

TEST(FontColours, OutOfRangeValuesAreIgnored) {
  gfx_fonts_init_colors();
  struct Case {
    int no, r, g, b;
    bool taken;
  };
  // Colour numbers 0 and 16 are refused, and each component must lie in 0 to 255. One bad
  // component rejects the whole call, so entry 3 keeps its previous colour. The valid case is
  // last, since it changes the entry.
  const Case cases[] = {{16, 0, 0, 0, false}, {0, 0, 0, 0, false},   {3, 256, 0, 0, false},
                        {3, -1, 0, 0, false}, {3, 0, 0, 256, false}, {3, 1, 2, 3, true}};
  for (const Case& c : cases) {
    SDL_Color before = font_colors[3];
    set_font_color(c.no, c.r, c.g, c.b);
    SDL_Color after = font_colors[3];
    if (c.taken)
      EXPECT_EQ((Rgb{after.r, after.g, after.b}), (Rgb{c.r, c.g, c.b}));
    else
      EXPECT_EQ((Rgb{after.r, after.g, after.b}), (Rgb{before.r, before.g, before.b}))
          << c.no << " " << c.r << " " << c.g << " " << c.b;
  }
}

// ---- Merging --------------------------------------------------------------------------------

TEST_F(Fonts, MergeKeyDiffersFromEveryPiece) {
  truecolor = 1;
  ASSERT_EQ(start(), 0);
  struct Case {
    std::vector<Piece> list;
    Uint32 key;
  };
  const Case cases[] = {
      {{{{200, 0, 0, 255}, 0, 0}, {{0, 200, 0, 255}, 0, 20}}, 0},
      {{{{0, 0, 0, 255}, 0, 0}, {{200, 0, 0, 255}, 0, 20}}, 1},
      {{{{0, 0, 0, 255}, 0, 0}, {{0, 0, 1, 255}, 0, 20}}, 2},
  };
  // The key is the lowest value that no piece uses as its colour. Without black it is 0; black
  // takes 0 and moves it to 1; black together with (0, 0, 1), whose value is 1, moves it to 2.
  for (const Case& c : cases) {
    std::vector<TextCommand> cmds = pieces(c.list);
    IOGfxSurfacePtr merged(print_text_flatten_cmds(cmds));
    ASSERT_TRUE(merged);
    // The start value of 99 matches no expected key, so a call that leaves it untouched cannot
    // pass.
    Uint32 key = 99;
    EXPECT_EQ(SDL_GetColorKey(image_of(merged.get()), &key), 0);
    EXPECT_EQ(key, c.key);
    ASSERT_EQ(cmds.size(), 1u);
    // merged owns the picture, so the one command left in the list must not have its img freed.
    EXPECT_EQ(cmds[0].img, image_of(merged.get())) << "the list borrows the merged picture";
  }
}

TEST_F(Fonts, MergedPictureSitsAtTheSmallestOffset) {
  truecolor = 1;
  ASSERT_EQ(start(), 0);
  // The smallest x, 10, and the smallest y, 40, come from different pieces, so the origin has to
  // be found for each axis on its own.
  std::vector<TextCommand> cmds = pieces({{{200, 0, 0, 255}, 30, 40}, {{0, 0, 1, 255}, 10, 60}});
  // The width is read first because merging replaces the contents of the list.
  int w0 = cmds[0].src.w;
  IOGfxSurfacePtr merged(print_text_flatten_cmds(cmds));
  ASSERT_TRUE(merged);
  EXPECT_EQ(cmds[0].dst.x, 10);
  EXPECT_EQ(cmds[0].dst.y, 40);
  // Two bold characters are 2 * 8 + 1 = 17 wide, so the picture spans 30 + 17 - 10 = 37 columns
  // and 60 + 16 - 40 = 36 rows.
  EXPECT_EQ(merged->w, 30 + w0 - 10);
  EXPECT_EQ(merged->h, 60 + 16 - 40);

  IOGFX_backbuffer->fillRect(nullptr, 9, 9, 9);
  print_text_cache(merged.get(), {100, 100, 0, 0}, 5, 7);
  // The pieces land at their own offsets moved by the cache position.
  int inked = 0;
  SDL_Surface* back = image_of(IOGFX_backbuffer);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < w0; x++)
      if (raw_at(back, 105 + 20 + x, 107 + y) == 0xC80000) inked++;
  EXPECT_GT(inked, 0) << "the first piece's glyphs are drawn";
  // The merged picture's top left corner belongs to neither piece, so it holds the key and the
  // grey must show through.
  EXPECT_EQ(raw_at(back, 105, 107), 0x090909u) << "the key stays transparent";
  EXPECT_EQ(raw_at(back, 104, 107), 0x090909u);
}

TEST_F(Fonts, EmptyMergesGiveNull) {
  truecolor = 1;
  ASSERT_EQ(start(), 0);
  std::vector<TextCommand> none;
  EXPECT_EQ(print_text_flatten_cmds(none), nullptr);
  std::vector<TextCommand> narrow;
  // The right edge lies left of the left edge, a width of -10. It counts as 0, so the line is
  // still made but has no visible part, and merging it gives null and empties the list.
  rect b = box(50, 0, 40, 100);
  print_text_wrap_getcmds("aaa", &b, 0, 0, FONT_SYSTEM, narrow);
  ASSERT_EQ(narrow.size(), 1u);
  EXPECT_EQ(narrow[0].src.w, 0) << "a negative box width clamps at 0";
  EXPECT_EQ(print_text_flatten_cmds(narrow), nullptr);
  EXPECT_TRUE(narrow.empty());
}

TEST_F(Fonts, EightBitMergeKeysAFreeIndex) {
  ASSERT_EQ(start(), 0);
  std::vector<TextCommand> cmds = pieces({{{0, 0, 0, 255}, 0, 0}});
  IOGfxSurfacePtr merged(print_text_flatten_cmds(cmds));
  ASSERT_TRUE(merged);
  Uint32 key = 99;
  ASSERT_EQ(SDL_GetColorKey(image_of(merged.get()), &key), 0);
  // Black text uses index 0, so the key has to move on to index 1; with 0 as the key the glyphs
  // would vanish.
  EXPECT_EQ(key, 1u);
  // Index 100 differs from both the glyphs and the key, so drawn and transparent pixels can be
  // told apart by their raw values.
  IOGFX_backbuffer->fill_screen(100, GFX_ref_pal);
  print_text_cache(merged.get(), {0, 0, 0, 0}, 0, 0);
  int black = 0;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < merged->w; x++)
      if (raw_at(image_of(IOGFX_backbuffer), x, y) == 0) black++;
  EXPECT_GT(black, 0);
  EXPECT_EQ(raw_at(image_of(IOGFX_backbuffer), 0, 0), 100u);
}

// ---- Script font switches and 8-bit text ---------------------------------------------------------

TEST_F(Fonts, InitfontFindsInstalledFilesByName) {
  ASSERT_EQ(start(), 0);
  // The names carry no extension, and the second must find the same file despite its lower case.
  for (const char* name : {"LiberationSans-Bold", "liberationsans-bold"}) {
    ASSERT_EQ(initfont(name), 0) << name;
    EXPECT_STREQ(TTF_FontFaceStyleName(dialog_font), "Bold");
    EXPECT_EQ(TTF_GetFontStyle(dialog_font), TTF_STYLE_BOLD);
  }
  // A failed switch must leave the current font open and in use, so the pointer has to stay the
  // same. Names with a slash or backslash are refused like unknown ones.
  TTF_Font* kept = dialog_font;
  for (const char* name : {"NoSuchFont", "../x", "a/b", "a\\b", ""}) {
    // A new capture for each name keeps an earlier message from counting for a later one.
    harness::LogCapture log;
    EXPECT_EQ(initfont(name), -1) << name;
    EXPECT_EQ(dialog_font, kept) << name;
    EXPECT_FALSE(log.text().empty()) << name;
  }
}

TEST_F(Fonts, BlackTextIsVisibleIn8Bit) {
  world_.write_startup_palette();
  ASSERT_EQ(start(), 0);
  IOGFX_backbuffer->fill_screen(100, GFX_ref_pal);
  // Black is index 0 in this palette, the value easily mistaken for background, so this colour
  // shows whether glyph and transparent pixels are kept apart.
  FONTS_SetTextColor(0, 0, 0);
  rect b = box(0, 0, 200, 100);
  EXPECT_EQ(print_text_wrap("aaa", &b, 0, 0, FONT_SYSTEM), 16);
  int black = 0;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 30; x++)
      if (raw_at(image_of(IOGFX_backbuffer), x, y) == 0) black++;
  EXPECT_GT(black, 0) << "black glyph pixels are drawn";
  EXPECT_EQ(raw_at(image_of(IOGFX_backbuffer), 0, 0), 100u) << "the text's background stays transparent";
}

TEST_F(Fonts, EightBitTextColoursSnapToThePalette) {
  world_.write_startup_palette();
  ASSERT_EQ(start(), 0);
  // Entry 40 of the start-up palette, (40, 215, 20), is the nearest to this.
  SDLSurfacePtr text(print_text(system_font, "x", SDL_Color{40, 216, 26, 255}));
  ASSERT_TRUE(text);
  // SDL_ttf's solid pictures hold the background in entry 0 and the text colour in entry 1. By
  // squared differences, palette entry 40 is 1 + 36 = 37 away from the requested colour, ahead of
  // entry 42, (42, 213, 21), at 4 + 9 + 25 = 38.
  SDL_Color fg = text->format->palette->colors[1];
  EXPECT_EQ((Rgb{fg.r, fg.g, fg.b}), (Rgb{40, 215, 20}));
  EXPECT_EQ(print_text(system_font, "", SDL_Color{1, 2, 3, 255}), nullptr);
}
