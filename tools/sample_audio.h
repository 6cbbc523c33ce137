// Writers of the sample game's sounds and music, shared by the generator and
// by the sound and music tests: tones and noises generated here (never
// recorded material), written as WAV, Ogg, FLAC and MP3 through libsndfile,
// plus a small MIDI file and a small tracker module written byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace sample {

namespace fs = std::filesystem;

// A sine tone, `channels` interleaved copies of it.
std::vector<float> sine(double hz, double seconds, int rate, int channels = 1, double amplitude = 0.5);

enum class audio_format { wav16, wav8, ogg, flac, mp3 };
// Writes interleaved float samples; false when libsndfile refused the file.
bool write_sound(const fs::path& file, std::span<const float> samples, int channels, int rate,
                 audio_format format = audio_format::wav16);

// A format-0 MIDI file playing `notes` (MIDI note numbers), one beat each.
std::vector<uint8_t> midi_file(std::span<const int> notes);
// A four-channel tracker module titled `title` (at most 20 characters) whose
// song plays `orders` patterns (at least 1), each `rows` rows long at speed 3.
std::vector<uint8_t> tracker_module(const std::string& title, int orders = 2, int rows = 64);
// (sample_frames.h's write_bytes puts either on disk.)

// The sample game's effects and music into `game_dir`/sound.
void write_sample_audio(const fs::path& game_dir);
// The package data's sound "sneedle.mp3" into `share_dir`: what the About
// window's "Okay" and the Lua game function `sneedler` play.
void write_package_sound(const fs::path& share_dir);

}  // namespace sample
