// String helpers for script and definition lines, and the checked allocators.
// The splitting and substitution rules are the ones scripts were written
// against, quirks included; never "fix" them into something more general.
// Keeps no state.
#include "str_util.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// Case folding as the C library does it in the "C" locale, which the program
// keeps for LC_CTYPE: ASCII letters only. A table, because the scans below
// fold every byte of long lines.
static constexpr std::array<char, 256> case_table(bool to_upper) {
  std::array<char, 256> table{};
  for (int i = 0; i < 256; i++) {
    int c = i;
    if (to_upper && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (!to_upper && c >= 'A' && c <= 'Z') c += 'a' - 'A';
    table[i] = static_cast<char>(c);
  }
  return table;
}
static constexpr std::array<char, 256> upper_of = case_table(true);
static constexpr std::array<char, 256> lower_of = case_table(false);

static inline char upper(char c) { return upper_of[static_cast<unsigned char>(c)]; }
static inline char lower(char c) { return lower_of[static_cast<unsigned char>(c)]; }

void strtoupper(char* s) {
  for (; *s != '\0'; s++) *s = upper(*s);
}

void strtolower(char* s) {
  for (; *s != '\0'; s++) *s = lower(*s);
}

void strtoupper(std::string& s) {
  for (char& c : s) c = upper(c);
}

void strtolower(std::string& s) {
  for (char& c : s) c = lower(c);
}

void strcpy_nooverlap(char* dst, const char* src) {
  std::string copy(src);
  std::memcpy(dst, copy.c_str(), copy.size() + 1);
}

int asprintf_append(std::string& str, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list measure;
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  if (length > 0) {
    std::size_t old_size = str.size();
    str.resize(old_size + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(str.data() + old_size, static_cast<std::size_t>(length) + 1, fmt, args);
    str.resize(old_size + static_cast<std::size_t>(length));
  }
  va_end(args);
  return length < 0 ? 0 : length;
}

int strchar(std::string& s, char ch) {
  int former = static_cast<int>(s.size());
  s.push_back(ch);
  return former;
}

int strchar(char* buffer, std::size_t capacity, char ch) {
  std::size_t length = strnlen(buffer, capacity);
  if (length + 2 > capacity) return -1;
  buffer[length] = ch;
  buffer[length + 1] = '\0';
  return static_cast<int>(length);
}

std::string get_word(std::string_view line, int word) {
  if (word < 1) return {};
  std::size_t pos = 0;
  int counter = 1;
  while (pos < line.size() && counter != word) {
    if (line[pos] == ' ') {
      while (pos < line.size() && line[pos] == ' ') pos++;
      counter++;
    } else {
      while (pos < line.size() && line[pos] != ' ') pos++;
    }
  }
  std::size_t end = line.find(' ', pos);
  if (end == std::string_view::npos) end = line.size();
  return std::string(line.substr(pos, end - pos));
}

std::string separate_string(std::string_view line, int num, char sep) {
  std::size_t start = 0;
  std::size_t end = line.size();
  int counter = 1;
  for (std::size_t pos = 0; pos < line.size(); pos++) {
    if (line[pos] != sep) continue;
    if (counter == num) {
      end = pos;
      break;
    }
    counter++;
    start = pos + 1;
  }
  // A line that ended before field `num` began gives nothing; a `num` below
  // 1 is never reached, so the last field is what remains.
  if (num >= 1 && counter < num) return {};
  std::string field;
  for (char c : line.substr(start, end - start))
    if (c != '\r' && c != '\n') field.push_back(c);
  return field;
}

bool compare(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// Output of the substitution scan: appends into a buffer that grows
// geometrically, without the per-call overhead of std::string::append.
namespace {
class Output {
 public:
  explicit Output(std::size_t expected) : text_(expected, '\0') {}
  void put(const char* bytes, std::size_t count) {
    if (length_ + count > text_.size()) text_.resize(std::max(text_.size() * 2, length_ + count));
    std::memcpy(text_.data() + length_, bytes, count);
    length_ += count;
  }
  std::string take() {
    text_.resize(length_);
    return std::move(text_);
  }

 private:
  std::string text_;
  std::size_t length_ = 0;
};
}  // namespace

// The scan shared by both forms: builds the result in one pass, so a line
// with many matches costs about the same as copying it once.
static std::string replaced(std::string_view find, std::string_view repl, std::string_view line) {
  if (find.empty()) return std::string(line);
  const char first = upper(find[0]);
  const std::size_t size = line.size();
  // Room for every possible match growing the line, up to twice its size;
  // beyond that the buffer grows as needed.
  std::size_t growth = repl.size() > find.size() ? size / find.size() * (repl.size() - find.size()) : 0;
  Output out(size + std::min(growth, size));
  std::size_t pos = 0;
  std::size_t copied = 0;
  for (;;) {
    while (pos < size && upper(line[pos]) != first) pos++;
    if (pos >= size) break;
    std::size_t matched = 1;
    while (matched < find.size() && pos + matched < size && upper(line[pos + matched]) == upper(find[matched]))
      matched++;
    if (matched == find.size()) {
      out.put(line.data() + copied, pos - copied);
      out.put(repl.data(), repl.size());
      pos += matched;
      copied = pos;
    } else if (pos + matched >= size) {
      break;  // a partial match ran into the end of the line
    } else {
      // No backing up: resume after the byte that broke the match.
      pos += matched + 1;
    }
  }
  out.put(line.data() + copied, size - copied);
  return out.take();
}

void replace(std::string_view find, std::string_view repl, std::string& line) { line = replaced(find, repl, line); }

void replace_norealloc(std::string_view find, std::string_view repl, char* line) {
  if (repl.size() > find.size()) {
    SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "Internal error: invalid string substitution");
    std::exit(1);
  }
  std::string result = replaced(find, repl, line);
  std::memcpy(line, result.c_str(), result.size() + 1);
}

static constexpr uint64_t HIGH_BITS = 0x8080808080808080u;
static constexpr uint64_t BYTE_ONES = 0x0101010101010101u;

// Bytes from 128 up in `text`, counted eight at a time.
static std::size_t high_bytes(std::string_view text) {
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    count += (((word & HIGH_BITS) >> 7) * BYTE_ONES) >> 56;
  }
  for (; i < text.size(); i++) count += static_cast<unsigned char>(text[i]) >> 7;
  return count;
}

static char* put_utf8(char* o, unsigned char byte) {
  if (byte < 128) {
    *o = static_cast<char>(byte);
    return o + 1;
  }
  o[0] = static_cast<char>(0xC0 + (byte >> 6));
  o[1] = static_cast<char>(0x80 + (byte & 0x3F));
  return o + 2;
}

std::string latin1_to_utf8(std::string_view source) {
  // Sized once from the count of two-byte characters, plus room for the
  // eight-byte stores below. Script text is mostly ASCII: the bytes before
  // the next one from 128 up are copied eight at a time.
  const std::size_t length = source.size() + high_bytes(source);
  std::string out(length + 8, '\0');
  char* o = out.data();
  const auto* in = reinterpret_cast<const unsigned char*>(source.data());
  const auto* end = in + source.size();
  while (std::endian::native == std::endian::little && end - in >= 8) {
    uint64_t word;
    std::memcpy(&word, in, 8);
    uint64_t high = word & HIGH_BITS;
    std::memcpy(o, &word, 8);
    if (high == 0) {
      o += 8;
      in += 8;
      continue;
    }
    // In a little-endian load the lowest set bit marks the first high byte.
    int plain = std::countr_zero(high) / 8;
    o = put_utf8(o + plain, in[plain]);
    in += plain + 1;
  }
  while (in < end) o = put_utf8(o, *in++);
  out.resize(length);
  return out;
}

void xalloc_die() {
  std::fputs("Memory exhausted!", stderr);
  std::abort();
}

static void* checked(void* p) {
  if (p == nullptr) xalloc_die();
  return p;
}

void* xmalloc(std::size_t size) { return checked(std::malloc(size == 0 ? 1 : size)); }
void* xzalloc(std::size_t size) { return checked(std::calloc(size == 0 ? 1 : size, 1)); }

void* xcalloc(std::size_t count, std::size_t size) {
  if (count == 0 || size == 0) return xzalloc(1);
  return checked(std::calloc(count, size));
}

void* xnmalloc(std::size_t count, std::size_t size) {
  std::size_t total = 0;
  if (__builtin_mul_overflow(count, size, &total)) xalloc_die();
  return xmalloc(total);
}

void* xrealloc(void* p, std::size_t size) { return checked(std::realloc(p, size == 0 ? 1 : size)); }

void str_util_install_new_handler() { std::set_new_handler(xalloc_die); }

void meminfo_log_mallinfo() {}
