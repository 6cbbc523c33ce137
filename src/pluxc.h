// PluxC engine: loads script text (plain or byte-pair compressed), reads it
// line by line, and interprets statements, expressions and built-in calls
// straight from the text. Owns the per-script interpreter state, the source
// texts and the built-in table; never keeps a parse tree.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct script_engine;
struct binding;

// What the statement loop does after one statement.
enum pluxc_parser_state {
  PXCPS_GOTO_NEXTLINE = 0,
  PXCPS_CONTINUE = 1,
  PXCPS_YIELD = 2,
  PXCPS_DOELSE_ONCE = 4,
};

// The interpreter state of one PluxC script slot.
struct refinfo {
  int location;
  int current;  // offset of the next character to read
  int cur_line;
  int cur_col;
  int debug_line;  // line of the statement being executed
  int level;
  int end;
  int skipnext;
  int onlevel;
  int proc_return;  // caller waiting for this procedure, 0 none
  int arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8, arg9;
  unsigned proc_return_generation;   // the caller's load, so a reused slot is not resumed
  int runs_open;                     // runs of this load in progress, nested ones included
  long long statements_since_yield;  // by those runs, for the runaway guard
};

// A procedure callable from any script.
struct global_function {
  char file[10];
  char func[20];
};
inline constexpr int MAX_GLOBAL_FUNCTIONS = 100;

extern int returnint;
extern int bKeepReturnInt;
extern std::string returnstring;
extern std::string cur_funcname;
extern std::array<int, 10> nlist;
extern std::array<std::string, 10> slist;

void pluxc_init(script_engine* engine);
void pluxc_quit();

// The PluxC state of `script`, null when it is not a loaded PluxC script.
refinfo* pluxc_refinfo(int script);
// What script messages name: the slot's script name ("" for a free slot),
// the line of the statement being run and the offset read up to (0 when the
// slot holds no PluxC script).
const char* pluxc_script_name(int script);
int pluxc_script_line(int script);
long pluxc_script_offset(int script);
// The loaded source text of `script`, null when it holds no PluxC script.
const std::string* pluxc_script_text(int script);
// Resumes the procedure call that waits for `script` when that caller is
// still the script that made the call; false when there is none.
bool pluxc_resume_caller(int script);

// Decodes a ".d" stream; nullopt when its pair table is invalid.
std::optional<std::string> byte_pair_decompress_stream(FILE* file);
std::optional<std::string> byte_pair_decompress(std::span<const uint8_t> bytes);
// The next line, ending in "\n"; nullopt at the end of the text.
std::optional<std::string> read_next_line(int script);

int locate(int script, const char* proc);
int locate_goto(std::string_view label, int script);
int pluxc_run_script_proc(int script, const char* proc);
void pluxc_run_script(int script);
pluxc_parser_state process_line(int script, std::string& line, int doelse);
void make_function(std::string_view file, std::string_view func);
// Reads the choice block after a "choice_start" line up to "choice_end" and
// opens its menu for `script`: 1 when a menu was opened (the script waits),
// 0 when reading goes on after the block or after the line in error.
int pluxc_get_choices(int script);

// Expressions.
// The option number whose text a choice block is expanding ("&savegameinfo"
// and "&buttoninfo" name it); 0 otherwise.
extern uint16_t decipher_savegame;
int decipher(std::string_view token, int script);
void decipher_string(std::string& line, int script);
int var_figure(std::string_view text, int script);
// PXCPS_YIELD when the value's call made the script wait.
pluxc_parser_state var_equals(std::string_view name, std::string_view newname, char operation, int script,
                              std::string_view rest);
void int_prepare(std::string& line, int script);
void pluxc_make_int(std::string_view name, int value, int scope, int script);
int get_parms(std::string_view proc_name, int script, std::string_view text, const int* params);

// Built-in table.
const binding* pluxc_bindings_lookup(std::string_view name);
void pluxc_bindings_add(const binding& b);
bool signatures_eq_p(const int* a, const int* b);
