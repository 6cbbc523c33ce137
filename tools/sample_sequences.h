// The sample game's sequences: the numbers the world and the story use, the
// frame files (loose BMPs and one "dir.ff" family) and the "plux.ini" that
// declares them. Never writes world files or scripts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sample {

// Families of ten (base + keypad direction) and single sequences of the
// sample; the engine's own numbers (2, 164, 180, ...) are declared as well.
inline constexpr int SEQ_POINTER = 2;
inline constexpr int SEQ_HERO_IDLE = 10;
inline constexpr int SEQ_HERO_WALK = 70;  // + 5: the dead body
inline constexpr int SEQ_HERO_HURT = 80;
inline constexpr int SEQ_HERO_DIE = 90;
inline constexpr int SEQ_HERO_ATTACK = 100;
inline constexpr int SEQ_PUSH = 310;
inline constexpr int SEQ_VILLAGER_WALK = 220;
inline constexpr int SEQ_PIG_WALK = 240;
inline constexpr int SEQ_SLIME_WALK = 260;  // stored as graphics/slime/dir.ff
inline constexpr int SEQ_HOUSE = 60;
inline constexpr int SEQ_DOOR = 61;
inline constexpr int SEQ_TREE = 62;
inline constexpr int SEQ_FOUNTAIN = 63;
inline constexpr int SEQ_ROCK = 64;
inline constexpr int SEQ_GEM = 65;
inline constexpr int SEQ_BUTTON = 66;  // frame 1 up, 2 pressed
inline constexpr int SEQ_SHADOW = 67;
inline constexpr int SEQ_SWORD = 430;
inline constexpr int SEQ_MAGIC = 431;
inline constexpr int SEQ_FIREBALL = 500;

// Every sequence number "plux.ini" declares, ascending.
std::vector<int> sample_sequence_numbers();
// The "plux.ini" text (CR LF line ends).
std::string sample_plux_ini();
// Frame files and "plux.ini" into `game_dir`.
void write_game_sequences(const std::filesystem::path& game_dir);

}  // namespace sample
