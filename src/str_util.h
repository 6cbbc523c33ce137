// String helpers for script and definition lines: word and field splitting,
// case-insensitive comparison and substitution, Latin-1 to UTF-8, and the
// reaction to exhausted memory. Keeps no state; results belong to the caller.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

void strtoupper(char* s);
void strtolower(char* s);
void strtoupper(std::string& s);
void strtolower(std::string& s);

// Copies through a temporary, so the two may overlap.
void strcpy_nooverlap(char* dst, const char* src);

// Appends printf-formatted text to `str`; returns the length appended.
int asprintf_append(std::string& str, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Appends one character; returns the former length.
int strchar(std::string& s, char ch);
// Fixed-buffer form: `capacity` counts the terminator; -1 when full.
int strchar(char* buffer, std::size_t capacity, char ch);

// Word `word` (from 1) of `line`, words separated by runs of spaces only.
std::string get_word(std::string_view line, int word);
// Field `num` (from 1) of `line` split at `sep`; `num` < 1 gives the last field.
std::string separate_string(std::string_view line, int num, char sep);
// Equality ignoring ASCII letter case.
bool compare(std::string_view a, std::string_view b);
// Replaces `find` by `repl` in `line`, ignoring case, in one scan that never backs up.
void replace(std::string_view find, std::string_view repl, std::string& line);
// The same in a fixed buffer; a `repl` longer than `find` is a fatal internal error.
void replace_norealloc(std::string_view find, std::string_view repl, char* line);
std::string latin1_to_utf8(std::string_view source);

// Checked allocation: on failure `xalloc_die` prints "Memory exhausted!" and aborts.
[[noreturn]] void xalloc_die();
void* xmalloc(std::size_t size);
void* xzalloc(std::size_t size);
void* xcalloc(std::size_t count, std::size_t size);
void* xnmalloc(std::size_t count, std::size_t size);
void* xrealloc(void* p, std::size_t size);
// Makes `new` call `xalloc_die` as well; the program calls it first thing.
void str_util_install_new_handler();

// Memory statistics hook run after each screen is drawn; it reports nothing.
void meminfo_log_mallinfo();
