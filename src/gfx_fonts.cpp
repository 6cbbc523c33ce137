// Fonts and texts: start-up of the two fonts, colours, wrapping, text
// commands and their merging. Never keeps rendered pictures itself.
#include "gfx_fonts.h"

TTF_Font* dialog_font = nullptr;
TTF_Font* system_font = nullptr;
SDL_Color text_color{0, 0, 0, 255};
SDL_Color font_colors[16];

int gfx_fonts_init() { return 0; }
void gfx_fonts_quit() {}
void gfx_fonts_init_colors() {}
std::string get_fontconfig_path(const char*) { return {}; }
int initfont(const char*) { return -1; }
void set_font_color(int, int, int, int) {}
void FONTS_SetTextColor(Uint8 r, Uint8 g, Uint8 b) { text_color = {r, g, b, text_color.a}; }
SDL_Surface* print_text(TTF_Font*, const char*, SDL_Color) { return nullptr; }
int print_text_wrap_getcmds(const char*, rect*, int, int, enum_font, std::vector<TextCommand>&) { return 0; }
void print_text_cmds(std::vector<TextCommand>&) {}
int print_text_wrap(const char*, rect*, int, int, enum_font) { return 0; }
IOGfxSurface* print_text_flatten_cmds(std::vector<TextCommand>&) { return nullptr; }
void print_text_cache(IOGfxSurface*, SDL_Rect, int, int) {}
