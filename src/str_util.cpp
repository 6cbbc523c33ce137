// String helpers for script and definition lines, and the checked allocators.
// The splitting and substitution rules are the ones scripts were written
// against, quirks included; never "fix" them into something more general.
// Keeps no state.
#include "str_util.h"

#include <SDL.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

void strtoupper(char* s) {
  for (; *s != '\0'; s++) *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}

void strtolower(char* s) {
  for (; *s != '\0'; s++) *s = static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
}

void strtoupper(std::string& s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void strtolower(std::string& s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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

static char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool compare(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// The scan shared by both forms: builds the result in one pass, so a line
// with many matches costs the same as copying it once.
static std::string replaced(std::string_view find, std::string_view repl, std::string_view line) {
  if (find.empty()) return std::string(line);
  std::string out;
  out.reserve(line.size());
  std::size_t pos = 0;
  std::size_t copied = 0;
  while (pos < line.size()) {
    std::size_t matched = 0;
    while (matched < find.size() && pos + matched < line.size() && upper(line[pos + matched]) == upper(find[matched]))
      matched++;
    if (matched == find.size()) {
      out.append(line.substr(copied, pos - copied));
      out.append(repl);
      pos += matched;
      copied = pos;
    } else if (pos + matched >= line.size()) {
      break;  // a partial match ran into the end of the line
    } else {
      // No backing up: resume after the byte that broke the match.
      pos += matched + 1;
    }
  }
  out.append(line.substr(copied));
  return out;
}

void replace(std::string_view find, std::string_view repl, std::string& line) {
  line = replaced(find, repl, line);
}

void replace_norealloc(std::string_view find, std::string_view repl, char* line) {
  if (repl.size() > find.size()) {
    SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "Internal error: invalid string substitution");
    std::exit(1);
  }
  std::string result = replaced(find, repl, line);
  std::memcpy(line, result.c_str(), result.size() + 1);
}

std::string latin1_to_utf8(std::string_view source) {
  std::string out;
  // Geometric growth through std::string; the worst case is known up front.
  out.reserve(source.size() * 2);
  for (char c : source) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 128) {
      out.push_back(c);
    } else {
      out.push_back(static_cast<char>(0xC0 + (byte >> 6)));
      out.push_back(static_cast<char>(0x80 + (byte & 0x3F)));
    }
  }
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
