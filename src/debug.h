// Owns the settings record `dbg` and its file "settings.plux", and the
// run-time debug switches that are never stored. Never draws: the debug
// interface edits these fields directly (flags through a bool copy).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One stored flag byte. Any non-zero byte reads as true, and the byte is held
// unchanged until the program assigns a bool, so a flag nothing touches is
// written back exactly as it was read.
struct settings_flag {
  uint8_t raw = 0;
  constexpr settings_flag() = default;
  constexpr settings_flag(bool on) : raw(on ? 1 : 0) {}
  constexpr operator bool() const { return raw != 0; }
};

// Field order is the file order (see debug.cpp's field list).
struct debugsettings {
  settings_flag drawhard;
  settings_flag dswitch;
  settings_flag logwindow;
  int32_t lbutton = 0;
  settings_flag debug_meminfo;
  settings_flag debug_pinksquares;
  settings_flag debug_drawsprites;
  settings_flag debug_drawgame;
  settings_flag debug_gamewindow;
  settings_flag debug_paused;
  settings_flag debug_conpause;
  settings_flag debug_scripboot;
  settings_flag debug_interp;
  settings_flag debug_infhp;
  settings_flag debug_magcharge;
  settings_flag debug_invspri;
  settings_flag debug_noclip;
  settings_flag debug_vision;
  settings_flag debug_screenlock;
  settings_flag debug_badpic;
  settings_flag debug_conwrite;
  settings_flag debug_assratio;
  settings_flag debug_walkoff;
  settings_flag screentrans;
  settings_flag debug_audiopos;
  settings_flag debug_speechsynth;
  settings_flag debug_returnint;
  settings_flag debug_coltext;
  settings_flag debug_warpfade;
  settings_flag debug_goodshadows;
  settings_flag devmode;
  int32_t corner = 1;
  settings_flag altfade = true;
  int32_t musvol = 100;
  float sfxvol = 1.0f;
  float speevol = 0.0f;
  settings_flag audiodelay = true;
  settings_flag jrumble = true;
  settings_flag shader_colour;
  settings_flag shader_colcycle;
  float shader_r = 1.0f;
  float shader_g = 1.0f;
  float shader_b = 1.0f;
};

extern debugsettings dbg;

// Size of "settings.plux": the fields back to back, little-endian, no padding.
inline constexpr std::size_t SETTINGS_FILE_SIZE = 67;

// The file image of `record`.
std::vector<uint8_t> debug_settings_image(const debugsettings& record);
// Fills dbg from the per-user "settings.plux", else the package-data one.
// Fields the file does not hold completely keep their defaults.
void debug_load_settings();
// Writes dbg atomically to the per-user file (its directory created first);
// false, with the old file intact, when that failed.
bool debug_save_settings();

// Run-time switches: each starts from its value here at every program start.
extern bool debug_paused;
extern bool drawhard;
extern bool debug_drawgame;
extern bool debug_gamewindow;
extern bool debug_infhp;
extern bool debug_magcharge;
extern bool debug_noclip;
extern bool debug_walkoff;
extern bool debug_invspri;
extern bool debug_vision;
// Every switch back to its value at program start.
void debug_reset_switches();
