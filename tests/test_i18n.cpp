// Translation of script texts through a Questlet's own catalogue, built here
// with msgfmt. glibc ignores catalogues under the "C" locale, so each test
// runs with LC_ALL=C.UTF-8 and LANGUAGE=xx, and uses its own domain name.
#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"
#include "i18n.h"
#include "io_util.h"
#include "paths.h"

namespace {

namespace fs = std::filesystem;
using harness::TempDir;
using harness::write_file;

// The entry with the empty msgid is the catalogue's header. Its charset tells gettext which
// encoding to convert the translations from.
const char* const UTF8_HEADER = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Compiles `po` into `localedir`/xx/LC_MESSAGES/`domain`.mo.
void build_catalogue(const fs::path& localedir, const std::string& domain, const std::string& po) {
  // gettext looks for <localedir>/<language>/LC_MESSAGES/<domain>.mo, and "xx" has to match the
  // LANGUAGE set by the fixture.
  fs::path messages = localedir / "xx" / "LC_MESSAGES";
  fs::create_directories(messages);
  write_file(messages / (domain + ".po"), po);
  std::optional<IoToolResult> ran =
      io_run_tool({"msgfmt", "-o", (messages / (domain + ".mo")).string(), (messages / (domain + ".po")).string()});
  ASSERT_TRUE(ran && ran->exit_status == 0) << "msgfmt failed for " << domain;
}

class Translate : public testing::Test {
 protected:
  void SetUp() override {
    // Both variables must be set before setlocale, which reads the environment when given an empty
    // name. LC_ALL overrides the other locale variables of the machine running the test.
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANGUAGE", "xx", 1);
    ASSERT_NE(std::setlocale(LC_MESSAGES, ""), nullptr);
    harness::make_data_root(root_.path());
  }
  void TearDown() override { paths_quit(); }

  // Plays the Questlet `name` whose "l10n" catalogue holds `po`.
  void play_questlet(const std::string& name, const std::string& po) {
    fs::path questlet = root_ / name;
    // The catalogue is written before the domain is bound and looked up. `name` serves as both
    // folder and domain, since the bind below uses the Questlet's name as the domain.
    build_catalogue(questlet / "l10n", name, po);
    ASSERT_TRUE(paths_init("quoddle", root_.str().c_str(), questlet.c_str()));
    i18n_bind_questlet(paths_getquestletname(), paths_questletfile("l10n").c_str());
  }

  TempDir root_;
};

TEST_F(Translate, ContextFirstThenBareTextThenLatin1) {
  // "Hello" is there twice, once under the context intro:12 and once bare, so the result shows
  // which entry was found. "Bye" has no context and must be found from any line.
  play_questlet("i18n-order", std::string(UTF8_HEADER) +
                                  "msgctxt \"intro:12\"\nmsgid \"Hello\"\nmsgstr \"Hallo aus intro\"\n\n"
                                  "msgid \"Hello\"\nmsgstr \"Hallo\"\n\n"
                                  "msgid \"Bye\"\nmsgstr \"Tsch\xC3\xBC\xC3\x9F\"\n");
  struct Case {
    const char* script;
    unsigned line;
    std::string source;
    std::string expected;
  };
  const Case cases[] = {
      {"INTRO", 12, "Hello", "Hallo aus intro"},  // the context is lower-cased
      {"intro", 13, "Hello", "Hallo"},
      {"other", 12, "Hello", "Hallo"},
      {"intro", 12, "Bye", "Tsch\xC3\xBC\xC3\x9F"},
      {"intro", 12, "Caf\xE9", "Caf\xC3\xA9"},  // untranslated: converted from Latin-1
      {"intro", 12, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(i18n_translate(c.script, c.line, c.source), c.expected) << c.script << ":" << c.line << " " << c.source;
}

TEST_F(Translate, Latin1CatalogueComesBackInUtf8) {
  // The source text and the msgid are the same Latin-1 bytes; the translation must still come back
  // as UTF-8, with E9 turned into C3 A9.
  play_questlet("i18n-latin1",
                "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                "msgid \"Caf\xE9\"\nmsgstr \"Kaff\xE9\"\n");
  EXPECT_EQ(i18n_translate("s", 1, "Caf\xE9"), "Kaff\xC3\xA9");
}

TEST_F(Translate, WithoutAQuestletTextsAreOnlyConverted) {
  // No Questlet is bound in this test, so each E9 byte is merely converted to C3 A9.
  EXPECT_EQ(i18n_translate("s", 1, "\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
}

TEST_F(Translate, ProgramDomainBecomesTheDefault) {
  build_catalogue(root_ / "locale", "quoddle", std::string(UTF8_HEADER) + "msgid \"Quit\"\nmsgstr \"Ende\"\n");
  i18n_init((root_ / "locale").c_str());
  // Plain gettext() names no domain, so this answer needs both the folder bound and "quoddle" made
  // the default domain.
  EXPECT_STREQ(gettext("Quit"), "Ende");
}

}  // namespace
