// The loaded Questlet: its map index and its tilesets.
#pragma once

#include <string>
#include "BgTilesetsManager.h"
#include "EditorMap.h"

class QuestLet {
 public:
  EditorMap map;
  BgTilesetsManager bgTilesets;

  void load(const std::string& dir);
  void unload();
};

extern QuestLet g_questlet;
