// Binds the program's and the Questlet's text domains and translates the
// texts that scripts show. Script texts are Latin-1; whatever comes back is
// UTF-8. Never changes the locale itself (the application does).
#include "i18n.h"

#include <libintl.h>

#include <cstdio>

#include "paths.h"
#include "str_util.h"

static const char* const PROGRAM_DOMAIN = "quoddle";
static const char* const GNULIB_DOMAIN = "quoddle-gnulib";

void i18n_init(const char* localedir) {
  bindtextdomain(PROGRAM_DOMAIN, localedir);
  bindtextdomain(GNULIB_DOMAIN, localedir);
  textdomain(PROGRAM_DOMAIN);
  bind_textdomain_codeset(PROGRAM_DOMAIN, "UTF-8");
}

void i18n_bind_questlet(const char* name, const char* localedir) {
  bindtextdomain(name, localedir);
  bind_textdomain_codeset(name, "UTF-8");
}

// gettext's sign of "no translation" is handing back the very pointer it was given.
static const char* lookup(const char* domain, const std::string& msgid) {
  const char* found = dgettext(domain, msgid.c_str());
  return found == msgid.c_str() ? nullptr : found;
}

std::string i18n_translate(std::string_view scriptname, unsigned line, std::string_view latin1_source) {
  if (latin1_source.empty()) return {};
  std::string source(latin1_source);
  const char* domain = paths_getquestletname();
  if (domain != nullptr) {
    std::string context(scriptname);
    asprintf_append(context, ":%u", line);
    strtolower(context);
    // gettext keeps a message context in front of the text, joined by EOT.
    std::string keyed = context + '\004' + source;
    if (const char* found = lookup(domain, keyed)) return found;
    if (const char* found = lookup(domain, source)) return found;
  }
  return latin1_to_utf8(source);
}
