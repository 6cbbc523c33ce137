// The 41 tileset pictures of a Questlet.
#pragma once

class BgTilesetsManager {};
