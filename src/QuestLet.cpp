// Owns the loaded module: its map index and its tileset pictures, in the one
// global `g_questlet`, built before main with the fixed file names. Its
// construction touches neither SDL nor the log.
#include "QuestLet.h"

#include <SDL.h>

#include <cstdlib>

QuestLet g_questlet;

bool QuestLet::load(const std::string&) { return bgTilesets.loadDefault(); }

void QuestLet::reloadDefaultTilesets() {
  if (bgTilesets.loadDefault()) return;
  SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "Internal error: the default tilesets cannot be loaded");
  std::exit(1);
}

void QuestLet::unload() {
  bgTilesets.unloadAll();
  map = start_map();
}
