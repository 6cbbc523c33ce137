// The world every fuzz target loads its input in: a temporary data root whose
// base game is the sample game built beside the targets (its read-only parts
// linked, the files loaders read copied), per-user directories inside it, and
// the engine's log kept quiet. Each target writes its input where the loader
// looks and resets the tables it touched before the next input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace fuzz {

namespace fs = std::filesystem;

enum class Graphics { off, on };

// Builds the world once per process (later calls do nothing) and points the
// paths at it; with graphics on, the display runs on SDL's dummy driver in
// true colour with smooth shadows, so frame loads take every pixel path.
void start_world(Graphics graphics = Graphics::off);

// The directory of the base game, which is also the Questlet played.
const fs::path& game_dir();

// Writes the input as `relative` (below the game directory), replacing it.
void write_input(const fs::path& relative, std::span<const uint8_t> bytes);

inline std::span<const uint8_t> input(const uint8_t* data, std::size_t size) { return {data, size}; }

}  // namespace fuzz
