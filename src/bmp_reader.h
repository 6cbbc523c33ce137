// Owns a fast reader of the plain BMP layouts the game's tools write:
// uncompressed, bottom-up, 8-bit with a full 256-colour palette or 24-bit.
// It gives exactly the picture SDL_image would and declines (null) anything
// else, so callers fall back to SDL_image. Never sets an SDL error, never
// reads outside the given bytes or past the end of the file.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <span>

// The picture held in `bytes`, or null when they are no plain BMP.
SDL_Surface* bmp_read_memory(std::span<const uint8_t> bytes);
// The picture in `in` from its current position, or null when the file holds
// no plain BMP there. Reads with positioned reads: the stream itself is left
// as it was, so a caller can hand it on to another decoder.
SDL_Surface* bmp_read_file(FILE* in);
