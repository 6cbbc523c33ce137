// Translation of the texts that scripts show, through the Questlet's own domain.
#pragma once

#include <string>
#include <string_view>

// UTF-8 translation of a Latin-1 script text; context "script:line" first,
// then the bare text, else the text converted from Latin-1.
std::string i18n_translate(std::string_view scriptname, unsigned line, std::string_view latin1_source);

// Binds the program's text domains ("quoddle", "quoddle-gnulib") to `localedir`.
void i18n_init(const char* localedir);
// Binds the Questlet's domain `name` to `localedir`.
void i18n_bind_questlet(const char* name, const char* localedir);
