// Owns the two fonts (the display font found by name, the built-in bitmap
// font), the text colours, pixel-exact word wrapping, text commands and their
// merging into one keyed picture. Never keeps rendered pictures itself.
// Main thread only.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IOGfxSurface.h"
#include "rect.h"

enum enum_font { FONT_DIALOG = 0, FONT_SYSTEM = 1 };

// One rendered piece of text ready to be copied: `src` of `img` to (dst.x, dst.y).
struct TextCommand {
  // Owned by the command list until drawn or merged.
  SDL_Surface* img = nullptr;
  SDL_Rect src{};
  SDL_Rect dst{};
};

extern TTF_Font* dialog_font;
extern TTF_Font* system_font;
// Colour of the next rendered texts.
extern SDL_Color text_color;
// Text colours 1..15.
extern SDL_Color font_colors[16];

// 0, or -1 when a font cannot be opened (logged).
int gfx_fonts_init();
void gfx_fonts_quit();
void gfx_fonts_init_colors();

// The file of the first font matching the fontconfig pattern `fontname`,
// preferring one whose file name equals `fontname` ignoring case; "" (logged)
// when none.
std::string get_fontconfig_path(const char* fontname);


// Switches the dialog font to the installed font file `fontname` + ".ttf";
// -1 (logged, old font kept) for unsafe or unknown names.
int initfont(const char* fontname);
// Ignored unless 1 <= no <= 15 and r, g, b lie in 0..255.
void set_font_color(int no, int r, int g, int b);
void FONTS_SetTextColor(Uint8 r, Uint8 g, Uint8 b);

// A new colour-keyed 8-bit rendering of `str`; NULL for an empty text.
SDL_Surface* print_text(TTF_Font* font, const char* str, SDL_Color color);
// Wraps `str` into `box`, appends one command per rendered line and returns
// the text's height (lines x line height).
int print_text_wrap_getcmds(const char* str, rect* box, int hcenter, int calc_only, enum_font font_type,
                            std::vector<TextCommand>& cmds);
// Draws the commands onto IOGFX_backbuffer and frees their pictures.
void print_text_cmds(std::vector<TextCommand>& cmds);
// Wraps, renders and draws at once; returns the height.
int print_text_wrap(const char* str, rect* box, int hcenter, int calc_only, enum_font font_type);
// Merges the commands into one keyed picture (the caller owns it); the list
// is left holding one command that borrows it, whose dst gives its offset.
// NULL for an empty list or an empty area (the pieces are freed then too).
IOGfxSurface* print_text_flatten_cmds(std::vector<TextCommand>& cmds);
// Copies a merged picture onto IOGFX_backbuffer at (dst.x + x, dst.y + y).
void print_text_cache(IOGfxSurface* surf, SDL_Rect dst, int x, int y);
