// Owns the reading of "plux.ini" and of single definition lines, the queue of
// frame corrections and the lazy loading of declared sequences. Never touches
// pictures itself. Every number from a line is checked here, where it
// enters: a line naming a sequence or frame outside the tables is ignored.
#include "pluxini.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bgm.h"
#include "gfx_sprites.h"
#include "paths.h"
#include "scripting.h"
#include "str_util.h"

using namespace std::string_view_literals;

struct idata {
  idata_type type;
  int seq;
  int frame;
  int xoffset;
  int yoffset;
  rect hardbox;
};

static std::vector<idata> id;
static int nb_idata = 0;

// The file is read 255 bytes at a time: a longer line goes on as a further
// line, which the data files rely on.
static constexpr int LINE_BUFFER = 255;
static constexpr int LINE_WORDS = 10;
static constexpr int LOOP_MARKER = -1;

// A word read as the C library's atol reads it. Words made of an optional
// sign and up to 18 digits, which is what the files hold, are read here
// directly; anything else (leading blanks, very long numbers) is handed to
// atol itself, so every word reads as it always did.
static long word_number(std::string_view word) {
  constexpr std::size_t SAFE_DIGITS = 18;  // no long overflows below 10^18
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t at = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
  std::size_t digits_end = at;
  while (digits_end < word.size() && digit(word[digits_end])) digits_end++;
  bool plain = !word.empty() && (digit(word[0]) || at == 1);
  if (plain && digits_end - at <= SAFE_DIGITS) {
    long value = 0;
    for (std::size_t i = at; i < digits_end; i++) value = value * 10 + (word[i] - '0');
    return word[0] == '-' ? -value : value;
  }
  if (word.empty()) return 0;
  std::string text(word);
  return std::atol(text.c_str());
}

// The words of one line, split at every single space (two spaces make an
// empty word), with their CR and LF removed. Words are cut on first use:
// most lines of a file are read only up to their third word, and this runs
// for every line of the file. A word points into the line itself unless a
// CR or LF stands inside it, which needs a cleaned copy.
// How many leading bytes of `text`, in whole steps of eight, hold no space,
// CR or LF: the word scan skips them eight at a time.
static std::size_t plain_run(std::string_view text) {
  constexpr uint64_t ONES = 0x0101010101010101ULL;
  constexpr uint64_t HIGHS = 0x8080808080808080ULL;
  // The top bit of each byte of `chunk` equal to `c` (exact for "any").
  auto equal_bytes = [](uint64_t chunk, uint8_t c) {
    uint64_t x = chunk ^ (ONES * c);
    return (x - ONES) & ~x & HIGHS;
  };
  std::size_t at = 0;
  for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
    uint64_t chunk;
    std::memcpy(&chunk, text.data() + at, sizeof chunk);
    if ((equal_bytes(chunk, ' ') | equal_bytes(chunk, '\r') | equal_bytes(chunk, '\n')) != 0) break;
  }
  return at;
}

class definition_line {
 public:
  explicit definition_line(std::string_view line) : rest_(line) {
    // CR and LF nearly always just end the line.
    while (!rest_.empty() && is_line_end(rest_.back())) rest_.remove_suffix(1);
  }
  // The words may point into the object itself.
  definition_line(const definition_line&) = delete;
  definition_line& operator=(const definition_line&) = delete;

  // Word `n` (1..10); missing words are empty.
  std::string_view operator[](int n) const {
    while (cut_ < n && !last_cut_) cut_word();
    return n <= cut_ ? words_[n - 1] : std::string_view();
  }
  // Word `n` read with the C library's atol (no leading digits: 0).
  long number(int n) const { return word_number((*this)[n]); }
  bool command_is(std::string_view keyword) const { return compare((*this)[1], keyword); }

 private:
  static bool is_line_end(char c) { return c == '\r' || c == '\n'; }

  void cut_word() const {
    std::size_t end = plain_run(rest_);
    bool has_line_end = false;
    while (end < rest_.size() && rest_[end] != ' ') has_line_end |= is_line_end(rest_[end++]);
    std::string_view word = rest_.substr(0, end);
    if (has_line_end) word = cleaned(word);
    words_[cut_++] = word;
    if (end == rest_.size())
      last_cut_ = true;
    else
      rest_.remove_prefix(end + 1);
  }
  // `word` without its CR and LF, kept in one buffer sized once for all the
  // words of the line, so earlier cleaned words never move.
  std::string_view cleaned(std::string_view word) const {
    if (cleaned_.empty()) cleaned_.reserve(rest_.size());
    std::size_t start = cleaned_.size();
    for (char c : word)
      if (!is_line_end(c)) cleaned_.push_back(c);
    return std::string_view(cleaned_).substr(start);
  }

  // The part of the line after the words cut so far.
  mutable std::string_view rest_;
  mutable std::string cleaned_;
  mutable bool last_cut_ = false;
  mutable int cut_ = 0;
  // Only entries below cut_ are ever read.
  mutable std::string_view words_[LINE_WORDS];
};

// What a LOAD_SEQUENCE line asks for: word 4 picks the flags, and only a delay
// there comes with a hard box.
static sprites_load_request read_sequence_line(const definition_line& w, int seq_no) {
  sprites_load_request s{w[2], seq_no, 0, static_cast<int>(w.number(5)), static_cast<int>(w.number(6)), {}, 0};
  if (compare(w[4], "BLACK"sv)) {
    s.flags = SPRITES_FLAG_BLACK_KEY | SPRITES_FLAG_INHERIT_OFFSETS;
  } else if (compare(w[4], "LEFTALIGN"sv)) {
    s.flags = SPRITES_FLAG_ARCHIVE_NO_KEY;
  } else if (!compare(w[4], "NOTANIM"sv)) {
    s.flags = SPRITES_FLAG_INHERIT_OFFSETS;
    s.delay = static_cast<int>(w.number(4));
    s.hardbox = {static_cast<int>(w.number(7)), static_cast<int>(w.number(8)), static_cast<int>(w.number(9)),
                 static_cast<int>(w.number(10))};
  }
  return s;
}

static bool in_range(long value, long low, long high) { return value >= low && value <= high; }

static bool correction_fits(idata_type type, long seq_no, long frame, long xoffset, long yoffset) {
  if (!in_range(seq_no, 0, GFX_MAX_SEQUENCES - 1)) return false;
  switch (type) {
    case IDATA_SPRITE_INFO:
      return in_range(frame, 0, GFX_FRAME_ENTRIES - 1);
    case IDATA_FRAME_SPECIAL:
    case IDATA_FRAME_DELAY:
      return in_range(frame, 0, GFX_TIMED_ENTRIES - 1);
    case IDATA_FRAME_FRAME:
      return in_range(frame, 0, GFX_FRAME_ENTRIES - 1) &&
             (xoffset == LOOP_MARKER ||
              (in_range(xoffset, 0, GFX_MAX_SEQUENCES - 1) && in_range(yoffset, 0, GFX_FRAME_ENTRIES - 1)));
    case IDATA_EMPTY:
      break;
  }
  return false;
}

static void warn_ignored(std::string_view line) {
  SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🌊 Ignoring a line naming a sequence or frame outside the tables: %.*s",
              static_cast<int>(line.size()), line.data());
}

// The correction a SET_* line describes; type EMPTY for other lines.
static idata read_correction(const definition_line& w) {
  auto word = [&](int n) { return static_cast<int>(w.number(n)); };
  if (w.command_is("SET_SPRITE_INFO"sv))
    return {IDATA_SPRITE_INFO, word(2), word(3), word(4), word(5), {word(6), word(7), word(8), word(9)}};
  if (w.command_is("SET_FRAME_SPECIAL"sv)) return {IDATA_FRAME_SPECIAL, word(2), word(3), word(4), 0, {}};
  if (w.command_is("SET_FRAME_DELAY"sv)) return {IDATA_FRAME_DELAY, word(2), word(3), word(4), 0, {}};
  if (w.command_is("SET_FRAME_FRAME"sv)) return {IDATA_FRAME_FRAME, word(2), word(3), word(4), word(5), {}};
  return {IDATA_EMPTY, 0, 0, 0, 0, {}};
}

// The numbers are checked again in full width, so a huge word cannot wrap
// into the tables when narrowed.
static bool correction_line_fits(const definition_line& w, idata_type type) {
  return correction_fits(type, w.number(2), w.number(3), w.number(4), w.number(5));
}

static void apply_correction(const idata& d) {
  sequence& s = seq[d.seq];
  switch (d.type) {
    case IDATA_SPRITE_INFO: {
      int picture = s.frame[d.frame];
      if (!picture_in_table(picture)) return;
      k[picture].xoffset = d.xoffset;
      k[picture].yoffset = d.yoffset;
      k[picture].hardbox = d.hardbox;
      return;
    }
    case IDATA_FRAME_SPECIAL:
      s.special[d.frame] = static_cast<uint8_t>(d.xoffset);
      return;
    case IDATA_FRAME_DELAY:
      s.delay[d.frame] = static_cast<int16_t>(d.xoffset);
      return;
    case IDATA_FRAME_FRAME:
      s.frame[d.frame] = d.xoffset == LOOP_MARKER ? LOOP_MARKER : seq[d.xoffset].frame[d.yoffset];
      return;
    case IDATA_EMPTY:
      return;
  }
}

void pluxini_init(int nb_idata_param) {
  nb_idata = nb_idata_param > 0 ? nb_idata_param : 0;
  id.assign(static_cast<std::size_t>(nb_idata), idata{IDATA_EMPTY, 0, 0, 0, 0, {}});
}

void pluxini_quit() {
  id.clear();
  id.shrink_to_fit();
  nb_idata = 0;
}

void make_idata(idata_type type, int seq_no, int frame, int xoffset, int yoffset, rect hardbox) {
  if (!correction_fits(type, seq_no, frame, xoffset, yoffset)) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🌊 Ignoring a correction of sequence %d frame %d outside the tables",
                seq_no, frame);
    return;
  }
  for (int i = 1; i < nb_idata; i++) {
    if (id[i].type != IDATA_EMPTY) continue;
    id[i] = {type, seq_no, frame, xoffset, yoffset, hardbox};
    return;
  }
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
               "🤕 Out of idata spots (max is %d), no more sprite corrections can be allowed.", nb_idata);
}

void program_idata() {
  for (int i = 1; i < nb_idata && id[i].type != IDATA_EMPTY; i++) apply_correction(id[i]);
}

static void declare_sequence(int seq_no, const char* line) {
  seq_set_ini(seq_no, line);
  seq[seq_no].is_active = 1;
}

// The sequence a LOAD_SEQUENCE line names; 0 (logged) outside the table.
static int sequence_number(const definition_line& w, std::string_view line) {
  long seq_no = w.number(3);
  if (in_range(seq_no, 1, GFX_MAX_SEQUENCES - 1)) return static_cast<int>(seq_no);
  warn_ignored(line);
  return 0;
}

// Declares and loads the sequence of a LOAD_SEQUENCE line; false (logged when
// the number is outside the table) when nothing was loaded.
static bool load_sequence_line(const definition_line& w, std::string_view text, const char* line) {
  int seq_no = sequence_number(w, text);
  if (seq_no == 0) return false;
  sprites_load_request s = read_sequence_line(w, seq_no);
  declare_sequence(s.seq_no, line);
  load_sprites(s);
  return true;
}

// `text` is the C string `line` as a view; the start-up reader knows its
// length already.
static void interpret_startup_line(std::string_view text, const char* line, bool playmidi) {
  definition_line w(text);
  // Sequence lines first: they make up most of a file.
  if (w.command_is("LOAD_SEQUENCE"sv)) {
    if (int seq_no = sequence_number(w, text); seq_no != 0) declare_sequence(seq_no, line);
  } else if (w.command_is("LOAD_SEQUENCE_NOW"sv)) {
    load_sequence_line(w, text, line);
  } else if (idata d = read_correction(w); d.type != IDATA_EMPTY) {
    if (!correction_line_fits(w, d.type)) return warn_ignored(text);
    make_idata(d.type, d.seq, d.frame, d.xoffset, d.yoffset, d.hardbox);
  } else if (w.command_is("playmidi"sv)) {
    if (playmidi) PlayMidi(std::string(w[2]).c_str());
  } else if (w.command_is("pluxlua_enable"sv) || w.command_is("pluxlua_enabled"sv)) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🌖 Switching on PluxLua from Plux.ini");
    pluxlua_enabled = 1;
  } else if (w.command_is("pluxc_off"sv)) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "PluxC switched off in plux.ini");
    pluxc_enabled = 0;
  }
}

void pre_figure_out(const char* line, bool playmidi) {
  interpret_startup_line(line != nullptr ? line : "", line, playmidi);
}

void figure_out(const char* line) {
  std::string_view text = line != nullptr ? line : "";
  definition_line w(text);
  if (w.command_is("LOAD_SEQUENCE_NOW"sv) || w.command_is("LOAD_SEQUENCE"sv)) {
    if (load_sequence_line(w, text, line)) program_idata();
    return;
  }
  idata d = read_correction(w);
  if (d.type == IDATA_EMPTY) return;
  if (!correction_line_fits(w, d.type)) return warn_ignored(text);
  apply_correction(d);
  if (d.type == IDATA_FRAME_SPECIAL)
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🌟 Set special.  %d %d %d", d.seq, d.frame, d.xoffset);
  else if (d.type == IDATA_FRAME_DELAY)
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🐢 Set delay.  %d %d %d", d.seq, d.frame, d.xoffset);
  else if (d.type == IDATA_FRAME_FRAME)
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🎞️ Set frame.  %d %d %d", d.seq, d.frame, d.xoffset);
}

// Reads `in` in large blocks and hands on its lines as fgets with the line
// buffer would cut them: through the next line feed, or the buffer's 254
// characters when no line feed comes sooner. A NUL byte ends the line it
// stands in, as it ends fgets's C string.
static void read_lines(FILE* in, bool playmidi) {
  constexpr std::size_t BLOCK = 65536;
  constexpr std::size_t LONGEST_LINE = LINE_BUFFER - 1;
  std::vector<char> block(BLOCK);
  std::size_t filled = 0;
  bool ended = false;
  while (!ended || filled > 0) {
    if (!ended) {
      std::size_t got = std::fread(block.data() + filled, 1, BLOCK - filled, in);
      ended = got < BLOCK - filled;
      filled += got;
    }
    bool has_nul = std::memchr(block.data(), '\0', filled) != nullptr;
    std::size_t at = 0;
    while (at < filled) {
      std::size_t limit = std::min(LONGEST_LINE, filled - at);
      const void* feed = std::memchr(block.data() + at, '\n', limit);
      // A line the block cuts short is finished after the next read.
      if (feed == nullptr && limit < LONGEST_LINE && !ended) break;
      std::size_t length = feed != nullptr ? static_cast<const char*>(feed) - (block.data() + at) + 1 : limit;
      char line[LINE_BUFFER];
      std::memcpy(line, block.data() + at, length);
      line[length] = '\0';
      interpret_startup_line({line, has_nul ? strnlen(line, length) : length}, line, playmidi);
      at += length;
    }
    std::memmove(block.data(), block.data() + at, filled - at);
    filled -= at;
  }
}

void load_batch(bool playmidi) {
  FILE* in = paths_questletfile_fopen("plux.ini", "rb");
  if (in == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "📚 Error opening plux.ini for reading.");
  } else {
    read_lines(in, playmidi);
    std::fclose(in);
  }
  program_idata();
}

void check_seq_status(int seq_no) {
  if (seq_no <= 0) return;
  if (seq_no >= GFX_MAX_SEQUENCES) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🌈 Warning: check_seq_status: invalid sequence %d", seq_no);
    return;
  }
  const sequence& s = seq[seq_no];
  if (!s.is_active || s.ini == nullptr) return;
  if (s.frame[1] != 0 && sprites_surface(s.frame[1]) != nullptr) return;
  figure_out(s.ini);
}

void check_base(int base) {
  for (int direction = 1; direction <= 9; direction++) {
    int seq_no = base + direction;
    if (sequence_in_table(seq_no) && seq[seq_no].is_active) check_seq_status(seq_no);
  }
}
