// Writes the sample game's sounds and music: every sample is computed here
// from tones, envelopes and a fixed-seed noise, so the output is the same on
// every run. Never reads sound files.
#include "sample_audio.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string_view>

#include "sample_frames.h"

namespace sample {

// Sound effects start as a function of time that returns one amplitude. It is sampled into floats
// at the rate below and passed to libsndfile as a mono file, and a failed write becomes an
// exception. Ogg files get a second pass that rewrites their page headers after closing. The MIDI
// file and the tracker module skip libsndfile and are built byte by byte in memory. One noise
// generator is shared by reference across the game's effects, so the order in which they are
// generated is part of the result.
static constexpr int EFFECT_RATE = 22050;

// The samples are interleaved, with the same value in each channel of a frame. A fractional frame
// count is cut off, so 0.25 seconds at 22050 gives 5512 frames.
std::vector<float> sine(double hz, double seconds, int rate, int channels, double amplitude) {
  const std::size_t frames = std::size_t(seconds * rate);
  std::vector<float> out(frames * std::size_t(channels));
  for (std::size_t f = 0; f < frames; f++) {
    const float v = float(amplitude * std::sin(2 * std::numbers::pi * hz * double(f) / rate));
    for (int c = 0; c < channels; c++) out[f * channels + c] = v;
  }
  return out;
}

static int sndfile_format(audio_format format) {
  switch (format) {
    case audio_format::wav16:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case audio_format::wav8:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    case audio_format::ogg:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case audio_format::flac:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case audio_format::mp3:
      return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  // Reached only for a value outside the enum; 0 names no container or encoding.
  return 0;
}

// libsndfile gives each Ogg stream a random serial number: a fixed one (and
// the page checksums that cover it) keeps the generated files the same bytes
// on every run.
static uint32_t ogg_crc(const uint8_t* data, std::size_t size) {
  // The Ogg checksum starts at 0, takes the highest bit first and has no final inversion, so the
  // common reflected CRC-32 routines give a different value.
  uint32_t crc = 0;
  for (std::size_t i = 0; i < size; i++) {
    crc ^= uint32_t(data[i]) << 24;
    for (int bit = 0; bit < 8; bit++) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Walks the file page by page, replacing the serial number and then the checksum. A page cut short
// returns false before anything is written back. Bytes after the last whole page that don't start
// another one also give false, but by then the patched pages have been saved.
static bool fix_ogg_serial(const fs::path& file) {
  static constexpr uint32_t SERIAL = 0x51444C45;
  static constexpr std::size_t HEADER = 27;
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::size_t page = 0;
  while (page + HEADER <= bytes.size() &&
         std::equal(bytes.begin() + long(page), bytes.begin() + long(page) + 4, "OggS")) {
    const std::size_t segments = bytes[page + 26];
    if (page + HEADER + segments > bytes.size()) return false;
    std::size_t length = HEADER + segments;
    // The segment table holds one length byte per segment, and their sum is the page body. Two
    // segments of 255 and 10 make a page of 27 + 2 + 265 = 294 bytes.
    for (std::size_t i = 0; i < segments; i++) length += bytes[page + HEADER + i];
    if (page + length > bytes.size()) return false;
    // Every page gets the same serial, lowest byte first, which suits a file holding a single
    // logical stream.
    for (int i = 0; i < 4; i++) bytes[page + 14 + i] = uint8_t(SERIAL >> (8 * i));
    // The checksum is defined over the page with its own field zeroed, so this must come after the
    // serial is set and before the sum is taken.
    for (int i = 0; i < 4; i++) bytes[page + 22 + i] = 0;
    const uint32_t crc = ogg_crc(bytes.data() + page, length);
    for (int i = 0; i < 4; i++) bytes[page + 22 + i] = uint8_t(crc >> (8 * i));
    page += length;
  }
  write_bytes(file, bytes);
  return page == bytes.size();
}

// Returns false on failure to open, write or close. `channels` must not be zero, and samples left
// over after the last whole frame are not written.
bool write_sound(const fs::path& file, std::span<const float> samples, int channels, int rate, audio_format format) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = sndfile_format(format);
  // The format check says yes to some formats that then fail to open: the
  // open is the real test.
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  if (out == nullptr) return false;
  const sf_count_t frames = sf_count_t(samples.size() / std::size_t(channels));
  const bool ok = sf_writef_float(out, samples.data(), frames) == frames;
  // The close comes first in the test so that the handle is released even after a short write. It
  // also has to precede the Ogg pass, which reads the finished file back from disk.
  if (sf_close(out) != 0 || !ok) return false;
  return format != audio_format::ogg || fix_ogg_serial(file);
}

// ---- MIDI ----

static void put_be(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; i--) out.push_back(uint8_t(value >> (8 * i)));
}

// Writes a MIDI variable-length number: seven bits per byte, highest group first, with the top bit
// set on all but the last byte. 200 becomes 0x81 0x48, and 0 still takes one byte. Four bytes hold
// 28 bits; higher bits are dropped.
static void put_delta(std::vector<uint8_t>& out, uint32_t ticks) {
  uint8_t bytes[4];
  int n = 0;
  do {
    bytes[n++] = uint8_t(ticks & 0x7F);
    ticks >>= 7;
  } while (ticks != 0 && n < 4);
  for (int i = n - 1; i >= 0; i--) out.push_back(uint8_t(bytes[i] | (i > 0 ? 0x80 : 0)));
}

// Plays the notes one after another with no gaps, each lasting one beat, or half a second at this
// tempo. The track is built before the file header because its chunk must state its length in
// bytes. An empty list still gives a complete track.
std::vector<uint8_t> midi_file(std::span<const int> notes) {
  static constexpr int TICKS_PER_BEAT = 96;
  std::vector<uint8_t> track;
  put_delta(track, 0);
  for (uint8_t b : {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) track.push_back(b);  // 120 beats a minute
  put_delta(track, 0);
  for (uint8_t b : {0xC0, 0x00}) track.push_back(b);  // piano
  for (int note : notes) {
    const uint8_t n = uint8_t(std::clamp(note, 0, 127));
    put_delta(track, 0);
    for (uint8_t b : {uint8_t(0x90), n, uint8_t(100)}) track.push_back(b);
    // The wait belongs to the event that follows it: the note-off comes 96 ticks after the
    // note-on, and the next note-on waits 0 ticks.
    put_delta(track, TICKS_PER_BEAT);
    for (uint8_t b : {uint8_t(0x80), n, uint8_t(64)}) track.push_back(b);
  }
  put_delta(track, 0);
  // The end-of-track event, which a MIDI track must finish with.
  for (uint8_t b : {0xFF, 0x2F, 0x00}) track.push_back(b);
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  put_be(out, 6, 4);
  put_be(out, 0, 2);  // format 0
  put_be(out, 1, 2);  // one track
  put_be(out, TICKS_PER_BEAT, 2);
  for (uint8_t b : {'M', 'T', 'r', 'k'}) out.push_back(b);
  put_be(out, uint32_t(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

// ---- tracker module (four channels, "M.K." layout) ----

std::vector<uint8_t> tracker_module(const std::string& title, int orders, int rows) {
  // Lays out the module in its fixed order: title, 31 sample headers, order table, tag, patterns,
  // sample data. Everything before the patterns takes 1084 bytes and each pattern takes 1024, so
  // three orders give 1084 + 3072 + 32 = 4188 bytes. Both arguments are clamped to what the tables
  // can hold.
  static constexpr int SAMPLE_HEADERS = 31;
  static constexpr int ROWS_PER_PATTERN = 64;
  static constexpr int CHANNELS = 4;
  static constexpr int SAMPLE_WORDS = 16;  // one 32-byte cycle, looped
  static constexpr int PERIODS[] = {428, 381, 339, 320, 285, 254, 226, 214};
  orders = std::clamp(orders, 1, 128);
  rows = std::clamp(rows, 1, ROWS_PER_PATTERN);
  std::vector<uint8_t> out(20, 0);
  std::copy_n(title.begin(), std::min<std::size_t>(title.size(), 20), out.begin());
  for (int s = 0; s < SAMPLE_HEADERS; s++) {
    std::vector<uint8_t> header(30, 0);
    if (s == 0) {
      const char name[] = "square";
      std::copy(name, name + sizeof name - 1, header.begin());
      header[22] = 0;
      header[23] = SAMPLE_WORDS;  // length in words, big-endian
      header[25] = 48;            // volume
      header[29] = SAMPLE_WORDS;  // loop length: the whole cycle
    } else {
      // Loop lengths count words, and a length of one word is the format's way of marking a sample
      // that does not repeat.
      header[29] = 1;  // no loop
    }
    out.insert(out.end(), header.begin(), header.end());
  }
  out.push_back(uint8_t(orders));
  out.push_back(127);
  // Order i plays pattern i, so there are as many patterns as orders. The table is always 128
  // bytes, padded with zeros.
  for (int i = 0; i < 128; i++) out.push_back(uint8_t(i < orders ? i : 0));
  for (char c : std::string("M.K.")) out.push_back(uint8_t(c));
  for (int p = 0; p < orders; p++) {
    for (int row = 0; row < ROWS_PER_PATTERN; row++) {
      for (int ch = 0; ch < CHANNELS; ch++) {
        uint8_t cell[4] = {0, 0, 0, 0};
        if (ch == 0 && row < rows && row % 2 == 0) {
          // A note falls on every second row, and each pattern starts three steps further along
          // the scale. Pattern 1 begins at index 3 (period 320) and wraps to index 0 (period 428)
          // at row 10.
          const int period = PERIODS[(row / 2 + p * 3) % 8];
          // The period is split over two bytes: 428 is 0x1AC, stored as 0x01 and 0xAC.
          cell[0] = uint8_t(period >> 8);  // sample 1's high nibble is 0
          cell[1] = uint8_t(period & 0xFF);
          cell[2] = 0x10;  // sample 1, no effect
        }
        if (ch == 1 && row == 0) {
          cell[2] = 0x0F;  // speed 3
          cell[3] = 0x03;
        }
        if (ch == 1 && row == rows - 1 && rows < ROWS_PER_PATTERN) {
          cell[2] = 0x0D;  // pattern break: the pattern ends after `rows` rows
        }
        out.insert(out.end(), cell, cell + 4);
      }
    }
  }
  // Module samples are signed bytes, so these are +80 and -80: the two halves of a square wave.
  for (int i = 0; i < SAMPLE_WORDS * 2; i++) out.push_back(uint8_t(i < SAMPLE_WORDS ? 0x50 : 0xB0));
  return out;
}

// ---- the sample game's sounds ----

// A fixed-seed noise source, so generated noises repeat exactly.
struct Noise {
  // Advances on each call, so adding, removing or reordering noisy effects changes the noise in
  // those generated afterwards.
  uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    // The signed shift keeps the top 24 bits, from -2^23 to 2^23 - 1, so the result is at least -1
    // and below 1.
    return float(int32_t(state) >> 8) / float(1 << 23);
  }
};

// Calls `voice` once per sample in rising time order, with t in seconds. Voices that draw noise
// depend on this, as each call moves the generator on.
static std::vector<float> shaped(double seconds, auto voice) {
  const std::size_t n = std::size_t(seconds * EFFECT_RATE);
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; i++) out[i] = float(voice(double(i) / EFFECT_RATE));
  return out;
}

// The phase is hz times t, so a pitch that varies with t moves faster than its formula suggests:
// the rate heard is the derivative of the product.
static double tone(double hz, double t) { return std::sin(2 * std::numbers::pi * hz * t); }

static void write_effect(const fs::path& file, const std::vector<float>& samples, audio_format format) {
  if (!write_sound(file, samples, 1, EFFECT_RATE, format)) throw std::runtime_error("cannot write " + file.string());
}

// One short sound for each effect slot the engine plays by number and for
// the slots the story loads: distinct pitches, so each slot is told apart.
static void write_slot_effects(const fs::path& dir, Noise& noise) {
  struct Blip {
    const char* name;
    double hz;
    double seconds;
    double noisiness;
  };
  static constexpr Blip BLIPS[] = {
      {"oink1.wav", 180, 0.25, 0.3}, {"oink2.wav", 200, 0.22, 0.3},  {"oink3.wav", 160, 0.3, 0.3},
      {"oink4.wav", 220, 0.2, 0.3},  {"warp.wav", 520, 0.5, 0.0},    {"select.wav", 990, 0.12, 0.0},
      {"count.wav", 1400, 0.04, 0.0}, {"coin.wav", 1760, 0.15, 0.0}, {"talk1.wav", 300, 0.18, 0.1},
      {"talk2.wav", 340, 0.18, 0.1}, {"move.wav", 660, 0.06, 0.0},   {"item.wav", 880, 0.3, 0.0},
      {"missile.wav", 420, 0.4, 0.5}, {"gauge.wav", 1200, 0.08, 0.0}, {"door.wav", 140, 0.45, 0.6},
  };
  for (const Blip& b : BLIPS)
    write_effect(dir / b.name,
                 shaped(b.seconds,
                        [&](double t) {
                          // The phase is 520 * (t + 2t²), so the pitch heard climbs from 520 Hz to
                          // 1560 Hz over the half second, not to 1040.
                          double sweep = b.name == std::string_view("warp.wav") ? 1 + t * 2 : 1;
                          // The noise is drawn even where its share is 0, so the clean blips
                          // advance the generator too. The last factor fades the sound linearly to
                          // silence.
                          return 0.45 * ((1 - b.noisiness) * tone(b.hz * sweep, t) + b.noisiness * noise.next()) *
                                 (1 - t / b.seconds);
                        }),
                 audio_format::wav16);
  // The fountain loops: a whole number of its gurgle's cycles, no fade.
  write_effect(dir / "fountain.wav",
               shaped(1.0, [&](double t) { return 0.3 * noise.next() * (0.7 + 0.3 * tone(4, t)); }),
               audio_format::wav16);
}

// Screen music as Ogg Vorbis melodies that the music search finds for
// "1.mid" and "2.mid": an outdoor and an indoor tune.
static void write_melodies(const fs::path& dir) {
  SF_INFO probe{};
  probe.samplerate = EFFECT_RATE;
  probe.channels = 1;
  probe.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  // Checked up front so that a library built without Vorbis is reported by name rather than as a
  // failed file.
  if (!sf_format_check(&probe)) throw std::runtime_error("libsndfile cannot write Ogg Vorbis: music not generated");
  struct Tune {
    const char* name;
    std::vector<int> notes;  // MIDI note numbers, 0 = rest
    double beat;
  };
  const Tune tunes[] = {
      {"1.ogg", {67, 69, 71, 74, 71, 69, 67, 0, 64, 67, 69, 67, 64, 62, 60, 0}, 0.3},
      {"2.ogg", {57, 60, 64, 60, 59, 62, 65, 62, 57, 0, 60, 0}, 0.45},
  };
  for (const Tune& tune : tunes) {
    double seconds = tune.beat * double(tune.notes.size());
    write_effect(dir / tune.name,
                 shaped(seconds,
                        [&](double t) {
                          // The cap keeps the index on the last note should rounding bring t /
                          // beat up to the note count.
                          std::size_t i = std::min(tune.notes.size() - 1, std::size_t(t / tune.beat));
                          if (tune.notes[i] == 0) return 0.0;
                          // Equal temperament from note 69 at 440 Hz: twelve steps double the
                          // pitch, so note 57 is 220 Hz.
                          double hz = 440.0 * std::pow(2.0, (tune.notes[i] - 69) / 12.0);
                          double in_note = t - double(i) * tune.beat;
                          // The decay runs on time within the note, so each one is struck afresh,
                          // while the tones run on time from the start of the tune.
                          return 0.35 * (tone(hz, t) + 0.3 * tone(2 * hz, t)) * std::exp(-in_note * 3);
                        }),
                 audio_format::ogg);
  }
}

// Creates the sound folder and fills it, stopping with an exception at the first effect that
// cannot be written; files already written stay. Between them the effects use each of the
// supported formats.
void write_sample_audio(const fs::path& game_dir) {
  const fs::path dir = game_dir / "sound";
  fs::create_directories(dir);
  Noise noise{0x5eed};
  write_effect(dir / "swing.wav",
               shaped(0.25, [&](double t) { return 0.6 * noise.next() * std::exp(-t * 14) * std::min(1.0, t * 60); }),
               audio_format::wav16);
  write_effect(
      dir / "hit.wav",
      shaped(0.2, [&](double t) { return 0.7 * (tone(110 - t * 200, t) + 0.4 * noise.next()) * std::exp(-t * 20); }),
      audio_format::wav16);
  write_effect(dir / "pickup.wav",
               shaped(0.3,
                      [](double t) {
                        return 0.4 * tone(t < 0.1 ? 660 : t < 0.2 ? 880 : 1320, t) * (1 - t / 0.3);
                      }),
               audio_format::wav16);
  write_effect(dir / "step.wav", shaped(0.08, [&](double t) { return 0.3 * noise.next() * std::exp(-t * 60); }),
               audio_format::wav8);
  // The flicker runs at 3 Hz for 2 seconds, six whole cycles, and there is no fade, so its volume
  // matches at both ends.
  write_effect(dir / "fire.ogg", shaped(2.0, [&](double t) { return 0.25 * noise.next() * (0.6 + 0.4 * tone(3, t)); }),
               audio_format::ogg);
  write_effect(dir / "chime.flac",
               shaped(1.0, [](double t) { return 0.35 * (tone(988, t) + 0.5 * tone(1976, t)) * std::exp(-t * 4); }),
               audio_format::flac);
  write_effect(dir / "horn.mp3",
               shaped(0.8,
                      [](double t) {
                        return 0.4 * (tone(220, t) + 0.3 * tone(440, t)) * std::min(1.0, t * 10) * (1 - t / 0.8);
                      }),
               audio_format::mp3);
  static constexpr int TUNE[] = {60, 64, 67, 72, 67, 64, 62, 65, 69, 74, 69, 65, 60};
  write_bytes(dir / "1.mid", midi_file(TUNE));
  write_bytes(dir / "2.mod", tracker_module("Meadow Loop", 3, 32));
  write_slot_effects(dir, noise);
  write_melodies(dir);
}

// A short chirp of two rising notes, quick enough to answer a button.
void write_package_sound(const fs::path& share_dir) {
  fs::create_directories(share_dir);
  static constexpr double SECONDS = 0.35;
  static constexpr double SECOND_NOTE = 0.14;
  write_effect(share_dir / "sneedle.mp3",
               shaped(SECONDS,
                      [](double t) {
                        // Time restarts at the second note, which restarts its upward glide, its 5
                        // ms attack and its decay. The first note has decayed to about 0.14 of its
                        // level by then.
                        const double in_note = t < SECOND_NOTE ? t : t - SECOND_NOTE;
                        const double hz = (t < SECOND_NOTE ? 1175 : 1568) * (1 + in_note * 0.8);
                        return 0.45 * (tone(hz, t) + 0.25 * tone(2 * hz, t)) * std::min(1.0, in_note * 200) *
                               std::exp(-in_note * 14);
                      }),
               audio_format::mp3);
}

}  // namespace sample
