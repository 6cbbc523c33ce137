// PluxC engine: loads script text (plain or byte-pair compressed), reads it
// line by line, and interprets statements, expressions and built-in calls
// straight from the text. Owns the per-script interpreter state, the source
// texts and the built-in table; never keeps a parse tree.
// Statements re-enter the interpreter (conditions, calls, resumes) and any of
// them may kill the running script or reload its slot, so every frame notes
// its script's generation and stops once the slot holds another load.
#include "pluxc.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "debug.h"
#include "game_choice.h"
#include "game_state.h"
#include "i18n.h"
#include "input.h"
#include "io_util.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "pluxc_bindings.h"
#include "savegame.h"
#include "scripting.h"
#include "str_util.h"

int returnint = 0;
int bKeepReturnInt = 0;
std::string returnstring;
std::string cur_funcname;
std::array<int, 10> nlist{};
std::array<std::string, 10> slist;
uint16_t decipher_savegame = 0;

// Every statement inside another one and every run or resume inside a
// statement takes one level of a single budget: limits per kind would
// multiply (a line of nested assignments re-entering its script on each
// level). A call chain through all 199 slots with the resumes back takes
// about 1000 levels; a level costs the C stack at most a few hundred bytes
// (a few kB under the sanitizers).
static constexpr int MAX_INTERPRETER_DEPTH = 1500;
// About a second of work: a script that runs this many statements without
// yielding is taken to loop for ever and is stopped.
static constexpr long long MAX_STATEMENTS_WITHOUT_YIELD = 10'000'000;
// Rewriting a line costs its length per statement; longer lines are refused
// so a hostile line cannot stall the game.
static constexpr std::size_t MAX_LINE_LENGTH = 8192;
static constexpr int BYTE_PAIR_STACK = 144;
static constexpr std::size_t MAX_SPELT_EXPANSION = 256;
// A pair table whose codes double at every level expands one body byte to
// 2^127 bytes; no script is anywhere near this size.
static constexpr std::size_t MAX_DECOMPRESSED_SCRIPT = 64u << 20;
static constexpr std::size_t BUILTIN_TABLE_SIZE = 400;

static std::array<std::string, MAX_SCRIPTS> rinfo_code;

namespace {
// Where the line reader stands after reading a label's line, and where that
// line begins.
struct label_position {
  int current, cur_line, cur_col, debug_line;
  int line_start;
};
struct text_hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
// A goto scans the text from the top, and a loop does so on every pass.
// The first line that a label matches depends only on the text, so each
// found label is kept, under the goto's word as written, for the load
// (generation) and text length it was found in; a label not found is
// searched again each time.
struct label_index {
  unsigned generation = 0;
  int end = 0;
  std::unordered_map<std::string, label_position, text_hash, std::equal_to<>> found;
};
}  // namespace
static std::array<label_index, MAX_SCRIPTS> label_indexes;
static std::unordered_map<std::string, binding> bindings;
// The lower-cased first bytes of the built-ins' names: most statements start
// with a variable, which can then skip the table.
static std::bitset<256> binding_initials;
static int interpreter_depth = 0;

static constexpr int refinfo::*ARG_FIELDS[9] = {&refinfo::arg1, &refinfo::arg2, &refinfo::arg3,
                                                &refinfo::arg4, &refinfo::arg5, &refinfo::arg6,
                                                &refinfo::arg7, &refinfo::arg8, &refinfo::arg9};

[[noreturn]] static void internal_error(const char* fmt, const char* name, int value = 0) {
  SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, fmt, name, value);
  std::exit(1);
}

const char* pluxc_script_name(int script) {
  const scriptinfo* info = scripting_slot(script);
  return info ? info->name.c_str() : "";
}

int pluxc_script_line(int script) {
  const refinfo* r = pluxc_refinfo(script);
  return r ? r->debug_line : 0;
}

long pluxc_script_offset(int script) {
  const refinfo* r = pluxc_refinfo(script);
  return r ? r->current : 0;
}

const std::string* pluxc_script_text(int script) {
  return pluxc_refinfo(script) != nullptr ? &rinfo_code[script] : nullptr;
}

static unsigned script_generation(int script) {
  const scriptinfo* info = scripting_slot(script);
  return info ? info->generation : 0;
}

// ---- Text helpers --------------------------------------------------------------

// A keyword or special name test: most words differ in length, which needs no scan.
static bool is_keyword(std::string_view word, std::string_view keyword) {
  return word.size() == keyword.size() && compare(word, keyword);
}

// SDL drops debug messages below the category's priority. The messages of the
// statements a loop runs on every pass, and those whose arguments cost work
// to build, are only formatted when they would be shown.
static bool debug_shown() { return SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION) <= SDL_LOG_PRIORITY_DEBUG; }

static void strip_leading_spaces(std::string& s) { s.erase(0, s.find_first_not_of(' ')); }

static std::string_view skip_spaces(std::string_view s) {
  std::size_t start = s.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : s.substr(start);
}

static std::string without_chars(std::string_view s, std::string_view chars) {
  std::string out(s);
  for (char c : chars) std::erase(out, c);
  return out;
}

// `text` without any of `chars`: a view of it when they all stand at its
// end, else a copy in `storage`.
static std::string_view without_chars(std::string_view text, std::string_view chars, std::string& storage) {
  const auto dropped = [chars](char c) {
    for (char d : chars)
      if (c == d) return true;
    return false;
  };
  std::size_t kept = text.size();
  while (kept > 0 && dropped(text[kept - 1])) kept--;
  for (std::size_t i = 0; i < kept; i++) {
    if (!dropped(text[i])) continue;
    storage = without_chars(text, chars);
    return storage;
  }
  return text.substr(0, kept);
}

// Splits a line at single spaces into its fields one after another, as
// separate_string numbers them, scanning the line once; line ends inside a
// field are dropped. Fields are views into the line, which must outlive them
// unchanged, or into `storage` when a line end had to be dropped.
namespace {
class space_fields {
 public:
  explicit space_fields(std::string_view line) : line_(line) {}
  // The next field; "" once the line has no more.
  std::string_view next(std::string& storage) {
    if (pos_ > line_.size()) return {};
    const auto line_end = [](char c) { return c == '\r' || c == '\n'; };
    const std::size_t start = pos_;
    std::size_t stop = start;
    bool line_ends = false;
    for (; stop < line_.size() && line_[stop] != ' '; stop++) line_ends |= line_end(line_[stop]);
    pos_ = stop + 1;
    std::string_view field = line_.substr(start, stop - start);
    if (!line_ends) return field;
    // Line ends only at the field's end, as read lines have them: a shorter view.
    while (!field.empty() && line_end(field.back())) field.remove_suffix(1);
    if (std::none_of(field.begin(), field.end(), line_end)) return field;
    storage = line_.substr(start, stop - start);
    std::erase_if(storage, line_end);
    return storage;
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};
}  // namespace

// The words of a line one after another, separated by runs of spaces, as
// get_word numbers them, scanning the line once; views into the line.
namespace {
class space_run_words {
 public:
  explicit space_run_words(std::string_view line) : line_(line) {}
  // The next word; "" once the line has no more.
  std::string_view next() {
    const std::size_t size = line_.size();
    if (!first_)
      while (pos_ < size && line_[pos_] == ' ') pos_++;
    first_ = false;
    const std::size_t start = pos_;
    while (pos_ < size && line_[pos_] != ' ') pos_++;
    return line_.substr(start, pos_ - start);
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
  bool first_ = true;
};
}  // namespace

static void erase_all(std::string& s, std::string_view what) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

// Decimal reading as the scripts expect: leading blanks, an optional sign,
// the leading digits; 0 without digits; saturated to the int range.
static int read_decimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) i++;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT_MAX} + 1);
  if (negative) value = -value;
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Script arithmetic wraps like 32-bit two's complement machines do.
static int wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// ---- Engine record, loading and the line reader -----------------------------------

static int pluxc_allocate_data(void** data) {
  *data = new refinfo{};
  return 1;
}

static void pluxc_free_data(void* data) { delete static_cast<refinfo*>(data); }

static int pluxc_load_script(const std::string& path, int script);

static refinfo* refinfo_of(const scriptinfo* info) {
  if (info == nullptr || info->engine == nullptr || info->engine->load_script != pluxc_load_script) return nullptr;
  return static_cast<refinfo*>(info->data);
}

refinfo* pluxc_refinfo(int script) { return refinfo_of(scripting_slot(script)); }

static void pluxc_kill_script(int script) {
  if (script < 1 || script >= MAX_SCRIPTS) return;
  std::string().swap(rinfo_code[script]);
  label_indexes[script] = {};
}

static int pluxc_proc_exists(int script, const char* proc) { return locate(script, proc); }

std::optional<std::string> byte_pair_decompress(std::span<const uint8_t> bytes) {
  std::array<std::array<uint8_t, 2>, 128> pairs{};
  int count = 0;
  std::size_t pos = 0;
  if (!bytes.empty() && bytes[0] >= 128) {
    count = bytes[0] - 128;
    pos = 1;
    for (int k = 0; k < count; k++) {
      for (uint8_t& half : pairs[k]) {
        if (pos >= bytes.size()) {
          SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🗜️ decompress: invalid header: truncated pair table");
          return std::nullopt;
        }
        half = bytes[pos++];
        // Only literals and earlier codes: this bounds the expansion depth.
        if (half >= 128 + k) {
          SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                       "🗜️ decompress: invalid header: reference to a pair that is not registered yet");
          return std::nullopt;
        }
      }
    }
  }
  // Short expansions are spelt out once; longer ones (a chain may double at
  // every level) are expanded on the stack each time.
  std::array<std::string, 128> spelt;
  std::array<bool, 128> is_spelt{};
  for (int k = 0; k < count; k++) {
    std::string text;
    bool known = true;
    for (uint8_t half : pairs[k]) {
      if (half < 128)
        text += static_cast<char>(half);
      else if (is_spelt[half - 128])
        text += spelt[half - 128];
      else
        known = false;
    }
    if (known && text.size() <= MAX_SPELT_EXPANSION) {
      spelt[k] = std::move(text);
      is_spelt[k] = true;
    }
  }
  std::string out;
  out.reserve(bytes.size() * 3);
  std::array<uint8_t, BYTE_PAIR_STACK> stack;
  int top = 0;
  for (;;) {
    uint8_t c;
    if (top > 0) {
      c = stack[--top];
    } else if (pos < bytes.size()) {
      c = bytes[pos++];
    } else {
      break;
    }
    if (out.size() > MAX_DECOMPRESSED_SCRIPT) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🗜️ decompress: invalid body: expands beyond %zu bytes",
                   MAX_DECOMPRESSED_SCRIPT);
      return std::nullopt;
    }
    if (c < 128) {
      out += static_cast<char>(c);
    } else if (c >= 128 + count) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🗜️ decompress: invalid body: references non-existent pair");
      break;
    } else if (is_spelt[c - 128]) {
      out += spelt[c - 128];
    } else {
      stack[top++] = pairs[c - 128][1];
      stack[top++] = pairs[c - 128][0];
    }
  }
  out.shrink_to_fit();
  return out;
}

std::optional<std::string> byte_pair_decompress_stream(FILE* file) {
  std::optional<std::vector<uint8_t>> bytes = io_read_all(file);
  if (!bytes) return std::nullopt;
  return byte_pair_decompress(*bytes);
}

static FILE* open_script(const std::string& path, std::string& opened) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    opened = path;
    return f;
  }
  // The path may be a bare script name: try it the way the base game did.
  const std::pair<std::string (*)(std::string_view), const char*> fallbacks[] = {
      {paths_questletfile, ".c"}, {paths_fallbackfile, ".d"}, {paths_fallbackfile, ".c"}};
  for (const auto& [resolve, extension] : fallbacks) {
    std::string candidate = resolve("story/" + path + extension);
    if (candidate.empty()) continue;
    if (FILE* f = std::fopen(candidate.c_str(), "rb")) {
      opened = candidate;
      return f;
    }
  }
  return nullptr;
}

static int pluxc_load_script(const std::string& path, int script) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🗄️ LOADING %s", path.c_str());
  refinfo* r = pluxc_refinfo(script);
  if (r == nullptr) return 0;
  std::string opened;
  FILE* f = open_script(path, opened);
  if (f == nullptr) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "⛔ Script %s not found. (checked for .C and .D) (requested by %d?)",
                path.c_str(), script);
    return 0;
  }
  std::string upper = opened;
  strtoupper(upper);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🔎 Located %s", upper.c_str());
  std::optional<std::string> text;
  // Compression is decided by the name, never by the content.
  if (!opened.empty() && (opened.back() == 'd' || opened.back() == 'D')) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🗜️ Decompressing...");
    text = byte_pair_decompress_stream(f);
  } else {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "📖 Reading from disk...");
    if (std::optional<std::vector<uint8_t>> bytes = io_read_all(f)) text.emplace(bytes->begin(), bytes->end());
  }
  std::fclose(f);
  if (!text) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ Error reading %s", path.c_str());
    return 0;
  }
  text->resize(std::min(text->find('\0'), text->size()));
  r->end = static_cast<int>(std::min<std::size_t>(text->size(), INT_MAX));
  rinfo_code[script] = std::move(*text);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "📂 Loading script %s.. (slot %d)", path.c_str(), script);
  return script;
}

// Moves `r` past the next line of `text` and answers that line as stored,
// its line end included; nullopt at the end of the text.
static std::optional<std::string_view> advance_line(refinfo& r, const std::string& text) {
  if (r.current < 0 || r.current >= r.end) return std::nullopt;
  r.debug_line = r.cur_line;
  const std::size_t start = static_cast<std::size_t>(r.current);
  const auto line_end = [](char c) { return c == '\n' || c == '\r'; };
  const std::size_t limit = std::min(text.size(), static_cast<std::size_t>(r.end));
  const std::size_t stop = std::find_if(text.begin() + start, text.begin() + limit, line_end) - text.begin();
  if (stop == limit) {
    // Text after the last line end is never returned.
    r.cur_col += r.end - r.current;
    r.current = r.end;
    return std::nullopt;
  }
  r.current = static_cast<int>(stop + 1);
  if (text[stop] == '\n') {
    r.cur_line++;
    r.cur_col = 0;
  } else {
    r.cur_col += static_cast<int>(stop + 1 - start);
  }
  return std::string_view(text).substr(start, stop + 1 - start);
}

// A stored line as the reader hands it out: tabs as spaces, its end a line feed.
static std::string reader_line(std::string_view stored) {
  std::string line(stored);
  std::replace(line.begin(), line.end(), '\t', ' ');
  line.back() = '\n';
  return line;
}

std::optional<std::string> read_next_line(int script) {
  refinfo* r = pluxc_refinfo(script);
  if (r == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ Tried to read script %d, it doesn't exist.", script);
    return std::nullopt;
  }
  std::optional<std::string_view> stored = advance_line(*r, rinfo_code[script]);
  if (!stored) return std::nullopt;
  return reader_line(*stored);
}

// The next line short enough to interpret; longer ones are reported and skipped.
static std::optional<std::string> read_statement_line(int script) {
  while (std::optional<std::string> line = read_next_line(script)) {
    if (line->size() <= MAX_LINE_LENGTH) return line;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] %s:%d: line of %zu characters is too long, skipped",
                 pluxc_script_name(script), pluxc_script_line(script), line->size());
  }
  return std::nullopt;
}

// ---- Variables and expressions ----------------------------------------------------

void pluxc_make_int(std::string_view name, int value, int scope, int) { scripting_make_int(name, value, scope); }

// The names that mean something before any variable ("&current_sprite", ...).
static bool special_value(std::string_view name, int script, int& value) {
  if (is_keyword(name, "&current_sprite")) {
    const scriptinfo* info = scripting_slot(script);
    value = info ? info->sprite : 0;
    return true;
  }
  if (is_keyword(name, "&current_script")) {
    value = script;
    return true;
  }
  if (dversion < 108) return false;
  if (is_keyword(name, "&return")) {
    value = returnint;
    return true;
  }
  if (name.size() == 5 && compare(name.substr(0, 4), "&arg") && name[4] >= '1' && name[4] <= '9') {
    const refinfo* r = pluxc_refinfo(script);
    value = r ? r->*ARG_FIELDS[name[4] - '1'] : 0;
    return true;
  }
  return false;
}

static bool visible_value(std::string_view name, int script, int& value) {
  int index = search_var_with_this_scope(name, script);
  if (index <= 0) return false;
  value = play.var[index].var;
  return true;
}

int decipher(std::string_view token, int script) {
  int value = 0;
  if (!special_value(token, script, value)) visible_value(token, script, value);
  return value;
}

static void replace_special_names(std::string& line, int script) {
  const scriptinfo* info = scripting_slot(script);
  replace("&current_sprite", std::to_string(info ? info->sprite : 0), line);
  replace("&current_script", std::to_string(script), line);
  if (dversion >= 108) {
    replace("&return", std::to_string(returnint), line);
    const refinfo* r = pluxc_refinfo(script);
    for (int n = 0; n < 9; n++)
      replace("&arg" + std::to_string(n + 1), std::to_string(r ? r->*ARG_FIELDS[n] : 0), line);
  }
  if (decipher_savegame != 0)
    replace("&buttoninfo", game_choice_action_name(input_get_button_action(decipher_savegame - 1)), line);
}

void decipher_string(std::string& line, int script) {
  var_replace(line, script);
  if (script != 0 && line.find('&') != std::string::npos) replace_special_names(line, script);
  if (decipher_savegame != 0 && is_keyword(line, "&savegameinfo")) line = savegame_slot_description(decipher_savegame);
}

static int expanded_value(std::string word, int script) {
  decipher_string(word, script);
  return read_decimal(word);
}

int var_figure(std::string_view text, int script) {
  space_run_words words(text);
  const std::string_view first = words.next();
  const std::string_view op = words.next();
  const std::string_view third = words.next();
  if (op.empty()) {
    std::string value(text);
    if (value.starts_with('&')) decipher_string(value, script);
    return read_decimal(value);
  }
  int left = expanded_value(std::string(first), script);
  std::string storage;
  int right = expanded_value(std::string(without_chars(third, ")", storage)), script);
  if (debug_shown()) SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🧮 Compared %d to %d", left, right);
  if (op == "==") return left == right;
  if (op == ">") return left > right;
  if (op == ">=") return left >= right;
  if (op == "<") return left < right;
  if (op == "<=") return left <= right;
  if (op == "!=") return left != right;
  return 0;
}

[[gnu::noinline]] pluxc_parser_state var_equals(std::string_view name, std::string_view newname, char operation,
                                                int script, std::string_view rest) {
  int index = name.starts_with('&') ? search_var_with_this_scope(name, script) : -1;
  if (index <= 0) {
    std::string shown(name);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] %s:%d:[var_equals]: unknown var %s",
                 pluxc_script_name(script), pluxc_script_line(script), shown.c_str());
    return PXCPS_GOTO_NEXTLINE;
  }
  int value = 0;
  // A call that waits (a built-in that armed its wake-up, a procedure that
  // resumes this script when it returns) makes the assignment wait too;
  // going on here would run the lines after it twice.
  pluxc_parser_state state = PXCPS_GOTO_NEXTLINE;
  if (rest.find('(') != std::string_view::npos) {
    const unsigned generation = script_generation(script);
    std::string statement(rest);
    if (process_line(script, statement, 0) == PXCPS_YIELD) state = PXCPS_YIELD;
    if (!scripting_slot_is(script, generation)) return PXCPS_YIELD;
    value = returnint;
  } else {
    std::string storage;
    const std::string_view token = without_chars(newname, ";", storage);
    if (!visible_value(token, script, value) && !special_value(token, script, value)) value = read_decimal(token);
  }
  // The call above may have killed the variable with its scope.
  varman& target = play.var[index];
  if (!target.active) return state;
  const int64_t current = target.var;
  switch (operation) {
    case '=':
      target.var = value;
      break;
    case '+':
      target.var = wrap32(current + value);
      break;
    case '-':
      target.var = wrap32(current - value);
      break;
    case '*':
      target.var = wrap32(current * value);
      break;
    case '/':
      if (value != 0) target.var = wrap32(current / value);
      break;
    default:
      break;
  }
  return state;
}

void int_prepare(std::string& line, int script) {
  std::string saved = line;
  std::replace(line.begin(), line.end(), '=', ' ');
  line.resize(std::min(line.find(';'), line.size()));
  std::string name = get_word(line, 2);
  if (name.starts_with('&')) {
    pluxc_make_int(name, 0, script, script);
    line = std::move(saved);
    return;
  }
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] %s:%d: can't create var %s, should be &%s.",
               pluxc_script_name(script), pluxc_script_line(script), name.c_str(), name.c_str());
}

int get_parms(std::string_view, int script, std::string_view text, const int* params) {
  nlist.fill(0);
  for (std::string& s : slist) s.clear();
  text = skip_spaces(text);
  if (!text.starts_with('(')) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] Missing '(' in %s, offset %ld.", pluxc_script_name(script),
                 pluxc_script_offset(script));
    return 0;
  }
  text.remove_prefix(1);
  for (int i = 0; i < 10; i++) {
    text = skip_spaces(text);
    if (params[i] == 1) {
      std::size_t cut = text.find(',');
      if (cut == std::string_view::npos) cut = text.find(')');
      std::string_view arg = cut == std::string_view::npos ? std::string_view{} : text.substr(0, cut);
      text.remove_prefix(arg.size());
      nlist[i] = arg.starts_with('&') ? decipher(without_chars(arg, " "), script) : read_decimal(arg);
    } else if (params[i] == 2) {
      std::size_t open = text.find('"');
      std::string_view arg;
      if (open != std::string_view::npos) {
        std::size_t close = text.find('"', open + 1);
        arg = text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
      }
      slist[i] = arg;
      text.remove_prefix(std::min(arg.size() + 2, text.size()));
    }
    text = skip_spaces(text);
    if (i == 9 || params[i + 1] == 0) return text.starts_with(')') ? 1 : 0;
    if (!text.starts_with(',')) return 0;
    text.remove_prefix(1);
  }
  return 0;
}

// ---- Built-in table and calls --------------------------------------------------------

bool signatures_eq_p(const int* a, const int* b) { return std::equal(a, a + 10, b); }

static unsigned char lower_initial(std::string_view name) {
  const unsigned char c = name.empty() ? '\0' : static_cast<unsigned char>(name[0]);
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

const binding* pluxc_bindings_lookup(std::string_view name) {
  if (!binding_initials.test(lower_initial(name))) return nullptr;
  std::string key(name);
  strtolower(key);
  auto found = bindings.find(key);
  return found == bindings.end() ? nullptr : &found->second;
}

void pluxc_bindings_add(const binding& b) {
  std::string key = b.funcname;
  strtolower(key);
  if (bindings.contains(key)) internal_error("Internal error: attempting to redeclare PluxC function %s", key.c_str());
  binding stored = b;
  stored.funcname = key;
  binding_initials.set(lower_initial(key));
  bindings.emplace(std::move(key), std::move(stored));
}

namespace {
enum shape_index {
  SHAPE_NONE,
  SHAPE_I,
  SHAPE_S,
  SHAPE_II,
  SHAPE_IS,
  SHAPE_SI,
  SHAPE_SS,
  SHAPE_III,
  SHAPE_SII,
  SHAPE_IIII,
  SHAPE_IIIII,
  SHAPE_IIIIII,
  SHAPE_COUNT
};
}  // namespace

static const int SHAPES[SHAPE_COUNT][10] = {
    {-1},   {1},       {2},       {1, 1},       {1, 2},          {2, 1},
    {2, 2}, {1, 1, 1}, {2, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1},
};

template <typename... Args>
static void invoke(pluxc_entry entry, int script, int* yield, Args... args) {
  reinterpret_cast<void (*)(int, int*, int*, Args...)>(entry)(script, yield, &returnint, args...);
}

[[gnu::noinline]] static pluxc_parser_state call_builtin(int script, const binding& b, std::string_view word,
                                                         std::string_view args) {
  if (b.params[0] != -1 && !get_parms(word, script, args, b.params)) {
    int count = 0;
    while (count < 10 && b.params[count] != 0) count++;
    const std::string shown(word);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] %s:%d: procedure '%s' takes %d parameters",
                 pluxc_script_name(script), pluxc_script_line(script), shown.c_str(), count);
    if (b.badparams_returnint_p == 1) returnint = b.badparams_returnint;
    return b.badparams_dcps;
  }
  int shape = 0;
  while (shape < SHAPE_COUNT && !signatures_eq_p(b.params, SHAPES[shape])) shape++;
  if (shape == SHAPE_COUNT)
    internal_error("Internal error: PluxC function %s has unknown signature", b.funcname.c_str());

  const unsigned generation = script_generation(script);
  // The built-in may run scripts that parse arguments of their own.
  const std::array<int, 10> n = nlist;
  std::array<std::string, 10> s = slist;
  const std::string name = b.funcname;
  const pluxc_entry f = b.func;
  cur_funcname = name;
  int yield = 0;
  switch (shape) {
    case SHAPE_NONE:
      invoke(f, script, &yield);
      break;
    case SHAPE_I:
      invoke(f, script, &yield, n[0]);
      break;
    case SHAPE_S:
      invoke(f, script, &yield, s[0].data());
      break;
    case SHAPE_II:
      invoke(f, script, &yield, n[0], n[1]);
      break;
    case SHAPE_IS:
      invoke(f, script, &yield, n[0], s[1].data());
      break;
    case SHAPE_SI:
      invoke(f, script, &yield, s[0].data(), n[1]);
      break;
    case SHAPE_SS:
      invoke(f, script, &yield, s[0].data(), s[1].data());
      break;
    case SHAPE_III:
      invoke(f, script, &yield, n[0], n[1], n[2]);
      break;
    case SHAPE_SII:
      invoke(f, script, &yield, s[0].data(), n[1], n[2]);
      break;
    case SHAPE_IIII:
      invoke(f, script, &yield, n[0], n[1], n[2], n[3]);
      break;
    case SHAPE_IIIII:
      invoke(f, script, &yield, n[0], n[1], n[2], n[3], n[4]);
      break;
    case SHAPE_IIIIII:
      invoke(f, script, &yield, n[0], n[1], n[2], n[3], n[4], n[5]);
      break;
    default:
      break;
  }
  if (dbg.debug_returnint)
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🔢 Value of returnint after '%s': %d", name.c_str(), returnint);
  cur_funcname.clear();
  if (yield != 0 && yield != 1)
    internal_error("Internal error: PluxC function %s requested invalid state %d", name.c_str(), yield);
  if (!scripting_slot_is(script, generation)) return PXCPS_YIELD;
  return yield ? PXCPS_YIELD : PXCPS_GOTO_NEXTLINE;
}

// ---- Procedures, labels and calls ---------------------------------------------------

int locate(int script, const char* proc) {
  refinfo* r = pluxc_refinfo(script);
  if (r == nullptr) return 0;
  const refinfo saved = *r;
  r->current = 0;
  r->cur_line = 1;
  r->cur_col = 0;
  r->debug_line = 1;
  while (std::optional<std::string> line = read_next_line(script)) {
    strip_leading_spaces(*line);
    if (!compare(get_word(*line, 1), "void")) continue;
    std::string name = get_word(*line, 2);
    name.resize(std::min(name.find('('), name.size()));
    if (!compare(name, proc)) continue;
    const int owner = scripting_slot(script)->sprite;
    if (owner != SCRIPT_SPRITE_PERSISTENT && lsm_isValidSprite(owner)) {
      spr[owner].move_active = 0;
      if (dversion >= 108) spr[owner].move_nohard = 0;
    }
    r->skipnext = 0;
    r->onlevel = 0;
    r->level = 0;
    return 1;
  }
  r->current = saved.current;
  r->cur_line = saved.cur_line;
  r->cur_col = saved.cur_col;
  r->debug_line = saved.debug_line;
  return 0;
}

// The first word of a stored line as the line reader's caller would see it
// (tabs read as spaces, leading ones stripped, the line end dropped).
static std::string_view first_word(std::string_view stored) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  const std::string_view body = stored.substr(0, stored.size() - 1);
  const auto begin = std::find_if_not(body.begin(), body.end(), space);
  return std::string_view(begin, std::find_if(begin, body.end(), space));
}

[[gnu::noinline]] int locate_goto(std::string_view label, int script) {
  refinfo* r = pluxc_refinfo(script);
  if (r == nullptr) return 0;
  const std::string& text = rinfo_code[script];
  label_index& index = label_indexes[script];
  const unsigned generation = script_generation(script);
  if (index.generation != generation || index.end != r->end) {
    index.found.clear();
    index.generation = generation;
    index.end = r->end;
  }
  auto found_at = [&](const label_position& at) {
    r->current = at.current;
    r->cur_line = at.cur_line;
    r->cur_col = at.cur_col;
    r->debug_line = at.debug_line;
    if (debug_shown()) {
      const std::string_view stored = std::string_view(text).substr(at.line_start, at.current - at.line_start);
      std::string line = reader_line(stored);
      strip_leading_spaces(line);
      const std::string shown(first_word(stored));
      SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "↩️ Found goto : Line is %s, word is %s.", line.c_str(),
                   shown.c_str());
    }
    r->skipnext = 0;
    r->onlevel = 0;
    r->level = 0;
    return 1;
  };
  if (auto kept = index.found.find(label); kept != index.found.end()) return found_at(kept->second);
  std::string target = without_chars(label, ";");
  target += ':';
  r->current = 0;
  r->cur_line = 1;
  r->cur_col = 0;
  for (int line_start = 0; std::optional<std::string_view> stored = advance_line(*r, text); line_start = r->current) {
    if (!compare(first_word(*stored), target)) continue;
    const label_position at{r->current, r->cur_line, r->cur_col, r->debug_line, line_start};
    index.found.emplace(std::string(label), at);
    return found_at(at);
  }
  std::string shown(label);
  SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "↩️ %s: cannot goto %s", pluxc_script_name(script), shown.c_str());
  return 0;
}

void make_function(std::string_view file, std::string_view func) {
  constexpr std::size_t FILE_MAX = sizeof(global_function{}.file) - 1;
  constexpr std::size_t FUNC_MAX = sizeof(global_function{}.func) - 1;
  func = func.substr(0, FUNC_MAX);
  auto store = [&](global_function& entry, bool with_name) {
    std::memset(entry.file, 0, sizeof entry.file);
    file.substr(0, FILE_MAX).copy(entry.file, FILE_MAX);
    if (!with_name) return;
    std::memset(entry.func, 0, sizeof entry.func);
    func.copy(entry.func, FUNC_MAX);
  };
  for (global_function& entry : play.func) {
    if (entry.func[0] == '\0') break;
    if (compare(entry.func, func)) return store(entry, false);
  }
  for (global_function& entry : play.func)
    if (entry.func[0] == '\0') return store(entry, true);
  std::string shown(func);
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] make_function: no room for global procedure %s", shown.c_str());
}

// The caller waits for `instance` to finish `proc`; false when the instance
// is not a PluxC script or lacks the procedure.
static bool run_called(int caller, int instance, const std::string& proc, std::span<const int> args) {
  refinfo* callee = pluxc_refinfo(instance);
  if (callee == nullptr) return false;
  for (std::size_t n = 0; n < args.size() && n < 9; n++) callee->*ARG_FIELDS[n] = args[n];
  if (!locate(instance, proc.c_str())) return false;
  callee->proc_return = caller;
  callee->proc_return_generation = script_generation(caller);
  scripting_run_proc(instance, proc.c_str());
  return true;
}

// The end of a called procedure: the waiting caller goes on, this instance goes.
bool pluxc_resume_caller(int script) {
  const refinfo* r = pluxc_refinfo(script);
  return r != nullptr && scripting_resume_ticket({r->proc_return, r->proc_return_generation});
}

static void return_to_caller(int script, unsigned generation) {
  if (!pluxc_resume_caller(script)) bKeepReturnInt = 0;
  if (scripting_slot_is(script, generation)) scripting_kill_script(script);
}

static pluxc_parser_state do_return(int script, unsigned generation) {
  if (pluxc_refinfo(script)->proc_return) {
    bKeepReturnInt = 1;
    return_to_caller(script, generation);
  }
  return PXCPS_YIELD;
}

[[gnu::noinline]] static pluxc_parser_state call_external(int script, std::string_view args) {
  static constexpr int PARAMS_107[10] = {2, 2};
  static constexpr int PARAMS_108[10] = {2, 2, 1, 1, 1, 1, 1, 1, 1, 1};
  const bool v108 = dversion >= 108;
  if (!get_parms("external", script, args, v108 ? PARAMS_108 : PARAMS_107) && !v108) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] %s: procedure 'external' takes 2 parameters (offset %ld)",
                 pluxc_script_name(script), pluxc_script_offset(script));
    return PXCPS_GOTO_NEXTLINE;
  }
  const std::string file = slist[0];
  const std::string proc = slist[1];
  const std::array<int, 10> ints = nlist;
  if (v108 && (file.empty() || proc.empty())) return PXCPS_GOTO_NEXTLINE;
  int instance = scripting_load_script(file, scripting_slot(script)->sprite, 0);
  if (instance == 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] external: Couldn't find %s.c (for procedure %s)",
                 file.c_str(), proc.c_str());
    return PXCPS_GOTO_NEXTLINE;
  }
  std::span<const int> passed = v108 ? std::span<const int>(ints).subspan(2, 8) : std::span<const int>();
  if (run_called(script, instance, proc, passed)) return PXCPS_YIELD;
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] external: Couldn't find procedure %s in %s.", proc.c_str(),
               file.c_str());
  scripting_kill_script(instance);
  return PXCPS_GOTO_NEXTLINE;
}

[[gnu::noinline]] static pluxc_parser_state call_procedure(int script, const std::string& line,
                                                           std::string_view first_word, std::string_view second_word) {
  const std::string w1(first_word);
  const std::string w2(second_word);
  const std::string own = pluxc_script_name(script);
  const int owner = scripting_slot(script)->sprite;
  if (dversion < 108) {
    const std::string proc = line.substr(0, line.find('('));
    int instance = scripting_load_script(own, owner, 0);
    if (instance == 0) return PXCPS_GOTO_NEXTLINE;
    if (run_called(script, instance, proc, {})) return PXCPS_YIELD;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "❗ [PluxC] Procedure void %s( void ); not found in script %s. (word 2 was %s)", proc.c_str(),
                 own.c_str(), w2.c_str());
    scripting_kill_script(instance);
    return PXCPS_GOTO_NEXTLINE;
  }
  static constexpr int TEN_INTS[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  get_parms(w1, script, std::string_view(line).substr(w1.size()), TEN_INTS);
  const std::array<int, 10> ints = nlist;
  const std::span<const int> args = std::span<const int>(ints).first(9);
  int instance = scripting_load_script(own, owner, 0);
  std::string last_loaded = instance ? own : "";
  if (instance != 0 && run_called(script, instance, w1, args)) return PXCPS_YIELD;
  auto global = std::find_if(std::begin(play.func), std::end(play.func),
                             [&](const global_function& g) { return compare(g.func, w1); });
  if (global != std::end(play.func)) {
    const std::string file(global->file, strnlen(global->file, sizeof global->file));
    if (instance != 0) scripting_kill_script(instance);
    instance = scripting_load_script(file, owner, 0);
    last_loaded = instance ? pluxc_script_name(instance) : "";
    if (instance != 0 && run_called(script, instance, w1, args)) return PXCPS_YIELD;
  }
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
               "❗ [PluxC] Procedure void %s( void ); not found in script %s. (word 2 was \"%s\")", w1.c_str(),
               last_loaded.c_str(), w2.c_str());
  if (instance != 0) scripting_kill_script(instance);
  return PXCPS_GOTO_NEXTLINE;
}

// ---- Choice blocks -------------------------------------------------------------------

// The title keeps room for its last line feed and the terminator.
static constexpr std::size_t CHOICE_TITLE_TEXT = GAME_CHOICE_TITLE_SIZE - 2;
static constexpr std::size_t CHOICE_OPTION_TEXT = GAME_CHOICE_LINE_SIZE - 1;
// Text before an option's opening quote that is this long is a condition.
static constexpr std::size_t CHOICE_CONDITION_MIN = 3;

// At most `limit` bytes of `text`, never ending inside a UTF-8 sequence.
static std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) limit--;
  return text.substr(0, limit);
}

static void copy_terminated(std::string_view text, char* target, std::size_t size) {
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(target, text.data(), length);
  target[length] = '\0';
}

// The keyword of a block line: its text before the first "(", without line
// ends and leading spaces.
static std::string choice_key(std::string_view line) {
  std::string key(line.substr(0, line.find('(')));
  std::erase_if(key, [](char c) { return c == '\r' || c == '\n'; });
  strip_leading_spaces(key);
  return key;
}

// Block texts are translated by the script line they stand on.
static std::string translated(std::string_view source, int script) {
  return i18n_translate(pluxc_script_name(script), pluxc_script_line(script), source);
}

// Title lines up to "title_end" become the menu's title; false when the
// text ends first.
static bool read_choice_title(int script) {
  std::string title;
  while (std::optional<std::string> line = read_statement_line(script)) {
    strip_leading_spaces(*line);
    if (is_keyword(choice_key(*line), "title_end")) {
      replace("\n\n\n\n", "\n \n", title);
      replace("\n\n", "\n", title);
      copy_terminated(title, game_choice.buffer, sizeof game_choice.buffer);
      return true;
    }
    line->pop_back();
    std::string text = translated(*line, script);
    decipher_string(text, script);
    title += utf8_prefix(text, CHOICE_TITLE_TEXT - std::min(title.size(), CHOICE_TITLE_TEXT));
    if (title.size() < GAME_CHOICE_TITLE_SIZE - 1) title += '\n';
  }
  return false;
}

namespace {
// The counts of a block being read: option lines met, offered or not (their
// number is what a choice answers), and the position of the next offered one.
struct choice_block {
  int count = 0;
  int next = 1;
};
}  // namespace

// An option line: its text between the first two quotes, expanded with the
// option's number for the slot and button keywords.
static void add_choice(int script, std::string_view line, choice_block& block) {
  block.count++;
  if (block.next > GAME_CHOICE_MAX_OPTIONS) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "⚖️ Warning: choice() offers more than %d options in script %s, offset %ld; option %d dropped.",
                GAME_CHOICE_MAX_OPTIONS, pluxc_script_name(script), pluxc_script_offset(script), block.count);
    return;
  }
  std::string text;
  if (const std::size_t open = line.find('"'); open != std::string_view::npos) {
    std::string_view quoted = line.substr(open + 1);
    quoted = quoted.substr(0, std::min(quoted.find('"'), quoted.find_first_of("\r\n")));
    if (!quoted.empty()) {
      text = translated(quoted, script);
      strip_leading_spaces(text);
      decipher_savegame = static_cast<uint16_t>(std::min(block.count, 0xFFFF));
      decipher_string(text, script);
      decipher_savegame = 0;
    }
  }
  copy_terminated(utf8_prefix(text, CHOICE_OPTION_TEXT), game_choice.line[block.next], GAME_CHOICE_LINE_SIZE);
  game_choice.line_return[block.next] = block.count;
  block.next++;
}

namespace {
enum class choice_step { next_line, opened, failed, text_ended };
}  // namespace

// One block line after its "set_y", "set_title_color" and blank forms.
// Conditions in front of an option are taken one at a time, each cutting
// the line after its ")"; a false one drops the option but still counts it.
static choice_step choice_line(int script, std::string& line, choice_block& block) {
  for (;;) {
    const std::string key = choice_key(line);
    if (is_keyword(key, "title_start"))
      return read_choice_title(script) ? choice_step::next_line : choice_step::text_ended;
    if (is_keyword(key, "choice_end")) {
      if (block.next == 1) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "⚖️ Error: choice() has 0 options in script %s, offset %ld.",
                     pluxc_script_name(script), pluxc_script_offset(script));
        return choice_step::failed;
      }
      game_choice_start(script, block.next - 1);
      return choice_step::opened;
    }
    std::string pre = line.substr(0, line.find('"'));
    strip_leading_spaces(pre);
    if (pre.size() < CHOICE_CONDITION_MIN) {
      add_choice(script, line, block);
      return choice_step::next_line;
    }
    const std::size_t open = pre.find('(');
    const std::size_t close = line.find(')');
    // Without its ")" a condition would leave nothing to cut the line at.
    if (open == std::string::npos || close == std::string::npos) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                   "❗ [PluxC] Error with choice() statement in script %s, offset %ld. (%s?)", pluxc_script_name(script),
                   pluxc_script_offset(script), pre.c_str());
      return choice_step::failed;
    }
    const std::size_t stop = pre.find_first_of("()", open + 1);
    const std::string_view condition =
        std::string_view(pre).substr(open + 1, stop == std::string::npos ? std::string::npos : stop - open - 1);
    if (var_figure(condition, script) == 0) {
      SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "👎 Answer is no.");
      block.count++;
      return choice_step::next_line;
    }
    line.erase(0, close + 1);
  }
}

[[gnu::noinline]] int pluxc_get_choices(int script) {
  game_choice_clear();
  game_choice.newy = GAME_CHOICE_DEFAULT_Y;
  choice_block block;
  while (std::optional<std::string> read = read_statement_line(script)) {
    std::string& line = *read;
    strip_leading_spaces(line);
    space_run_words words(line);
    const std::string_view first = words.next();
    if (is_keyword(first, "set_y")) {
      game_choice.newy = read_decimal(words.next());
    } else if (is_keyword(first, "set_title_color")) {
      game_choice.color = read_decimal(words.next());
    } else if (line != "\n") {
      const choice_step step = choice_line(script, line, block);
      if (step == choice_step::opened) return 1;
      if (step == choice_step::failed) return 0;
      if (step == choice_step::text_ended) break;
    }
  }
  // The text ended inside the block: no menu, and the procedure ends with it.
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] choice() without choice_end in script %s, offset %ld.",
               pluxc_script_name(script), pluxc_script_offset(script));
  return 0;
}

// ---- Statements -----------------------------------------------------------------------

// A leading "(": a comparison, or the result of a call compared with a value.
[[gnu::noinline]] static void condition_form(int script, std::string& line, unsigned generation) {
  const std::size_t close = line.find(')');
  std::string after_storage;
  std::string_view after;
  if (close != std::string::npos) {
    const std::size_t second = line.find(')', close + 1);
    after = without_chars(
        std::string_view(line).substr(close + 1, second == std::string::npos ? std::string::npos : second - close - 1),
        "\r\n", after_storage);
  }
  auto run_inner = [&]() {
    std::string inner = line.substr(1);
    strip_leading_spaces(inner);
    process_line(script, inner, 0);
    return scripting_slot_is(script, generation);
  };
  static const std::pair<char, const char*> result_forms[] = {{'=', "=="}, {'>', ">"}, {'<', "<"}};
  for (const auto& [mark, op] : result_forms) {
    if (after.find(mark) == std::string_view::npos) continue;
    std::string compared(after);
    if (!run_inner()) return;
    erase_all(compared, op);
    returnint = var_figure(std::to_string(returnint) + " " + op + " " + compared, script);
    line = "(\n";
    return;
  }
  const std::size_t next = close == std::string::npos ? std::string::npos : line.find_first_not_of(' ', close + 1);
  if (next != std::string::npos && line[next] == ')') {
    if (!run_inner()) return;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🔢 Returned %d for the returnint", returnint);
    line.erase(0, next + 1);
    return;
  }
  returnint =
      var_figure(std::string_view(line).substr(1, close == std::string::npos ? std::string::npos : close - 1), script);
  if (close == std::string::npos)
    line.clear();
  else
    line.erase(0, close + 1);
}

static bool is_label(std::string_view w1, std::string_view w2) {
  if (!w1.ends_with(':') || w2.size() > 1) return false;
  return dversion < 108 || !w1.starts_with("say");
}

namespace {
struct assignment_form {
  const char* word;
  char operation;
  int since_version;
};
}  // namespace

static const assignment_form assignment_forms[] = {
    {"=", '=', 107}, {"+=", '+', 107}, {"*=", '*', 107}, {"-=", '-', 107},
    {"/", '/', 107}, {"*", '*', 107},  {"/=", '/', 108},
};

// The statements below that keep texts of their own are apart from
// `statement`, whose frame is on the C stack once per nesting level: only
// the one being run takes its room.

[[gnu::noinline]] static pluxc_parser_state if_statement(int script, std::string& line, std::size_t keyword,
                                                         unsigned generation) {
  std::string condition(skip_spaces(std::string_view(line).substr(keyword)));
  process_line(script, condition, 0);
  if (!scripting_slot_is(script, generation)) return PXCPS_YIELD;
  if (returnint != 0) {
    if (debug_shown()) SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "▶️ If returned true");
  } else {
    pluxc_refinfo(script)->skipnext = 1;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "⏩ If returned false, skipping next thing");
  }
  line = std::move(condition);
  return PXCPS_DOELSE_ONCE;
}

[[gnu::noinline]] static pluxc_parser_state int_statement(int script, std::string& line, std::size_t keyword) {
  int_prepare(line, script);
  std::string after = line.substr(std::min(keyword, line.size()));
  if (after.find('=') == std::string::npos) return PXCPS_GOTO_NEXTLINE;
  strip_leading_spaces(after);
  line = std::move(after);
  return PXCPS_CONTINUE;
}

[[gnu::noinline]] static pluxc_parser_state return_with_value(int script, const std::string& line, std::size_t keyword,
                                                              unsigned generation) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "↪️ Found return; statement");
  std::string value = line.substr(keyword);
  strip_leading_spaces(value);
  process_line(script, value, 0);
  if (!scripting_slot_is(script, generation)) return PXCPS_YIELD;
  return do_return(script, generation);
}

static pluxc_parser_state statement(int script, std::string& line, int doelse) {
  const scriptinfo* info = scripting_slot(script);
  refinfo* r = refinfo_of(info);
  if (r == nullptr) return PXCPS_YIELD;
  const unsigned generation = info->generation;
  if (++r->statements_since_yield > MAX_STATEMENTS_WITHOUT_YIELD) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "❗ [PluxC] %s:%d: ran %lld statements without yielding, script stopped as a runaway",
                 pluxc_script_name(script), pluxc_script_line(script), MAX_STATEMENTS_WITHOUT_YIELD);
    scripting_kill_script(script);
    return PXCPS_YIELD;
  }
  if (r->level < 1) r->level = 1;
  if (line.empty()) return PXCPS_GOTO_NEXTLINE;
  if (line.starts_with("//")) {
    line = "\n";
    return PXCPS_CONTINUE;
  }
  // Every branch that changes `line` returns, so the fields stay valid.
  space_fields fields(line);
  std::string w1_storage, w2_storage, w3_storage;
  std::string_view w1 = fields.next(w1_storage);
  const std::string_view w2 = fields.next(w2_storage);

  if (is_keyword(w1, "void")) {
    if (r->proc_return) return_to_caller(script, generation);
    return PXCPS_YIELD;
  }
  if (is_label(w1, w2)) return PXCPS_GOTO_NEXTLINE;
  if (w1.starts_with('(')) {
    condition_form(script, line, generation);
    return scripting_slot_is(script, generation) ? PXCPS_GOTO_NEXTLINE : PXCPS_YIELD;
  }
  w1 = w1.substr(0, std::find(w1.begin(), w1.end(), '(') - w1.begin());

  if (w1.starts_with('{')) {
    r->level++;
    if (r->skipnext) {
      r->skipnext = 0;
      r->onlevel = r->level - 1;
    }
    line.erase(0, 1);
    return PXCPS_CONTINUE;
  }
  if (w1.starts_with('}')) {
    r->level--;
    line.erase(0, 1);
    if (r->onlevel > 0 && r->onlevel == r->level) {
      strip_leading_spaces(line);
      return PXCPS_DOELSE_ONCE;
    }
    return PXCPS_CONTINUE;
  }
  if (r->onlevel > 0 && r->onlevel < r->level) return PXCPS_GOTO_NEXTLINE;
  r->onlevel = 0;
  if (r->skipnext) {
    r->skipnext = 0;
    line = "\n";
    return PXCPS_DOELSE_ONCE;
  }

  if (is_keyword(w1, "if")) return if_statement(script, line, w1.size(), generation);
  if (is_keyword(w1, "else")) {
    if (!doelse) r->skipnext = 1;
    line.erase(0, w1.size());
    return PXCPS_CONTINUE;
  }
  if (is_keyword(w1, "choice_start")) {
    kill_text_owned_by(1);
    return pluxc_get_choices(script) ? PXCPS_YIELD : PXCPS_GOTO_NEXTLINE;
  }
  if (is_keyword(w1, "goto")) {
    locate_goto(w2, script);
    return PXCPS_GOTO_NEXTLINE;
  }
  if (is_keyword(w1, "int")) return int_statement(script, line, w1.size());
  if (is_keyword(w1, "return;")) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "↪️ Found return; statement");
    return do_return(script, generation);
  }
  if (dversion >= 108 && is_keyword(w1, "return")) return return_with_value(script, line, w1.size(), generation);
  if (const binding* b = pluxc_bindings_lookup(w1))
    return call_builtin(script, *b, w1, std::string_view(line).substr(w1.size()));
  for (const assignment_form& form : assignment_forms) {
    if (w2 != form.word || dversion < form.since_version) continue;
    std::string_view rest = skip_spaces(std::string_view(line).substr(w1.size()));
    rest.remove_prefix(std::min(std::strlen(form.word), rest.size()));
    const pluxc_parser_state state = var_equals(w1, fields.next(w3_storage), form.operation, script, skip_spaces(rest));
    return scripting_slot_is(script, generation) ? state : PXCPS_YIELD;
  }
  if (is_keyword(w1, "external")) return call_external(script, std::string_view(line).substr(w1.size()));
  if (line.find('(') != std::string::npos) return call_procedure(script, line, w1, w2);
  if (dversion < 108)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] \"%.*s\" unknown in %s, offset %ld.",
                 static_cast<int>(w1.size()), w1.data(), pluxc_script_name(script), pluxc_script_offset(script));
  line = "\n";
  return PXCPS_CONTINUE;
}

// False, after the error, when one more level would pass the budget; the
// refused statement or run answers 0.
static bool depth_allowed(int script, const char* refused) {
  if (interpreter_depth < MAX_INTERPRETER_DEPTH) return true;
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ [PluxC] %s:%d: %s", pluxc_script_name(script),
               pluxc_script_line(script), refused);
  returnint = 0;
  return false;
}

pluxc_parser_state process_line(int script, std::string& line, int doelse) {
  if (!depth_allowed(script, "statements nested too deeply, line dropped")) {
    line.clear();
    return PXCPS_GOTO_NEXTLINE;
  }
  interpreter_depth++;
  pluxc_parser_state state = statement(script, line, doelse);
  interpreter_depth--;
  return state;
}

// ---- Running ------------------------------------------------------------------------

static void run_lines(int script, unsigned generation) {
  int doelse = 0;
  while (std::optional<std::string> next = read_statement_line(script)) {
    std::string& line = *next;
    strip_leading_spaces(line);
    while (line != "\n") {
      pluxc_parser_state state = process_line(script, line, doelse);
      if (!scripting_slot_is(script, generation)) return;
      if (state == PXCPS_YIELD) {
        if (dbg.debug_scripboot) SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "👢 giving script the boot");
        return;
      }
      if (state == PXCPS_GOTO_NEXTLINE) {
        doelse = 0;
        break;
      }
      doelse = state == PXCPS_DOELSE_ONCE;
      strip_leading_spaces(line);
    }
  }
  if (scripting_slot_is(script, generation) && pluxc_refinfo(script)->proc_return) return_to_caller(script, generation);
}

void pluxc_run_script(int script) {
  if (!(dversion >= 108 && bKeepReturnInt)) returnint = 0;
  bKeepReturnInt = 0;
  returnstring.clear();
  refinfo* r = pluxc_refinfo(script);
  if (r == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❗ Tried to run a script that doesn't exist in memory.  Nice work.");
    return;
  }
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "➡️ Script %s is entered at %d:%d (offset %ld).",
               pluxc_script_name(script), r->cur_line, r->cur_col, static_cast<long>(r->current));
  if (!depth_allowed(script, "too many nested script runs, not running")) return;
  const unsigned generation = script_generation(script);
  r->runs_open++;
  interpreter_depth++;
  run_lines(script, generation);
  interpreter_depth--;
  // A run inside another run of the same load has not yielded the script.
  if (scripting_slot_is(script, generation)) {
    refinfo* left = pluxc_refinfo(script);
    if (--left->runs_open == 0) left->statements_since_yield = 0;
  }
}

int pluxc_run_script_proc(int script, const char* proc) {
  if (!depth_allowed(script, "too many nested script runs, not running") || !locate(script, proc)) return 0;
  pluxc_run_script(script);
  return 1;
}

// ---- Engine start and stop -------------------------------------------------------------

void pluxc_init(script_engine* engine) {
  engine->active = 1;
  engine->name = "PluxC";
  engine->extensions = {"c", "d"};
  engine->allocate_data = pluxc_allocate_data;
  engine->free_data = pluxc_free_data;
  engine->load_script = pluxc_load_script;
  engine->kill_script = pluxc_kill_script;
  engine->script_proc_exists = pluxc_proc_exists;
  engine->run_script_proc = pluxc_run_script_proc;
  engine->resume_script = pluxc_run_script;
  game_choice_clear();
  for (std::string& s : slist) s.clear();
  bindings.clear();
  binding_initials.reset();
  bindings.reserve(BUILTIN_TABLE_SIZE);
}

void pluxc_quit() {
  for (std::string& s : slist) std::string().swap(s);
  kill_all_vars();
  pluxc_bindings_quit();
  bindings.clear();
  binding_initials.reset();
}
