// Opens the program's own package-data files as SDL streams. Never looks in
// the Questlet or base game directories.
#include "resources.h"

#include "paths.h"

SDL_RWops* find_resource_as_rwops(const char* name) {
  if (name == nullptr) return nullptr;
  FILE* f = paths_pkgdatafile_fopen(name, "rb");
  if (f == nullptr) return nullptr;
  SDL_RWops* stream = SDL_RWFromFP(f, SDL_TRUE);
  if (stream == nullptr) std::fclose(f);
  return stream;
}
