// The PluxC built-in table's records and its filling and release: every
// built-in name with its argument kinds and bad-argument policy, and the
// entries behind them. Entries never parse script text; the interpreter
// hands them parsed arguments.
#pragma once

#include <string>

#include "pluxc.h"

// Entry functions take (script, yield flag, result, arguments...) in one of
// the shapes the interpreter knows; they are stored under this common type
// and called through their own type again.
using pluxc_entry = void (*)();

struct binding {
  std::string funcname;  // lower case
  pluxc_entry func = nullptr;
  int params[10] = {};  // 1 int, 2 string, 0 ends; -1 first = not parsed
  pluxc_parser_state badparams_dcps = PXCPS_GOTO_NEXTLINE;
  int badparams_returnint_p = 0;
  int badparams_returnint = 0;
};

void pluxc_bindings_init();
void pluxc_bindings_quit();
