// PluxC statements, expressions, calls and built-in dispatch, run on short
// fixture programs with recording test built-ins.
#include <climits>

#include "debug.h"
#include "pluxc_fixture.h"

using namespace pluxc_test;
using harness::LogCapture;

namespace {

// The braces pick the iterator-range constructor, since a const char* const* does not convert to
// std::string. Owning strings make EXPECT_EQ compare text rather than pointers.
std::vector<std::string> expect_calls(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

// Call this after the PluxcWorld exists and before the script runs. The final 0 is the owner that
// var_exists("&x", 0) also uses, so these variables belong to no script slot.
void make_globals(std::initializer_list<std::pair<const char*, int>> values) {
  for (const auto& [name, value] : values) scripting_make_int(name, value, 0);
}

}  // namespace

// Covers one built-in for each parameter shape. NONE(5, "ignored") must be recorded as none():
// names match without regard to case, and a built-in without parameters accepts and drops whatever
// stands in its parentheses.
TEST(PluxcBuiltins, EveryShapeReceivesItsArgumentsInOrder) {
  PluxcWorld world;
  world.run("main",
            "void main()\n"
            "none();\n"
            "NONE(5, \"ignored\");\n"
            "i(5);\n"
            "s(\"hi, there\");\n"
            "ii(1, 2);\n"
            "is(3, \"x\");\n"
            "si(\"a,b\", 4);\n"
            "ss(\"a\", \"b\");\n"
            "iii(1,2,3);\n"
            "sii(\"q\", 8, 9);\n"
            "iiii(1, 2, 3, 4);\n"
            "iiiii(1, 2, 3, 4, 5);\n"
            "iiiiii(1, 2, 3, 4, 5, 6);\n");
  // The recorder joins arguments with bare commas and no quotes, so si("a,b", 4) reads si(a,b,4).
  // The comma inside the quotes did not split the string; otherwise the number would not have come
  // out as 4.
  EXPECT_EQ(calls(),
            expect_calls({"none()", "none()", "i(5)", "s(hi, there)", "ii(1,2)", "is(3,x)", "si(a,b,4)", "ss(a,b)",
                          "iii(1,2,3)", "sii(q,8,9)", "iiii(1,2,3,4)", "iiiii(1,2,3,4,5)", "iiiiii(1,2,3,4,5,6)"}));
}

TEST(PluxcBuiltins, ArgumentParsingEdges) {
  PluxcWorld world;
  make_globals({{"&x", 12}});
  world.run("main",
            "void main()\n"
            "i(& x);\n"
            "i(&X);\n"
            "i(-3);\n"
            "i(+4);\n"
            "i(99999999999);\n"
            "i(abc);\n"
            "is(1, \"a, b\");\n"
            "ii(1);\n");
  // Spaces inside a name are dropped and case is ignored, so "& x" and "&X" both find the 12. A
  // literal too large for an int stops at 2147483647, and text that is no number reads as 0. The
  // last call, ii(1), leaves no entry because a call that is one argument short is not made.
  EXPECT_EQ(calls(), expect_calls({"i(12)", "i(12)", "i(-3)", "i(4)", "i(2147483647)", "i(0)", "is(1,a, b)"}));
}

TEST(PluxcBuiltins, BadArgumentsTakeTheBindingsPolicy) {
  struct Case {
    const char* call;
    int expected;  // &x after "&x = call" when the previous result was 7
  };
  const Case cases[] = {
      {"i(1, 2)", 7},    // next line, result kept
      {"ii(1)", -1},     // next line, result -1
      {"iii(1, 2)", 0},  // next line, result 0
      {"s(hello)", 7},   // a string without its quotes ends at the text's end
  };
  // none() runs first because it leaves 7 as the last result, which tells "result kept" apart from
  // 0 and -1. &x starts at 100, a value no case expects, so an assignment that never happened
  // would show up as well.
  for (const Case& c : cases) {
    PluxcWorld world;
    make_globals({{"&x", 100}});
    LogCapture log;
    world.run("main", std::string("void main()\nnone();\n&x = ") + c.call + ";\n");
    EXPECT_EQ(global("&x"), c.expected) << c.call;
    EXPECT_TRUE(log.contains("takes")) << c.call << "\n" << log.text();
  }
}

// A wrong argument count under this policy parks the script instead of going on to the next line.
// Resuming continues after the faulty call and does not retry it, so i(5) is the sole entry.
TEST(PluxcBuiltins, SuspendPolicyStopsTheScriptUntilResumed) {
  PluxcWorld world;
  LogCapture log;
  int slot = world.run("main", "void main()\nsii(1);\ni(5);\n");
  EXPECT_TRUE(log.contains("main:2: procedure 'sii' takes 3 parameters")) << log.text();
  EXPECT_TRUE(calls().empty());
  scripting_resume_script(slot);
  EXPECT_EQ(calls(), expect_calls({"i(5)"}));
}

// Without its parenthesis the built-in is not called at all, so the 5 never reaches the recorder.
TEST(PluxcBuiltins, MissingParenthesisIsReported) {
  PluxcWorld world;
  LogCapture log;
  world.run("main", "void main()\ni 5;\n");
  EXPECT_TRUE(log.contains("❗ [PluxC] Missing '(' in main, offset")) << log.text();
  EXPECT_TRUE(calls().empty());
}

// EXPECT_EXIT runs its block in a child process, so the world is built inside it and the exit does
// not end the test run. The empty pattern accepts any error output, which leaves exit status 1 as
// the whole check. The signature {1, 2, 1} matches the call's integer, string, integer.
TEST(PluxcBuiltinsDeath, UnknownSignatureEndsTheProgram) {
  EXPECT_EXIT(
      {
        PluxcWorld world;
        add_builtin("odd", entry(builtins::none), {1, 2, 1});
        world.run("main", "void main()\nodd(1, \"a\", 2);\n");
      },
      testing::ExitedWithCode(1), "");
}

TEST(PluxcBuiltinsDeath, InvalidYieldEndsTheProgram) {
  EXPECT_EXIT(
      {
        PluxcWorld world;
        world.run("main", "void main()\nbad_yield();\n");
      },
      testing::ExitedWithCode(1), "");
}

// "I" collides with the fixture's own "i" because built-in names are compared without case. Adding
// the same name twice is fatal, not a silent replacement.
TEST(PluxcBuiltinsDeath, RedeclaredBuiltinEndsTheProgram) {
  EXPECT_EXIT(
      {
        PluxcWorld world;
        add_builtin("I", entry(builtins::i), {1});
      },
      testing::ExitedWithCode(1), "");
}

TEST(PluxcBuiltins, TableLookupIsCaseInsensitiveAndSignaturesCompareAllEntries) {
  PluxcWorld world;
  ASSERT_NE(pluxc_bindings_lookup("IiIi"), nullptr);
  EXPECT_EQ(pluxc_bindings_lookup("IiIi")->funcname, "iiii");
  EXPECT_EQ(pluxc_bindings_lookup("nothing"), nullptr);
  const int a[10] = {1, 1};
  // Differs from a in the tenth entry alone, as the short initialiser of a fills its rest with
  // zeros. A comparison that stopped at the first zero would wrongly call the two equal.
  const int b[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 2};
  EXPECT_TRUE(signatures_eq_p(a, a));
  EXPECT_FALSE(signatures_eq_p(a, b));
}

// Each case runs in a new world with &x at 0, so an expected 0 can also mean that no assignment
// took place, as with "&x=1;", which is a single word without spaces.
TEST(PluxcAssignment, OperatorsAndValues) {
  struct Case {
    int version;
    const char* body;
    int expected;
  };
  // Literals and arithmetic treat overflow differently: 99999999999 is clamped to INT_MAX, while
  // 2147483647 + 1 wraps to INT_MIN. Division rounds toward zero, so -7 / 2 gives -3, and a zero
  // divisor leaves the variable as it was. ii returns the sum of its arguments, so ii(1, 2)
  // divides 9 by 3. "&x * 4" stores its result just as "&x *= 4" would.
  const Case cases[] = {
      {108, "&x = 5;", 5},
      {108, "&x = 2 + 3;", 2},  // only the third word counts
      {108, "&x = 5;\n&x += 3;", 8},
      {108, "&x = 5;\n&x -= 3;", 2},
      {108, "&x = 5;\n&x *= 3;", 15},
      {108, "&x = 5;\n&x * 4;", 20},
      {108, "&x = -7;\n&x / 2;", -3},
      {108, "&x = -7;\n&x /= 2;", -3},
      {107, "&x = -7;\n&x /= 2;", -7},  // 1.07 has no "/="
      {108, "&x = 9;\n&x / &zero;", 9},
      {108, "&x = 9;\n&x /= ii(0, 0);", 9},
      {108, "&x = 9;\n&x /= ii(1, 2);", 3},
      {108, "&x  = 1;", 0},  // two spaces make an empty second field
      {108, "&x=1;", 0},
      {108, "&x = ii(2, 3);", 5},
      {108, "&x = &ten;", 10},
      {108, "&x = &current_script;", 1},
      {108, "&x = 2147483647;\n&x += 1;", INT_MIN},
      {108, "&x = -2147483648;\n&x / -1;", INT_MIN},
      {108, "&x = -2147483648;\n&x * -1;", INT_MIN},
      {108, "&x = -2147483648;\n&x -= 1;", INT_MAX},
      {108, "&x = 99999999999;", INT_MAX},
      {108, "&x = -99999999999;", INT_MIN},
      {108, "&x = +5;", 5},
      {108, "&x = junk;", 0},
      {108, "none();\n&x = &return;", 7},
      {107, "none();\n&x = &return;", 0},  // an ordinary (unknown) name in 1.07
  };
  for (const Case& c : cases) {
    PluxcWorld world(c.version);
    make_globals({{"&x", 0}, {"&zero", 0}, {"&ten", 10}});
    world.run("main", std::string("void main()\n") + c.body + "\n");
    EXPECT_EQ(global("&x"), c.expected) << c.version << ": " << c.body;
  }
}

TEST(PluxcAssignment, UnknownVariableIsReportedWithScriptAndLine) {
  for (bool compressed : {false, true}) {
    PluxcWorld world;
    LogCapture log;
    world.write("main", "void main()\n{\n&nope = 1;\ni(1);\n}\n", Where::questlet, compressed);
    // Loads and runs by hand because the file was written separately, with the compressed flag.
    scripting_run_proc(scripting_load_script("main", 0, 0), "main");
    EXPECT_TRUE(log.contains("❗ [PluxC] main:3:[var_equals]: unknown var &nope")) << log.text();
    EXPECT_EQ(calls(), expect_calls({"i(1)"}));
  }
}

TEST(PluxcDeclaration, LocalsAreCreatedResetAndRefused) {
  PluxcWorld world;
  LogCapture log;
  int slot = world.run("main", "void main()\nint &v = 4;\ni(&v);\nint &v;\ni(&v);\nint v;\n");
  EXPECT_EQ(calls(), expect_calls({"i(4)", "i(0)"}));
  // The slot outlives the end of main, so its locals can still be read here.
  EXPECT_EQ(local("&v", slot), 0);
  EXPECT_TRUE(log.contains("❗ [PluxC] main:6: can't create var v, should be &v.")) << log.text();
}

// In 108 the declaration creates a local and the global keeps 1. In 107 the same line writes 2
// into the global that already has the name.
TEST(PluxcDeclaration, LocalHidesGlobalOnlyIn108) {
  for (int version : {107, 108}) {
    PluxcWorld world(version);
    make_globals({{"&g", 1}});
    world.run("main", "void main()\nint &g = 2;\n");
    EXPECT_EQ(global("&g"), version == 108 ? 1 : 2) << version;
  }
}

// A false condition leaves a skip pending, which the next statement or the whole next braced block
// uses up. Nested braces must be counted: with &x at 0, the inner "}" must not end the skip, or
// the else branch would not be the next thing to run.
TEST(PluxcConditions, IfElseAndBlocks) {
  struct Case {
    const char* body;
    int x;
    std::vector<std::string> expected;
  };
  // Calls inside a condition are recorded too, so ii(2,3) precedes whatever the branch adds. It
  // returns 5, which the comparisons with 5, 6 and 4 are built around. A condition that cannot be
  // split into known words counts as false: "( &x == 0)" fails although &x is 0.
  const Case cases[] = {
      {"if (&x == 1)\ni(1);\ni(2);", 1, {"i(1)", "i(2)"}},
      {"if (&x == 1)\ni(1);\ni(2);", 0, {"i(2)"}},
      {"if (&x == 1)\ni(1);\nelse\ni(3);", 0, {"i(3)"}},
      {"if (&x == 1)\ni(1);\nelse\ni(3);", 1, {"i(1)"}},
      {"if (&x == 1)\n{\ni(1);\n{\ni(2);\n}\n}\nelse\ni(3);", 0, {"i(3)"}},
      {"if (&x == 1)\n{\ni(1);\n{\ni(2);\n}\n}\nelse\ni(3);", 1, {"i(1)", "i(2)"}},
      {"if (&x == 1) i(1);\ni(2);", 1, {"i(1)", "i(2)"}},
      {"if (&x >= 1) i(1);", 0, {}},
      {"if (&x != 1) i(1);", 0, {"i(1)"}},
      {"if (&x =< 1) i(1);", 0, {}},   // not one of the six operators
      {"if ( &x == 0) i(1);", 0, {}},  // empty first word
      {"if (&x) i(1);", 5, {"i(1)"}},
      // A false outer "if" without braces skips only the inner "if" line.
      {"if (&x == 1)\nif (&x == 0)\ni(5);", 0, {"i(5)"}},
      // A block opened and closed on one line loses its "}".
      {"if (&x == 1) { i(1); }\ni(2);\n}\ni(3);", 0, {"i(3)"}},
      // A comparison followed by a statement holding "=" takes the result form.
      {"if (&x == 0) &y = 1;\ni(&y);", 0, {"i(0)"}},
      // The result of a call compared with a value drops the rest of the line.
      {"if (ii(2, 3) == 5) i(1);\ni(2);", 0, {"ii(2,3)", "i(2)"}},
      {"if (ii(2, 3) == 5)\ni(1);", 0, {"ii(2,3)", "i(1)"}},
      {"if (ii(2, 3) == 6)\ni(1);\ni(2);", 0, {"ii(2,3)", "i(2)"}},
      {"if (ii(2, 3) > 4)\ni(1);", 0, {"ii(2,3)", "i(1)"}},
      {"if (ii(2, 3) < 4)\ni(1);\ni(2);", 0, {"ii(2,3)", "i(2)"}},
      {"if (ii(1, 0))\ni(1);", 0, {"ii(1,0)", "i(1)"}},
      {"if (ii(0, 0))\ni(1);\ni(2);", 0, {"ii(0,0)", "i(2)"}},
      // Comments and labels never consume a pending skip.
      {"if (&x == 1)\n// note\nlater:\ni(1);\ni(2);", 0, {"i(2)"}},
  };
  for (const Case& c : cases) {
    PluxcWorld world;
    make_globals({{"&x", c.x}, {"&y", 0}});
    world.run("main", std::string("void main()\n") + c.body + "\n");
    EXPECT_EQ(calls(), c.expected) << "x=" << c.x << ":\n" << c.body;
  }
}

// A text with no operator yields its own value, so "5" gives 5 and not 1, and "-12abc" gives the
// leading number. Here extra spaces between words do no harm, unlike in an assignment, but a
// leading space makes the first word empty and the result 0. Text after the third word is ignored,
// and so is a closing parenthesis attached to it.
TEST(PluxcConditions, ValueOfConditionTexts) {
  PluxcWorld world;
  make_globals({{"&x", 3}});
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"5", 5},       {"&x", 3},      {"-12abc", -12},  {"1 == 1", 1},       {"&x > 2", 1},
      {"&x >= 4", 0}, {"&x < 4", 1},  {"&x <= 2", 0},   {"&x != 3", 0},      {"3 == &x)", 1},
      {"3 <> 3", 0},  {" 1 == 1", 0}, {"1  ==   1", 1}, {"&x == 3 junk", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(var_figure(c.text, 0), c.expected) << c.text;
}

// &x goes 1, 2, 3. The first two passes take the goto; on the third the false "if" skips that line
// and i(&x) records 3. The label lies above the goto, so a search that only went forward would
// miss it.
TEST(PluxcLabels, GotoSearchesFromTheTop) {
  PluxcWorld world;
  make_globals({{"&x", 0}});
  world.run("main",
            "void main()\n"
            "loop:\n"
            "&x += 1;\n"
            "if (&x < 3)\n"
            "goto loop;\n"
            "i(&x);\n");
  EXPECT_EQ(calls(), expect_calls({"i(3)"}));
}

TEST(PluxcLabels, RepeatedGotosLandWhereTheFirstDid) {
  PluxcWorld world;
  make_globals({{"&x", 0}});
  LogCapture log;
  world.run("main",
            "void main()\n"
            "\tLoop:\n"
            "&nope = 1;\n"
            "&x += 1;\n"
            "if (&x < 3)\n"
            "goto loop;\n"
            "i(&x);\n");
  EXPECT_EQ(calls(), expect_calls({"i(3)"}));
  int unknown = 0, found = 0;
  for (const LogCapture::Entry& e : log.entries()) {
    // Adds 1 for each matching entry. Three passes give three reports, while the first pass falls
    // into the loop without a goto, so the label is found twice.
    unknown += e.message.find("main:3:[var_equals]: unknown var &nope") != std::string::npos;
    found += e.message.find("Found goto : Line is Loop:\n, word is Loop:.") != std::string::npos;
  }
  EXPECT_EQ(unknown, 3) << log.text();
  EXPECT_EQ(found, 2) << log.text();
}

// The two texts have their "loop:" label at different places. A jump that reused the position
// found in the first text would land elsewhere in the second, and the recorded calls would no
// longer be i(5), i(6), i(0), i(1).
TEST(PluxcLabels, AGotoAfterAReloadIntoTheSameSlotSearchesTheNewText) {
  PluxcWorld world;
  make_globals({{"&x", 0}});
  world.write("other",
              "void main()\n"
              "i(5);\n"
              "i(6);\n"
              "loop:\n"
              "i(&x);\n"
              "&x += 1;\n"
              "if (&x < 2)\n"
              "goto loop;\n");
  int slot = world.run("main",
                       "void main()\n"
                       "loop:\n"
                       "&x += 1;\n"
                       "if (&x < 2)\n"
                       "goto loop;\n"
                       "reload(\"other\");\n");
  ASSERT_NE(scripting_slot(slot), nullptr);
  ASSERT_EQ(scripting_slot(slot)->name, "other");
  // The first script left &x at 2. Without this reset the second one would record i(2) and never
  // reach its goto, so the search under test would not happen.
  play.var[var_exists("&x", 0)].var = 0;
  scripting_run_proc(slot, "main");
  EXPECT_EQ(calls(), expect_calls({"reload(other)", "i(5)", "i(6)", "i(0)", "i(1)"}));
}

// A goto that finds no label does not fall through to the next line, so i(1) is not recorded.
TEST(PluxcLabels, MissingLabelEndsTheProcedure) {
  PluxcWorld world;
  LogCapture log;
  world.run("main", "void main()\ngoto nowhere;\ni(1);\n");
  EXPECT_TRUE(calls().empty());
  EXPECT_TRUE(log.contains("main: cannot goto nowhere")) << log.text();
}

// In 108 "say: (" is treated as a call to a procedure named "say:", which is then reported as not
// found. In 107 no such call is attempted.
TEST(PluxcLabels, SayLinesAreNoLabelsIn108) {
  for (int version : {107, 108}) {
    PluxcWorld world(version);
    LogCapture log;
    world.run("main", "void main()\nsay: (\n");
    EXPECT_EQ(log.contains("Procedure void say:( void ); not found"), version == 108) << version << log.text();
  }
}

// The unknown word is dropped in both rule sets and the script goes on to i(1); only the message
// differs.
TEST(PluxcStatements, UnknownWordsAreLoggedOnlyIn107) {
  for (int version : {107, 108}) {
    PluxcWorld world(version);
    LogCapture log;
    world.run("main", "void main()\nblah %n%s{};\ni(1);\n");
    EXPECT_EQ(log.contains("❗ [PluxC] \"blah\" unknown in main, offset"), version == 107) << log.text();
    EXPECT_EQ(calls(), expect_calls({"i(1)"}));
  }
}

// Here the unknown word itself consists of conversion specifiers. It must reach the log as data:
// used as a printf format, its %s and %d would ask for arguments that do not exist.
TEST(PluxcStatements, FormatCharactersInScriptTextAreLoggedVerbatim) {
  PluxcWorld world(107);
  LogCapture log;
  world.run("main", "void main()\n%n%s%d{};\n");
  EXPECT_TRUE(log.contains("\"%n%s%d{};\" unknown in main")) << log.text();
}

// Without braces, the next "void" line ends main, so i(2) is not run by it. The slot stays loaded,
// so the second procedure can be started later by a name in another case. The return value is 1
// for a procedure that was found and 0 for one that was not.
TEST(PluxcStatements, ProcedureWithoutBracesEndsAtTheNextVoid) {
  PluxcWorld world;
  int slot = world.run("main", "void main()\ni(1);\nvoid other()\ni(2);\n");
  EXPECT_EQ(calls(), expect_calls({"i(1)"}));
  calls().clear();
  EXPECT_EQ(scripting_run_proc(slot, "OTHER"), 1);
  EXPECT_EQ(calls(), expect_calls({"i(2)"}));
  EXPECT_EQ(scripting_run_proc(slot, "missing"), 0);
}

// A yield drops the rest of its own line, so i(9) never runs and the script resumes at the line
// below. none() had left 7 as the result; reading &return after the wait gives 0, which replaces
// the 5 in &x.
TEST(PluxcStatements, YieldResumesOnTheNextLineAndZeroesTheResult) {
  PluxcWorld world;
  make_globals({{"&x", 5}});
  int slot = world.run("main", "void main()\nnone();\nwait(100); i(9);\n&x = &return;\ni(2);\n");
  EXPECT_EQ(calls(), expect_calls({"none()", "wait(100)"}));
  // The delay counts from the first callback pass, not from the call to wait: armed at 2000 with
  // 100, it is due by 2101. A single pass would never fire it.
  clock_now() = 2000;
  scripting_process_callbacks();  // arms
  EXPECT_EQ(calls().size(), 2u);
  clock_now() = 2101;
  scripting_process_callbacks();  // fires
  EXPECT_EQ(calls(), expect_calls({"none()", "wait(100)", "i(2)"}));
  EXPECT_EQ(global("&x"), 0);
  EXPECT_NE(scripting_slot(slot), nullptr);
}

// The trailing procedure is there as a tripwire. If the finished main were resumed a second time,
// reading would run on past its end and record i(2).
TEST(PluxcStatements, AnAssignmentFromAWaitingCallWaitsWithIt) {
  PluxcWorld world;
  make_globals({{"&x", 5}});
  int slot = world.run("main", "void main()\n&x = wait(100);\ni(1);\nvoid after()\ni(2);\n");
  EXPECT_EQ(calls(), expect_calls({"wait(100)"})) << "nothing after the waiting assignment runs yet";
  clock_now() = 2000;
  scripting_process_callbacks();
  clock_now() = 2101;
  scripting_process_callbacks();
  EXPECT_EQ(calls(), expect_calls({"wait(100)", "i(1)"})) << "resumed once, and never into the next procedure";
  EXPECT_NE(scripting_slot(slot), nullptr);
}

// The callee gets its own instance with its own arguments; the third was not passed and reads as
// 0. The 9 in return(9) travels back to the caller, which sees it as &return.
TEST(PluxcCalls, ArgumentsAndReturnValueIn108) {
  PluxcWorld world;
  int slot = world.run("main",
                       "void main()\n"
                       "sub(4, 5);\n"
                       "i(&return);\n"
                       "void sub()\n"
                       "i(&arg1);\n"
                       "i(&arg2);\n"
                       "i(&arg3);\n"
                       "return(9);\n");
  EXPECT_EQ(calls(), expect_calls({"i(4)", "i(5)", "i(0)", "i(9)"}));
  // Only the caller's slot may remain, so the callee's instance was freed on return. Counting
  // starts at 1 because 0 stands for "no script".
  for (int k = 1; k < MAX_SCRIPTS; k++) EXPECT_EQ(scripting_slot(k) != nullptr, k == slot) << k;
}

// Only the form with parentheses sets a value. For the other two, main reads what the last
// built-in in sub left behind, the 3 from i(3).
TEST(PluxcCalls, ReturnWithoutParenthesesSetsNothing) {
  for (const char* ret : {"return 5;", "return(5);", "return;"}) {
    PluxcWorld world;
    world.run("main", std::string("void main()\nsub();\ni(&return);\nvoid sub()\ni(3);\n") + ret + "\n");
    EXPECT_EQ(calls().back(), std::string(ret) == "return(5);" ? "i(5)" : "i(3)") << ret;
  }
}

// The caller stays suspended for as long as its callee waits, so i(2) must come after i(1). The
// first pass arms the delay and the second, 11 later, is past the 10 asked for.
TEST(PluxcCalls, CallerWaitsForAYieldingProcedure) {
  PluxcWorld world;
  world.run("main", "void main()\nsub();\ni(2);\nvoid sub()\nwait(10);\ni(1);\n");
  EXPECT_EQ(calls(), expect_calls({"wait(10)"}));
  scripting_process_callbacks();
  clock_now() += 11;
  scripting_process_callbacks();
  EXPECT_EQ(calls(), expect_calls({"wait(10)", "i(1)", "i(2)"}));
}

TEST(PluxcCalls, OwnScriptCallIn107UsesTheTextBeforeTheParenthesis) {
  PluxcWorld world(107);
  world.run("main", "void main()\nsub();\ni(2);\nvoid sub()\ni(1);\n");
  EXPECT_EQ(calls(), expect_calls({"i(1)", "i(2)"}));
}

// Registering a name again, in any case, overwrites the file of the existing entry instead of
// adding one, so the second entry stays empty. No script called "wrong" is written here, so a call
// that used the old file could not record i(3).
TEST(PluxcCalls, GlobalProcedureTable) {
  PluxcWorld world;
  world.write("other", "void gfun()\ni(&arg1);\n");
  make_function("wrong", "gfun");
  make_function("other", "GFUN");
  EXPECT_STREQ(play.func[0].file, "other");
  EXPECT_EQ(play.func[1].func[0], '\0');
  world.run("main", "void main()\ngfun(3);\ni(1);\n");
  EXPECT_EQ(calls(), expect_calls({"i(3)", "i(1)"}));
}

// The file field keeps 9 characters and the procedure field 19, both still ended by a NUL. Longer
// names are shortened without being refused.
TEST(PluxcCalls, GlobalFunctionNamesAreCutToTheirFields) {
  PluxcWorld world;
  make_function("averyveryverylongfile", "averyveryverylongprocedurename");
  EXPECT_STREQ(play.func[0].file, "averyvery");
  EXPECT_STREQ(play.func[0].func, "averyveryverylongpr");
}

// The instance made for the call has to be freed when the procedure is not found, or each mistyped
// name would use up a slot. The caller is not affected and carries on with i(1).
TEST(PluxcCalls, MissingProcedureIsReportedAndTheInstanceKilled) {
  PluxcWorld world;
  LogCapture log;
  int slot = world.run("main", "void main()\nnothere(1);\ni(1);\n");
  EXPECT_TRUE(log.contains("❗ [PluxC] Procedure void nothere( void ); not found in script main. (word 2 was \"\")"))
      << log.text();
  EXPECT_EQ(calls(), expect_calls({"i(1)"}));
  for (int k = 1; k < MAX_SCRIPTS; k++) EXPECT_EQ(scripting_slot(k) != nullptr, k == slot) << k;
}

TEST(PluxcCalls, ExternalInBothRuleSets) {
  struct Case {
    int version;
    const char* call;
    std::vector<std::string> expected;
    const char* message;
  };
  const Case cases[] = {
      {108, "external(\"other\", \"proc\", 6, 7);", {"i(6)", "i(7)", "i(1)"}, nullptr},
      {108, "external(\"other\", \"\");", {"i(1)"}, nullptr},
      {107, "external(\"other\", \"proc\");", {"i(0)", "i(0)", "i(1)"}, nullptr},
      {107, "external(\"other\", \"proc\", 6);", {"i(1)"}, "procedure 'external' takes 2 parameters"},
      {108, "external(\"missing\", \"proc\");", {"i(1)"}, "external: Couldn't find missing.c (for procedure proc)"},
      {108, "external(\"other\", \"nope\");", {"i(1)"}, "external: Couldn't find procedure nope in other."},
  };
  for (const Case& c : cases) {
    PluxcWorld world(c.version);
    // In 107 the call passes no arguments, so &arg1 and &arg2 in the called script are ordinary
    // globals and read these zeros. In 108 the 6 and 7 of the call are seen instead.
    make_globals({{"&arg1", 0}, {"&arg2", 0}});
    world.write("other", "void proc()\ni(&arg1);\ni(&arg2);\n");
    LogCapture log;
    world.run("main", std::string("void main()\n") + c.call + "\ni(1);\n");
    EXPECT_EQ(calls(), c.expected) << c.call;
    if (c.message) {
      EXPECT_TRUE(log.contains(c.message)) << c.call << "\n" << log.text();
    }
  }
}

// An unknown name is handled in two ways: decipher returns 0 for it, while decipher_string leaves
// the name in the text as written.
TEST(PluxcExpressions, SpecialNamesAndTextExpansion) {
  PluxcWorld world;
  make_globals({{"&gold", 25}});
  world.write("main", "void main()\n");
  int slot = scripting_load_script("main", 1000, 0);
  // Set directly because the script was only loaded, not called, and so received no arguments.
  pluxc_refinfo(slot)->arg2 = 42;
  EXPECT_EQ(decipher("&CURRENT_SPRITE", slot), 1000);
  EXPECT_EQ(decipher("&current_script", slot), slot);
  EXPECT_EQ(decipher("&arg2", slot), 42);
  EXPECT_EQ(decipher("&gold", slot), 25);
  EXPECT_EQ(decipher("&unknown", slot), 0);
  std::string text = "&gold coins for &current_sprite, arg &arg2, &unknown";
  decipher_string(text, slot);
  EXPECT_EQ(text, "25 coins for 1000, arg 42, &unknown");
}

// The built-in frees the slot while the statement that called it is still running. Control must
// come back without touching the instance again, so i(1) is not recorded.
TEST(PluxcSafety, BuiltinKillingItsCallerStopsTheFrames) {
  PluxcWorld world;
  int slot = world.run("main", "void main()\nkill_me();\ni(1);\n");
  EXPECT_EQ(calls(), expect_calls({"kill_me()"}));
  EXPECT_EQ(scripting_slot(slot), nullptr);
}

// The slot number is unchanged after the reload, so the frames of the old script cannot rely on it
// alone to know whether their script is still there. They must stop without running i(1) or
// reading from the new text.
TEST(PluxcSafety, ReloadIntoTheSameSlotLeavesTheNewScriptAlone) {
  PluxcWorld world;
  world.write("other", "void main()\ni(7);\n");
  int slot = world.run("main", "void main()\nreload(\"other\");\ni(1);\n");
  EXPECT_EQ(calls(), expect_calls({"reload(other)"}));
  ASSERT_NE(scripting_slot(slot), nullptr);
  EXPECT_EQ(scripting_slot(slot)->name, "other");
  // A position of 0 shows that nothing of the new text was consumed. It runs only when started
  // explicitly below.
  EXPECT_EQ(pluxc_refinfo(slot)->current, 0);
  scripting_run_proc(slot, "main");
  EXPECT_EQ(calls().back(), "i(7)");
}

// Both the callee and its suspended caller are gone, so neither i(2) nor i(1) may run.
TEST(PluxcSafety, CalledProcedureThatKillsEverything) {
  PluxcWorld world;
  world.run("main", "void main()\nsub();\ni(1);\nvoid sub()\nkill_all();\ni(2);\n");
  EXPECT_EQ(calls(), expect_calls({"kill_all()"}));
  for (int k = 1; k < MAX_SCRIPTS; k++) EXPECT_EQ(scripting_slot(k), nullptr) << k;
}

TEST(PluxcSafety, DeepStatementNestingIsCut) {
  PluxcWorld world;
  LogCapture log;
  std::string line;
  // Each "if" on the line opens another statement inside the one before, so this asks for about
  // 2000 levels at once.
  for (int k = 0; k < 2000; k++) line += "if ";
  world.run("main", "void main()\n" + line + "(1) i(1);\ni(2);\ni(3);\n");
  EXPECT_TRUE(log.contains("main:2: statements nested too deeply")) << log.text().substr(0, 2000);
  // The cut "if" counts as false and skips the next statement.
  EXPECT_EQ(calls(), expect_calls({"i(3)"}));
}

TEST(PluxcSafety, MegabyteLineIsRefused) {
  PluxcWorld world;
  LogCapture log;
  // 1 << 20 braces and the newline make the 1048577 characters in the message. The line is skipped
  // as a whole, yet the script continues below it.
  world.run("main", "void main()\n" + std::string(1 << 20, '{') + "\ni(2);\n");
  EXPECT_TRUE(log.contains("main:2: line of 1048577 characters is too long")) << log.text().substr(0, 2000);
  EXPECT_EQ(calls(), expect_calls({"i(2)"}));
}

// The script starts itself again on every run, so without a limit on nested runs this test would
// never return.
TEST(PluxcSafety, RunawayReentryIsStopped) {
  PluxcWorld world;
  LogCapture log;
  world.run("main", "void main()\nrun(\"main\");\n");
  EXPECT_TRUE(log.contains("too many nested script runs")) << log.text().substr(0, 2000);
}

TEST(PluxcSafety, ACallChainThroughEverySlotWithItsReturnsFitsTheDepthBudget) {
  PluxcWorld world;
  LogCapture log;
  // Each instance calls the next until the slots run out, then every return
  // resumes its caller from inside the callee's statements.
  world.run("main",
            "void main()\ndown();\ni(&return);\n"
            "void down()\nint &w;\ndown();\n&w = &return;\n&w += 1;\nreturn(&w);\n");
  // main occupies one of the 199 usable slots, leaving 198 instances of down. The deepest one
  // cannot start another, reads 0 and returns 1; each level above adds 1, so main receives 198.
  EXPECT_EQ(calls(), expect_calls({"i(198)"}));
  EXPECT_FALSE(log.contains("nested too deeply")) << log.text().substr(0, 2000);
  EXPECT_FALSE(log.contains("too many nested script runs")) << log.text().substr(0, 2000);
}

TEST(PluxcSafety, CallChainAcrossAllSlotsRuns) {
  PluxcWorld world;
  // Each instance calls the next until the slots run out; every resume
  // comes back through the chain.
  world.run("main", "void main()\nsub();\ni(1);\nvoid sub()\nsub();\ni(2);\n");
  // The 198 instances of sub each record i(2) once and main adds the final i(1), 199 in all. A
  // lost or doubled resume would change the count.
  EXPECT_EQ(calls().size(), 199u);
  EXPECT_EQ(calls().back(), "i(1)");
}

// The two flags enable one trace each: the first prints the result after a call, here 2 + 3, and
// the second reports the script giving up control at wait.
TEST(PluxcDebugSettings, ResultAndYieldTraces) {
  PluxcWorld world;
  dbg.debug_returnint = true;
  dbg.debug_scripboot = true;
  LogCapture log;
  world.run("main", "void main()\nii(2, 3);\nwait(10);\n");
  EXPECT_TRUE(log.contains("🔢 Value of returnint after 'ii': 5")) << log.text();
  EXPECT_TRUE(log.contains("👢 giving script the boot")) << log.text();
}
