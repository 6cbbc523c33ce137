// Owns the 41 tileset pictures (slots 1..41, Ts01..Ts41) of the loaded
// module and the rules by which they are found: a PNG only from the Questlet
// directory itself, else a BMP from the Questlet or the base game. Never
// draws tiles (gfx_tiles does). Main thread only.
#include "BgTilesetsManager.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "IOGfxDisplay.h"
#include "ImageLoader.h"
#include "io_util.h"
#include "log.h"
#include "paths.h"

BgTilesetsManager::~BgTilesetsManager() { unloadAll(); }

static void delete_slot(IOGfxSurface*& surface) {
  delete surface;
  surface = nullptr;
}

void BgTilesetsManager::loadSlot(int slot, std::string_view relpath) {
  std::string name(relpath);
  if (slot < 1 || slot > TILESET_COUNT) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❌ Tileset slot %d for %s is outside 1..%d", slot, name.c_str(),
                 TILESET_COUNT);
    return;
  }
  FILE* in = paths_questletfile_fopen(name, "rb");
  if (in == nullptr) in = paths_fallbackfile_fopen(name, "rb");
  delete_slot(slots[slot]);
  if (in != nullptr) {
    SDL_Surface* image = ImageLoader::loadToBlitFormat(in);
    if (image != nullptr && g_display != nullptr) {
      slots[slot] = g_display->upload(image);
    } else {
      if (image != nullptr) SDL_SetError("no display to show it on");
      SDL_FreeSurface(image);
    }
  }
  if (slots[slot] == nullptr)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❌ Couldn't find tilescreen %s: %s\n", name.c_str(), SDL_GetError());
}

// "tiles/Ts01.PNG" when the Questlet directory itself holds it, else the BMP
// of that number, which the Questlet or the base game may hold.
static std::string default_tileset_name(int h) {
  char name[32];
  std::snprintf(name, sizeof name, "tiles/Ts%s%d.PNG", h <= 9 ? "0" : "", h);
  if (!paths_questletfile_existing(name).empty()) return name;
  std::snprintf(name, sizeof name, "tiles/Ts%s%d.BMP", h <= 9 ? "0" : "", h);
  return name;
}

bool BgTilesetsManager::loadDefault() {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "◻️ loading tilescreens...");
  std::unique_ptr<ConsoleProgress> bar;
  if (debug_mode)
    bar = std::make_unique<ConsoleProgress>(
        std::vector<ProgressBarStyle>{{"Tilesets: ", TILESET_COUNT, 80, ProgressColor::white, true}});
  for (int h = 1; h <= TILESET_COUNT; h++) {
    loadSlot(h, default_tileset_name(h));
    if (slots[h] == nullptr) return false;
    if (bar) bar->tick(0);
  }
  if (bar) bar->mark_complete(0);
  return true;
}

void BgTilesetsManager::unloadAll() {
  for (IOGfxSurface*& surface : slots) delete_slot(surface);
}

int BgTilesetsManager::getMemUsage() const {
  int total = 0;
  for (IOGfxSurface* surface : slots)
    if (surface != nullptr) total += surface->getMemUsage();
  return total;
}
