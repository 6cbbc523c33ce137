// Fonts and texts: start-up of the built-in bitmap font and the display font
// (found by name: package data, fontconfig, a file dialog), the text colours,
// pixel-exact word wrapping, text commands drawn onto the back buffer, and
// their merging into one keyed picture. Never keeps rendered pictures.
#include "gfx_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "ImageLoader.h"
#include "app.h"
#include "gfx.h"
#include "gfx_palette.h"
#include "io_util.h"
#include "paths.h"
#include "str_util.h"

// The built-in font, generated at build time from tools/system_font.glyphs.
extern const unsigned char system_font_data[];
// The array is declared without a bound, so sizeof cannot give its length here; the size comes as
// a symbol of its own.
extern const std::size_t system_font_data_size;

// Owned here and replaced by initfont, which closes the old font; a copy of this pointer kept
// elsewhere would dangle after that call.
TTF_Font* dialog_font = nullptr;
TTF_Font* system_font = nullptr;
SDL_Color text_color{0, 0, 0, 255};
// Sixteen entries let the colour numbers 1 to 15 index directly. Neither gfx_fonts_init_colors nor
// set_font_color writes entry 0.
SDL_Color font_colors[16];

static constexpr int FONT_SIZE = 16;
static constexpr int FONT_COLOURS = 15;
static const char* const FALLBACK_FONT_PATTERN = "OpenSans-Regular:style=Regular";


// ---- fontconfig -------------------------------------------------------------

static std::string_view file_name_of(std::string_view path) {
  std::size_t cut = path.find_last_of('/');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Lists the fonts matching `pattern_text` and returns the file whose name is
// `wanted` ignoring case, else (unless `exact`) the first match. Fontconfig
// is started and stopped around each search, everything released before it
// stops. Failures are logged with `what` naming the request.
static std::string fontconfig_file(const char* pattern_text, std::string_view wanted, bool exact, const char* what) {
  if (!FcInit()) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "get_fontconfig_path: cannot initialize fontconfig");
    return {};
  }
  std::string found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text));
  if (pattern == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "get_fontconfig_path: invalid font pattern: %s", what);
  } else {
    // Asks fontconfig for the file property alone, the one value read from each match below.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
    if (fonts == nullptr || fonts->nfont == 0) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "get_fontconfig_path: no matching font for %s", what);
    } else {
      std::string first;
      for (int i = 0; i < fonts->nfont; i++) {
        // The string fetched here belongs to the font set, so it is copied into `path` before
        // FcFontSetDestroy releases it.
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
        std::string path(reinterpret_cast<const char*>(file));
        if (compare(file_name_of(path), wanted)) {
          found = path;
          break;
        }
        // The first match is only remembered while the scan goes on, since a file bearing the
        // wanted name may come later in the list.
        if (first.empty()) first = path;
      }
      if (found.empty() && !exact) found = first;
      if (found.empty())
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "get_fontconfig_path: cannot find font filename for %s", what);
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    if (objects != nullptr) FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }
  FcFini();
  return found;
}

std::string get_fontconfig_path(const char* fontname) {
  if (fontname == nullptr) return {};
  // "Name-Style.ttf" parses as the family "Name", whose first listed file is
  // often another style: the file of that very name is preferred.
  return fontconfig_file(fontname, fontname, false, fontname);
}

// ---- Start-up -----------------------------------------------------------------

static void setup_font(TTF_Font* font) {
  if (const char* family = TTF_FontFaceFamilyName(font))
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔤 The family name of the face in the font is: %s", family);
  if (const char* style = TTF_FontFaceStyleName(font))
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔤 The name of the face in the font is: %s", style);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔤 The font max height is: %d", TTF_FontHeight(font));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔤 The font ascent is: %d", TTF_FontAscent(font));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔤 The font descent is: %d", TTF_FontDescent(font));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔤 The font line skip is: %d", TTF_FontLineSkip(font));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION,
              TTF_FontFaceIsFixedWidth(font) ? "🔤 The font is fixed width." : "🔤 The font is not fixed width.");
  // SDL_ttf measures with the style set here, so the widths used for wrapping already include the
  // bold strokes. Setting it after text was measured would make lines wider than calculated.
  TTF_SetFontStyle(font, TTF_STYLE_BOLD);
}

// The empty check covers the searches above, which return "" when they find nothing.
static bool readable(const std::string& path) { return !path.empty() && exist(path.c_str()); }

// The display font file, first hit of: package data, fontconfig by name,
// the fallback pattern, the file dialog. "" when none is readable.
static std::string find_display_font() {
  std::string path = paths_pkgdatafile(dispfon);
  if (readable(path)) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔤 Loaded display font from %s", paths_getpkgdatadir());
    return path;
  }
  path = get_fontconfig_path(dispfon);
  if (readable(path)) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔤 Loaded %s from fontconfig at %s", dispfon, path.c_str());
    return path;
  }
  // The pattern also serves as the wanted file name. Files do not normally bear such a name, so in
  // practice the first listed match is taken.
  path = get_fontconfig_path(FALLBACK_FONT_PATTERN);
  if (readable(path)) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔤 Loaded OpenSans from Fontconfig at %s", path.c_str());
    return path;
  }
  // Reached only when the three automatic searches failed. A cancelled dialog or an unreadable
  // choice leads to "", which makes gfx_fonts_init fail.
  std::optional<std::string> picked = io_pick_file("Display font not found. Please choose a TTF typeface", "*.ttf");
  if (picked && readable(*picked)) return *picked;
  return {};
}

// Both fonts are required: any failure returns -1, and gfx_init then fails as well. What was
// opened up to that point stays open until gfx_fonts_quit releases it.
int gfx_fonts_init() {
  // FreeType reads this variable while its library starts, which happens inside TTF_Init, so it
  // must be set first. The final 1 overrides a value already in the environment.
  setenv("FREETYPE_PROPERTIES", "truetype:interpreter-version=35", 1);
  if (TTF_Init() < 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", TTF_GetError());
    return -1;
  }
  // SDL_RWFromConstMem does not copy the data and the font reads glyphs from it on demand, so the
  // array must outlive the font. The argument 1 hands the stream to SDL_ttf, which closes it with
  // the font.
  system_font =
      TTF_OpenFontRW(SDL_RWFromConstMem(system_font_data, static_cast<int>(system_font_data_size)), 1, FONT_SIZE);
  if (system_font == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to load built-in 'vgasys.fon' font: %s", TTF_GetError());
    return -1;
  }
  setup_font(system_font);

  std::string path = find_display_font();
  if (path.empty()) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "Could not open font '%s'. I tried:\n- loading from '%s' [build prefix]\n- querying fontconfig",
                 dispfon, paths_getpkgdatadir() != nullptr ? paths_getpkgdatadir() : "");
    dialog_font = nullptr;
    return -1;
  }
  dialog_font = TTF_OpenFont(path.c_str(), FONT_SIZE);
  if (dialog_font == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not open font '%s': %s", dispfon, TTF_GetError());
    return -1;
  }
  setup_font(dialog_font);
  gfx_fonts_init_colors();
  return 0;
}

// Fonts are closed before TTF_Quit because they depend on the library it shuts down. The nulled
// pointers and the TTF_WasInit check allow a second call, or one after a start-up that stopped
// early.
void gfx_fonts_quit() {
  if (dialog_font != nullptr) TTF_CloseFont(dialog_font);
  dialog_font = nullptr;
  if (system_font != nullptr) TTF_CloseFont(system_font);
  system_font = nullptr;
  if (TTF_WasInit()) TTF_Quit();
}

// Calling it again discards the colours scripts have set. Colour i comes from defaults[i - 1], so
// colour 1 is {255, 198, 255} and colour 15 is white. The alpha values of the table are not
// copied.
void gfx_fonts_init_colors() {
  static const SDL_Color defaults[FONT_COLOURS] = {
      {255, 198, 255, 0}, {131, 181, 74, 0},  {99, 242, 247, 0},  {255, 156, 74, 0},  {222, 173, 255, 0},
      {244, 188, 73, 0},  {173, 173, 173, 0}, {85, 85, 85, 0},    {148, 198, 255, 0}, {0, 255, 0, 0},
      {255, 255, 2, 0},   {255, 255, 2, 0},   {255, 132, 132, 0}, {255, 255, 2, 0},   {255, 255, 255, 0},
  };
  for (int i = 1; i <= FONT_COLOURS; i++) {
    font_colors[i].r = defaults[i - 1].r;
    font_colors[i].g = defaults[i - 1].g;
    font_colors[i].b = defaults[i - 1].b;
  }
}

// ---- Script-facing settings -------------------------------------------------

// A script's font name becomes a file name: nothing that could leave the
// font directories.
static bool safe_font_name(std::string_view name) {
  // Single dots are allowed: "Foo.Bar" passes, while "..Foo", "a/b" and the empty name are
  // refused.
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// The new font is found and opened before the old one is closed, so every failure returns -1 with
// the current dialog font still in use.
int initfont(const char* fontname) {
  if (fontname == nullptr || !safe_font_name(fontname)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "initfont: refused font name '%s'", fontname != nullptr ? fontname : "");
    return -1;
  }
  std::string file = std::string(fontname) + ".ttf";
  // The exact flag turns off the first-match fallback: a script gets the file it named, ignoring
  // case, or an error, not some other installed font.
  std::string path = fontconfig_file("", file, true, file.c_str());
  TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), FONT_SIZE);
  if (font == nullptr) {
    // With no path TTF_OpenFont was not called, so SDL's error text would be a leftover from
    // something else. Setting it here lets the log line below serve both failures.
    if (path.empty()) SDL_SetError("no installed font file %s", file.c_str());
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "TTF_OpenFont: %s", SDL_GetError());
    return -1;
  }
  if (dialog_font != nullptr) TTF_CloseFont(dialog_font);
  dialog_font = font;
  setup_font(dialog_font);
  return 0;
}

// A call is applied whole or not at all: set_font_color(3, 10, 256, 0) leaves colour 3 as it was,
// because 256 would wrap to 0 in a Uint8.
void set_font_color(int no, int r, int g, int b) {
  auto component = [](int v) { return v >= 0 && v <= 255; };
  if (no < 1 || no > FONT_COLOURS || !component(r) || !component(g) || !component(b)) return;
  font_colors[no].r = static_cast<Uint8>(r);
  font_colors[no].g = static_cast<Uint8>(g);
  font_colors[no].b = static_cast<Uint8>(b);
}

// Affects text rendered from now on. Commands already collected by print_text_wrap_getcmds hold
// finished images and keep their old colour.
void FONTS_SetTextColor(Uint8 r, Uint8 g, Uint8 b) {
  text_color.r = r;
  text_color.g = g;
  text_color.b = b;
}

// ---- Rendering ----------------------------------------------------------------

// 8-bit mode: the nearest physical entry's colour as the blit format holds
// it, so the rendered colour is exactly a palette colour.
static SDL_Color snap_to_palette(SDL_Color color) {
  if (truecolor || ImageLoader::blitFormat == nullptr || ImageLoader::blitFormat->format->palette == nullptr)
    return color;
  SDL_PixelFormat* phys = gfx_palette_get_phys_format();
  if (phys == nullptr) return color;
  // For a palettised format SDL_MapRGB returns the index of the nearest entry, which is then
  // looked up in the blit format's palette.
  Uint32 index = SDL_MapRGB(phys, color.r, color.g, color.b);
  SDL_FreeFormat(phys);
  return ImageLoader::blitFormat->format->palette->colors[index];
}

// Returns a surface the caller must free, or null for empty text, which SDL_ttf would report as an
// error. Solid rendering gives an 8-bit image with the background as palette entry 0 and the text
// as entry 1; free_key and the merging rely on that.
SDL_Surface* print_text(TTF_Font* font, const char* str, SDL_Color color) {
  if (str == nullptr || *str == '\0') return nullptr;
  SDL_Surface* image = TTF_RenderUTF8_Solid(font, str, snap_to_palette(color));
  if (image == nullptr)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Error rendering text: %s; font is %p", TTF_GetError(),
                 static_cast<void*>(font));
  return image;
}

// Measures the bytes from begin up to but not including end. If SDL_ttf fails, for instance on
// malformed UTF-8, w stays 0 and the line counts as fitting.
static int text_width(TTF_Font* font, const std::string& text, std::size_t begin, std::size_t end) {
  int w = 0;
  TTF_SizeUTF8(font, text.substr(begin, end - begin).c_str(), &w, nullptr);
  return w;
}

// Replaces spaces by line breaks so each line fits `max_len` pixels. Every
// measurement covers the whole line so far (byte indexes), so spacing and
// kerning count as rendered; a word wider than the box keeps a line of its own.
static void process_text_for_wrapping(TTF_Font* font, std::string& text, int max_len) {
  const std::size_t n = text.size();
  std::size_t start = 0;
  std::size_t pos = 0;
  std::optional<std::size_t> last_break;
  // Comparing bytes cannot split a character: in UTF-8 every byte of a multi-byte sequence is 0x80
  // or above, so none equals a space or line break.
  auto separator = [&](std::size_t i) { return text[i] == ' ' || text[i] == '\n'; };
  while (pos < n) {
    if (!separator(pos))
      while (pos < n && !separator(pos)) pos++;
    if (text_width(font, text, start, pos) <= max_len) {
      if (pos >= n) break;
      // A break already in the text starts a new line. The remembered space must be forgotten, or
      // a later overflow would break a line that is already finished.
      if (text[pos] == '\n') {
        start = pos = pos + 1;
        last_break.reset();
      } else {
        last_break = pos;
        pos++;
      }
    } else if (last_break) {
      // The last space that still fitted becomes the break, and the word that overflowed is
      // scanned again as the start of the next line. `start` moves forward each time, so the loop
      // ends.
      text[*last_break] = '\n';
      start = pos = *last_break + 1;
      last_break.reset();
    } else if (pos >= n) {
      break;
    } else {
      // A single word wider than the box: the separator after it ends the line, and the word
      // itself is left uncut.
      text[pos] = '\n';
      start = pos = pos + 1;
    }
  }
}

// Exits the program on a value outside the enum. It may return null for a font that is not open,
// which print_text_wrap_getcmds checks.
static TTF_Font* font_of(enum_font font_type) {
  switch (font_type) {
    case FONT_DIALOG:
      return dialog_font;
    case FONT_SYSTEM:
      return system_font;
  }
  SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "Error: unknown font type %d", static_cast<int>(font_type));
  std::exit(1);
}

// Wraps a copy of the text and appends one command per non-empty line to `cmds`, whose earlier
// entries stay. The result is the full height even with calc_only, which skips rendering. A null
// font or box gives 0; null text counts as one empty line.
int print_text_wrap_getcmds(const char* str, rect* box, int hcenter, int calc_only, enum_font font_type,
                            std::vector<TextCommand>& cmds) {
  TTF_Font* font = font_of(font_type);
  if (font == nullptr || box == nullptr) return 0;
  int line_height = TTF_FontLineSkip(font);
  // With a line skip of 1 the lines would be drawn one pixel apart, so the glyph height is used
  // instead.
  if (line_height == 1) line_height = TTF_FontHeight(font);
  const int box_w = box->right - box->left;
  std::string text = str != nullptr ? str : "";
  process_text_for_wrapping(font, text, box_w);

  int height = 0;
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = text.find('\n', begin);
    std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    int top = box->top + height;
    if (!calc_only) {
      if (SDL_Surface* image = print_text(font, line.c_str(), text_color)) {
        // Box and image are halved separately: with left 100, box_w 200 and an image 51 wide, x is
        // 100 + 100 - 25 = 175.
        int x = hcenter ? box->left + box_w / 2 - image->w / 2 : box->left;
        // The source width is limited to the box, which cuts an overlong word, and is kept from
        // going negative when right lies left of left. The command now owns the image.
        cmds.push_back({image, {0, 0, std::max(0, std::min(image->w, box_w)), image->h}, {x, top, 0, 0}});
      }
    }
    // Empty lines add height without a command: at a line height of 20, "a\n\nb" gives 60, with
    // images at offsets 0 and 40.
    height += line_height;
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return height;
}

void print_text_cmds(std::vector<TextCommand>& cmds) {
  for (TextCommand& cmd : cmds) {
    SDL_Surface* image = cmd.img;
    // Taking the image out of the command first means it is used once: drawing the same vector
    // again, or passing it to free_pieces, finds null.
    cmd.img = nullptr;
    if (image == nullptr) continue;
    if (!truecolor) image = ImageLoader::convertToPaletteFormat(image);
    if (image == nullptr) continue;
    if (g_display == nullptr || IOGFX_backbuffer == nullptr) {
      SDL_FreeSurface(image);
      continue;
    }
    IOGfxSurfacePtr piece(g_display->upload(image));
    // The blit gets a copy, so it cannot alter the position stored in the command.
    SDL_Rect dst = cmd.dst;
    IOGFX_backbuffer->blit(piece.get(), &cmd.src, &dst);
  }
}

int print_text_wrap(const char* str, rect* box, int hcenter, int calc_only, enum_font font_type) {
  std::vector<TextCommand> cmds;
  int height = print_text_wrap_getcmds(str, box, hcenter, calc_only, font_type, cmds);
  print_text_cmds(cmds);
  return height;
}

static void free_pieces(std::vector<TextCommand>& cmds) {
  // SDL_FreeSurface ignores null, so commands whose image was already taken need no check.
  for (TextCommand& cmd : cmds) SDL_FreeSurface(cmd.img);
  cmds.clear();
}

// The first pixel value that no piece's foreground (entry 1 of a solid
// rendering) takes in `format`, compared on r, g and b only.
static Uint32 free_key(const std::vector<TextCommand>& cmds, const SDL_PixelFormat* format) {
  std::vector<Uint32> taken;
  for (const TextCommand& cmd : cmds) {
    const SDL_Palette* palette = cmd.img != nullptr ? cmd.img->format->palette : nullptr;
    if (palette == nullptr || palette->ncolors < 2) continue;
    const SDL_Color& fg = palette->colors[1];
    taken.push_back(SDL_MapRGB(format, fg.r, fg.g, fg.b));
  }
  // The search takes at most one step per taken value: with 0, 1 and 3 taken, k stops at 2.
  Uint32 k = 0;
  while (std::find(taken.begin(), taken.end(), k) != taken.end()) k++;
  return k;
}

// The merged picture covers the bounding box of all pieces. Pieces at (10, 20) of 100 x 16 and at
// (30, 36) of 50 x 16 give 100 x 32, with the second placed at (20, 16). The clipped src sizes
// count, not the full image sizes.
IOGfxSurface* print_text_flatten_cmds(std::vector<TextCommand>& cmds) {
  if (cmds.empty()) return nullptr;
  int min_x = INT_MAX, min_y = INT_MAX, max_x = 0, max_y = 0;
  for (const TextCommand& cmd : cmds) {
    min_x = std::min(min_x, cmd.dst.x);
    min_y = std::min(min_y, cmd.dst.y);
    max_x = std::max(max_x, cmd.dst.x + cmd.src.w);
    max_y = std::max(max_y, cmd.dst.y + cmd.src.h);
  }
  const int w = max_x - min_x;
  const int h = max_y - min_y;
  SDL_Surface* merged = w > 0 && h > 0 && g_display != nullptr ? ImageLoader::newWithBlitFormat(w, h) : nullptr;
  if (merged == nullptr) {
    free_pieces(cmds);
    return nullptr;
  }
  Uint32 key = free_key(cmds, merged->format);
  // Filling with a colour no text uses and making it the colour key leaves everything between the
  // letters transparent. A key equal to a text colour would punch holes in that text.
  SDL_FillRect(merged, nullptr, key);
  SDL_SetColorKey(merged, SDL_TRUE, key);
  for (TextCommand& cmd : cmds) {
    if (cmd.img == nullptr || cmd.src.w <= 0 || cmd.src.h <= 0) continue;
    SDL_Rect dst{cmd.dst.x - min_x, cmd.dst.y - min_y, 0, 0};
    if (SDL_BlitSurface(cmd.img, &cmd.src, merged, &dst) < 0)
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "print_text_flatten_cmds: %s", SDL_GetError());
  }
  free_pieces(cmds);
  cmds.push_back({merged, {0, 0, w, h}, {min_x, min_y, 0, 0}});
  return g_display->upload(merged);
}

// Draws at the sum of dst's corner and the offset (x, y); dst's width and height are not used.
void print_text_cache(IOGfxSurface* surf, SDL_Rect dst, int x, int y) {
  if (IOGFX_backbuffer == nullptr) return;
  SDL_Rect at{dst.x + x, dst.y + y, 0, 0};
  IOGFX_backbuffer->blit(surf, nullptr, &at);
}
