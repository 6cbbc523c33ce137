// Owns the five data directories, decided once by paths_init, and builds the
// path of every file a loader opens (Questlet first, base game second is the
// loaders' order). Never reads file contents.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

bool paths_init(const char* argv0, const char* refdir_opt, const char* questletdir_opt);
void paths_quit();

const char* paths_getpkgdatadir();
const char* paths_getquestletdir();
const char* paths_getquestletname();
const char* paths_getfallbackdir();
const char* paths_getuserappdir();

// The directory joined with `file` and resolved case-insensitively. A refused
// name (absolute, "..", NUL) logs an error naming it and gives "".
std::string paths_pkgdatafile(std::string_view file);
std::string paths_questletfile(std::string_view file);
std::string paths_fallbackfile(std::string_view file);
// The same path when a file (not a directory) of that name can be opened
// there, else "" (refused names logged as above).
std::string paths_questletfile_existing(std::string_view file);
std::string paths_fallbackfile_existing(std::string_view file);

FILE* paths_pkgdatafile_fopen(std::string_view file, const char* mode);
FILE* paths_questletfile_fopen(std::string_view file, const char* mode);
FILE* paths_fallbackfile_fopen(std::string_view file, const char* mode);

// Save slot `num`: reading prefers the per-user copy; writing replaces the file
// that reading finds, else goes to the Questlet directory, else per-user.
// Writes ("w"/"a" modes) are atomic: call paths_savegame_close to commit.
FILE* paths_savegame_fopen(int num, const char* mode);
// Closes a save-game stream; for writes commits it. False when anything failed.
bool paths_savegame_close(FILE* f);

// `a` followed by `b`; `dir`, a "/" unless empty or already ending in "/", then `file`.
std::string br_strcat(const char* a, const char* b);
std::string br_build_path(std::string_view dir, std::string_view file);

// The directory the program was started in (before it changed to the
// executable's directory); relative options are tried against it first.
void paths_set_start_dir(std::string dir);
const std::string& paths_get_start_dir();
// Where a name given on the command line may be: relative names mean the
// start directory first, then the working directory (the executable's).
std::vector<std::string> paths_option_candidates(const std::string& option);

// Test hook: the fixed system prefixes searched for the data root.
void paths_set_system_prefixes(std::vector<std::string> prefixes);
// Test hook: the package-data directory the next paths_init takes, whatever
// the working directory; "" looks beside the working directory again.
void paths_set_pkgdatadir(std::string dir);
