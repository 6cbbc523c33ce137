// The Lua object table: live sprite properties read and written by name with
// their kinds and special stores, editor sprite overrides, sound voice
// settings, the sprite methods (a property winning over a method of its
// name), and the player and variable functions. A number outside a table
// gives nothing or the table's own error, never a crash, and errors name the
// script's own line.
#include <gtest/gtest.h>

#include <string>

#include "app.h"
#include "editor_screen.h"
#include "game_state.h"
#include "harness.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "lua_game_world.h"
#include "scripting.h"

using harness::LogCapture;
using lua_game::eval;
using lua_game::live_sprite;
using lua_game::LuaGameWorld;
using lua_game::n;
using lua_game::notes;

namespace {

// Returns eval's text whatever the outcome: the value, an empty string when nothing is returned,
// or a text starting with "error: ". The name is put in quotes here, so callers pass it bare.
std::string get(int sprite, const std::string& name) {
  return eval("return object.get_sprite_value(" + n(sprite) + ", '" + name + "')");
}

// The value is pasted in as Lua source, so callers can pass expressions such as 0/0 or -math.huge,
// but must quote strings themselves, as in "'guard'". The chunk has no return, so a store that
// raises no error answers an empty string.
std::string set(int sprite, const std::string& name, const std::string& value) {
  return eval("object.set_sprite_value(" + n(sprite) + ", '" + name + "', " + value + ")");
}

// Only position 0 is tried, so text that merely contains the start further on does not match.
bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

TEST(LuaObjectTable, SpritePropertiesAreReadAndWrittenByName) {
  LuaGameWorld world;
  const int s = live_sprite();
  struct Case {
    const char* name;
    const char* value;
    const char* read;
    const char* read_as;  // the property read back, when another one
  };
  // The number rows show how a Lua number becomes a 32-bit integer: 2.75 is cut to 2, 1e300 stops
  // at 2147483647, minus infinity at -2147483648, and 0/0, which is not a number, becomes 0. Rows
  // with a fourth entry are written under one name and read under another: move_x can be set but
  // is read as mx. 999 is the highest sequence number taken, since 1000 is refused further down.
  const Case cases[] = {
      {"x", "321", "321", nullptr},
      {"y", "-7", "-7", nullptr},
      {"brain", "9", "9", nullptr},
      {"strength", "12", "12", nullptr},
      {"hard", "false", "false", nullptr},
      {"nohit", "true", "true", nullptr},
      {"flying", "true", "true", nullptr},
      {"kill", "3000", "3000", nullptr},
      {"blood_seq", "188", "188", nullptr},
      {"clip_left", "4", "4", nullptr},
      {"clip_bottom", "40", "40", nullptr},
      {"base_death", "500", "500", "base_die"},
      {"move_x", "3", "3", "mx"},
      {"move_y", "-2", "-2", "my"},
      {"frame_delay", "80", "80", nullptr},
      {"que", "2.75", "2", nullptr},
      {"gold", "1e300", "2147483647", nullptr},
      {"exp", "-math.huge", "-2147483648", nullptr},
      {"range", "0/0", "0", nullptr},
      {"timing", "66", "66", nullptr},
      {"seq", "999", "999", nullptr},
  };
  // The rows are written to the same sprite one after another. The store must answer nothing
  // before the value is read back, so a raised error is not mistaken for an old value.
  for (const Case& c : cases) {
    EXPECT_EQ(set(s, c.name, c.value), "") << c.name;
    EXPECT_EQ(get(s, c.read_as ? c.read_as : c.name), c.read) << c.name;
  }
  // Looks at the sprite itself, because two properties are kept under other names: kill in
  // kill_ttl and clip_bottom in alt.bottom. Reading back through Lua alone would not catch a wrong
  // field.
  EXPECT_EQ(spr[s].kill_ttl, 3000);
  EXPECT_EQ(spr[s].alt.bottom, 40);
  EXPECT_EQ(get(s, "active"), "true");
  EXPECT_EQ(get(s, "editor_num"), "0");
}

TEST(LuaObjectTable, WrongValueKindsAndNamesRaiseTheirOwnErrors) {
  LuaGameWorld world;
  const int s = live_sprite();
  struct Case {
    std::string chunk;
    const char* error;
  };
  // Each row has its own message. move_x fails only when read, since it is a property for writing.
  // hard is a property of live sprites but not of editor sprites, and sprite can be read from an
  // editor sprite but not written, so the lists of names must stay separate for each object and
  // direction.
  const Case cases[] = {
      {"object.set_sprite_value(" + n(s) + ", 'attack_wait', 'soon')",
       "The attack_wait property must be set to a number"},
      {"object.set_sprite_value(" + n(s) + ", 'hard', 1)", "The hard property must be set to a boolean"},
      {"object.set_sprite_value(" + n(s) + ", 'script', 4)", "The script property must be set to a string"},
      {"object.set_sprite_value(" + n(s) + ", 'editor_num', 4)", "The editor_num property is a read-only property"},
      {"object.set_sprite_value(" + n(s) + ", 'wings', 4)", "Sprites do not have a 'wings' property"},
      {"return object.get_sprite_value(" + n(s) + ", 'wings')", "Sprites do not have a 'wings' property"},
      {"return object.get_sprite_value(" + n(s) + ", 'move_x')", "Sprites do not have a 'move_x' property"},
      {"return object.get_editor_value(3, 'hard')", "Editor sprites do not have a 'hard' property"},
      {"object.set_editor_value(3, 'sprite', 2)", "Editor sprites do not have a 'sprite' property"},
  };
  // Both conditions are needed: the prefix proves that the chunk raised an error, and the search
  // finds the message behind the position that Lua puts in front of it.
  for (const Case& c : cases) {
    const std::string answer = eval(c.chunk);
    EXPECT_TRUE(starts_with(answer, "error: ") && answer.find(c.error) != std::string::npos)
        << c.chunk << ": " << answer;
  }
}

TEST(LuaObjectTable, NumbersOutsideTheSpriteTableGiveNothing) {
  LuaGameWorld world;
  // -1 and 300 lie just outside the sprite numbers 0 to 299, and the other two lie far out on
  // either side.
  for (int bad : {-1, 300, 100000, -2147483647}) {
    const std::string b = n(bad);
    // The properties with extra work, such as hard, freeze and sound, are listed apart from plain
    // x because they touch more than one field. Each chunk returns the call's result, so an empty
    // answer means that neither a value nor an error came back.
    for (const std::string& chunk : {
             "return object.get_sprite_value(" + b + ", 'x')",
             "return object.set_sprite_value(" + b + ", 'x', 5)",
             "return object.set_sprite_value(" + b + ", 'active', false)",
             "return object.set_sprite_value(" + b + ", 'hard', true)",
             "return object.set_sprite_value(" + b + ", 'dir', 4)",
             "return object.set_sprite_value(" + b + ", 'sound', 3)",
             "return object.set_sprite_value(" + b + ", 'freeze', true)",
             "return object.sprite_object_say('hi', " + b + ")",
             "return object.yield_sprite_object_say_stop('hi', " + b + ")",
             "return object.yield_sprite_object_say_stop_npc('hi', " + b + ")",
             "return object.sprite_object_move(" + b + ", 4, 100, false)",
             "return object.sprite_object_busy(" + b + ")",
             "return object.sprite_object_unfreeze(" + b + ")",
             "return object.sprite_object_kill_wait(" + b + ")",
             "return object.sprite_object_kill_shadow(" + b + ")",
             "return object.sprite_object_hurt(" + b + ", 5)",
             "return object.sprite_object_draw_hard_sprite(" + b + ")",
             "return object.sp_custom(" + b + ", 'k', 5)",
         })
      EXPECT_EQ(eval(chunk), "") << chunk;
  }
}

TEST(LuaObjectTable, AnInactiveSpriteKeepsItsValues) {
  LuaGameWorld world;
  const int s = live_sprite(120, 130);
  // Reading an inactive sprite still works, but the write is dropped without an error: x stays at
  // 120 although 500 was stored without complaint.
  spr[s].active = false;
  EXPECT_EQ(set(s, "x", "500"), "");
  EXPECT_EQ(get(s, "x"), "120");
  EXPECT_EQ(get(s, "active"), "false");
}

TEST(LuaObjectTable, SpecialPropertiesDoTheirExtraWork) {
  LuaGameWorld world;
  LogCapture log;
  const int s = live_sprite();
  // Links the live sprite to editor sprite 4 of the current screen. Setting hard has to reach
  // both, so the editor sprite starts at 0 and must end at 1.
  spr[s].sp_index = 4;
  cur_ed_screen.sprite[4].hard = 0;
  set(s, "hard", "true");
  EXPECT_EQ(spr[s].hard, 1);
  EXPECT_EQ(cur_ed_screen.sprite[4].hard, 1);

  set(s, "seq", "20");
  set(s, "seq", "1000");
  // 20 is stored first and 1000 refused after it, so the sequence keeps its last good value
  // instead of being cleared.
  EXPECT_EQ(spr[s].seq, 20);
  EXPECT_TRUE(log.contains("invalid sequence 1000, ignoring")) << log.text();

  // attack_wait is given as a delay but stored as a point in time: 5000 now plus 300 makes 5300.
  // The clock is set by hand to make the sum exact.
  thisTickCount = 5000;
  set(s, "attack_wait", "300");
  EXPECT_EQ(spr[s].attack_wait, 5300);

  set(s, "timing", "-1");
  EXPECT_EQ(spr[s].timing, 33);  // -1 stores nothing
  set(299, "timing", "10");
  set(300, "timing", "10");
  // Sprite number 300 is one past the end of the table. The timing property reports this in the
  // log, where x and the others in the test above stay silent.
  EXPECT_TRUE(log.contains("Error with an SP command - Sprite 300 is invalid.")) << log.text();

  set(s, "active", "true");
  EXPECT_TRUE(spr[s].active);
  set(s, "active", "false");
  // Switching the sprite off has to come last, because an inactive sprite ignores further writes.
  EXPECT_FALSE(spr[s].active);
}

TEST(LuaObjectTable, FreezeHoldsTheCallingScript) {
  LuaGameWorld world;
  const int s = live_sprite();
  // On the sprite object `freeze` is the property, read and written there.
  const std::string read = "plux.note(me.freeze)\n";
  // The script reads the property before and after each change, so the notes show false, true,
  // false, true. Thawing goes through the method unfreeze, while freezing goes through the
  // property. The final write leaves the sprite frozen for the check of its field.
  const int slot = world.run("ice", "local me = plux.get_sprite(" + n(s) + ")\n" + read + "me.freeze = true\n" + read +
                                        "me:unfreeze()\n" + read + "me.freeze = true\n" + read);
  EXPECT_EQ(notes(), (std::vector<std::string>{"false", "true", "false", "true"}));
  // The field holds the slot of the script that froze the sprite, not just 1, although Lua reads
  // it as a boolean.
  EXPECT_EQ(spr[s].freeze, slot);
  LogCapture log;
  world.run("ice2", "object.sprite_object_freeze(250)");
  EXPECT_TRUE(log.contains("[Lua] ice2.lua:2: Couldn't freeze sprite 250, it doesn't exist.")) << log.text();
}

TEST(LuaObjectTable, APropertyWinsOverAMethodOfItsName) {
  LuaGameWorld world;
  const int s = live_sprite();
  spr[s].freeze = 0;
  // Every sprite method of the object table whose name is also a sprite
  // property: on the object the name reads the property.
  const int slot = world.run("names", "local me = plux.get_sprite(" + n(s) +
                                          ")\n"
                                          "local names = {}\n"
                                          "for key in pairs(object) do\n"
                                          "  local name = key:match('^sprite_object_(.+)$') or "
                                          "key:match('^yield_sprite_object_(.+)$')\n"
                                          "  if name and pcall(object.get_sprite_value, 1, name) then\n"
                                          "    names[#names + 1] = name\n"
                                          "  end\n"
                                          "end\n"
                                          "table.sort(names)\n"
                                          "for _, name in ipairs(names) do\n"
                                          "  plux.note(name, type(me[name]), tostring(me[name]))\n"
                                          "end\n"
                                          "if me.freeze then plux.note('frozen') end\n"
                                          "me.freeze = true\n"
                                          "if me.freeze then plux.note('frozen') end\n");
  // One "frozen" is expected, from the second if. Had the name given the method, the first if
  // would have been true as well, since a function counts as true in Lua, and there would be two.
  EXPECT_EQ(notes(), (std::vector<std::string>{"freeze boolean false", "frozen"}));
  EXPECT_EQ(spr[s].freeze, slot);
}

TEST(LuaObjectTable, ErrorsNameTheScriptsOwnLine) {
  LuaGameWorld world;
  // The number is not kept, because the scripts below ask for sprite 1, which is what the first
  // live sprite of a fresh world gets.
  live_sprite();
  struct Case {
    const char* line3;  // the third line of the script; the second gets the hero
    const char* message;
  };
  // The rows mix errors from properties, from argument checks and from Lua itself. For method
  // calls the sprite in front is not counted: in hero:move_stop('up', 1, false) the bad 'up' is
  // argument 1 as written but is reported as argument 2 of the underlying function.
  const Case cases[] = {
      {"hero.hard = 5", "meadow.lua:3: The hard property must be set to a boolean"},
      {"hero.script = 5", "meadow.lua:3: The script property must be set to a string"},
      {"hero.editor_num = 5", "meadow.lua:3: The editor_num property is a read-only property"},
      {"local x = hero.wings", "meadow.lua:3: Sprites do not have a 'wings' property"},
      {"hero.wings = 1", "meadow.lua:3: Sprites do not have a 'wings' property"},
      {"local x = plux.get_editor_sprite(1).wings", "meadow.lua:3: Editor sprites do not have a 'wings' property"},
      {"yield.wait('abc')", "meadow.lua:3: bad argument #1 to 'yield.wait' (number expected, got string)"},
      {"hero:say({})", "meadow.lua:3: bad argument #1 to 'object.sprite_object_say' (string expected, got table)"},
      {"hero:move_stop('up', 1, false)", "meadow.lua:3: bad argument #2 to 'object.yield_sprite_object_move_stop'"},
      {"plux.playsound('x', 1, 1, 1, false)", "meadow.lua:3: bad argument #1 to 'plux.playsound'"},
      {"plux.nothing_here()", "meadow.lua:3: attempt to call a nil value (field 'nothing_here')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line3);
    LogCapture log;
    const int slot = world.run("meadow", std::string("local hero = plux.get_sprite(1)\n") + c.line3);
    EXPECT_TRUE(log.contains("Error while executing lua function main() in script meadow.lua:")) << log.text();
    EXPECT_TRUE(log.contains(c.message)) << log.text();
    // Property access and method calls pass through code of the start-up script, so an error
    // reported at the place where it was raised would name init.lua instead of the line the
    // script's author wrote.
    EXPECT_FALSE(log.contains("init.lua")) << log.text();
    // Ends this round's script before the next one runs under the same name.
    scripting_kill_script(slot);
  }
  // Caught by the script itself, the message names the same line.
  world.run("caught", "local hero = plux.get_sprite(1)\nplux.note(select(2, pcall(function() hero.hard = 5 end)))");
  EXPECT_EQ(notes(), std::vector<std::string>{"caught.lua:3: The hard property must be set to a boolean"});
}

TEST(LuaObjectTable, TheScriptPropertyNamesAndAttachesScripts) {
  LuaGameWorld world;
  const int s = live_sprite();
  // A sprite without a script answers no value at all, not an empty string, which is why the
  // results are counted.
  EXPECT_EQ(eval("return select('#', object.get_sprite_value(" + n(s) + ", 'script'))"), "0");
  // The script is only written to disk here, so setting the property has to find it by name, load
  // it and run its main.
  harness::write_file(world.base() / "story" / "guard.lua", "function main() plux.note('guard on duty') end\n");
  set(s, "script", "'guard'");
  EXPECT_EQ(get(s, "script"), "guard");
  EXPECT_EQ(notes(), std::vector<std::string>{"guard on duty"});
  // While a screen's main runs, the new script's main waits for the build.
  LogCapture log;
  // Set by hand to stand for a screen script in the middle of its main, and cleared right after
  // the store. The script is attached in both cases, only the running of its main is put off, so
  // the count of notes stays at 1.
  screen_main_is_running = 1;
  set(s, "script", "'guard'");
  screen_main_is_running = 0;
  EXPECT_EQ(notes().size(), 1u);
  EXPECT_TRUE(log.contains("Not running guard until later..")) << log.text();
  EXPECT_EQ(get(s, "script"), "guard");
}

TEST(LuaObjectTable, EditorSpriteOverridesOfTheCurrentSquare) {
  LuaGameWorld world;
  *pplayer_map = 12;
  struct Case {
    std::string chunk;
    const char* expected;
  };
  // The order matters, as rows build on the values before them. type keeps only 8 bits, so 300
  // becomes 300 - 256 = 44, and a following -1 changes nothing. seq keeps 16 bits, so 70000
  // becomes 70000 - 65536 = 4464. Index 0 answers -1, while 100 and -1 are outside the table and
  // answer no value. sprite is 0 as long as no live sprite belongs to that editor sprite.
  const Case cases[] = {
      {"return object.get_editor_value(0, 'type')", "-1"},
      {"return select('#', object.get_editor_value(100, 'type'))", "0"},
      {"return select('#', object.get_editor_value(-1, 'seq'))", "0"},
      {"object.set_editor_value(5, 'type', 300) return object.get_editor_value(5, 'type')", "44"},
      {"object.set_editor_value(5, 'type', -1) return object.get_editor_value(5, 'type')", "44"},
      {"object.set_editor_value(5, 'seq', 70000) return object.get_editor_value(5, 'seq')", "4464"},
      {"object.set_editor_value(5, 'frame', 7) return object.get_editor_value(5, 'frame')", "7"},
      {"object.set_editor_value(100, 'frame', 7) return 1", "1"},
      {"return object.get_editor_value(5, 'sprite')", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.chunk), c.expected) << c.chunk;
  // The overrides are kept per map square, here under the player's current square 12.
  EXPECT_EQ(play.spmap[12].type[5], 44);
  EXPECT_EQ(play.spmap[12].seq[5], 4464);
  const int s = live_sprite();
  // sprite is not stored with the overrides: it is found through the live sprite whose sp_index
  // matches, so giving the sprite index 6 is enough to change the answer.
  spr[s].sp_index = 6;
  EXPECT_EQ(eval("return object.get_editor_value(6, 'sprite')"), n(s));
  // No current square: nothing is stored anywhere.
  *pplayer_map = 9999;
  EXPECT_EQ(eval("object.set_editor_value(5, 'frame', 9) return object.get_editor_value(5, 'frame')"), "-1");
}

TEST(LuaObjectTable, EditorSpriteAndSoundVoiceObjectsGoThroughTheTable) {
  LuaGameWorld world;
  *pplayer_map = 3;
  sound_on = 0;
  const int s = live_sprite();
  spr[s].sp_index = 8;
  // The same access as through the object table, but with the objects' own syntax: e.seq = 120 has
  // to arrive in the overrides of square 3. With sound off, the stores and method calls on the
  // voice must pass without an error, and v.vol reads as nil. note joins its values with spaces,
  // which gives the expected texts.
  world.run("objects",
            "local e = plux.get_editor_sprite(8)\ne.seq = 120\nplux.note(e.seq, e.sprite, tostring(e))\n"
            "local v = plux.get_soundbank(4)\nv.pause = true\nv:fade_vol(50, 2)\nv:set_kill()\n"
            "plux.note(tostring(v), v.vol)\n"
            "plux.note(pcall(plux.get_editor_sprite, 'x'))");
  ASSERT_EQ(notes().size(), 3u);
  EXPECT_EQ(notes()[0], "120 " + n(s) + " editor sprite 8");
  EXPECT_EQ(notes()[1], "sound bank 4 nil");
  // A search rather than a comparison, since pcall's false and possibly a position stand in front
  // of the message.
  EXPECT_NE(notes()[2].find("editor sprite: a number is needed, got string"), std::string::npos) << notes()[2];
  EXPECT_EQ(play.spmap[3].seq[8], 120);
  sound_on = 1;
}

TEST(LuaObjectTable, SoundVoicesAreLeftAloneWithSoundOffOrNoVoice) {
  LuaGameWorld world;
  // With sound off, the voice is not looked at and no error is raised even for loopcount, a
  // property that refuses writes further down once sound is on.
  sound_on = 0;
  EXPECT_EQ(eval("object.set_soundbank_value(5, 'pause', true) return 1"), "1");
  EXPECT_EQ(eval("object.set_soundbank_value(5, 'loopcount', 1) return 1"), "1");
  EXPECT_EQ(eval("return select('#', object.get_soundbank_value(5, 'vol'))"), "0");
  sound_on = 1;
  // Bank 0 and a bank that is not a number are treated like a silent voice: no value and no error.
  EXPECT_EQ(eval("return select('#', object.get_soundbank_value(0, 'vol'))"), "0");
  EXPECT_EQ(eval("return select('#', object.get_soundbank_value('x', 'vol'))"), "0");
  for (const char* name : {"loopcount", "pos"}) {
    const std::string answer = eval(std::string("object.set_soundbank_value(5, '") + name + "', 1)");
    // The message carries the fixed word soundbank_command for both properties, not the name that
    // was written.
    EXPECT_NE(answer.find("The soundbank_command property is a read-only property"), std::string::npos) << answer;
  }
  EXPECT_NE(eval("object.set_soundbank_value(5, 'echo', 1)").find("Sound banks do not have a 'echo' property"),
            std::string::npos);
  EXPECT_NE(eval("return object.get_soundbank_value(5, 'echo')").find("Sound banks do not have a 'echo' property"),
            std::string::npos);
  EXPECT_NE(eval("object.set_soundbank_value(5, 'vol', 'loud')").find("error: "), std::string::npos);
}

TEST(LuaObjectTable, SayingNeedsASpeaker) {
  LuaGameWorld world;
  LogCapture log;
  const int s = live_sprite();
  // The four calls run in one script because they build on each other: sprite 0 cannot speak and
  // gives no value, then the live sprite speaks, is busy with that text, and a further line asked
  // for while the text is up answers 0.
  world.run("talk",
            "plux.note(select('#', object.sprite_object_say('hello', 0)))\n"
            "plux.note(object.sprite_object_say('hello', " +
                n(s) +
                "))\n"
                "plux.note(object.sprite_object_busy(" +
                n(s) +
                "))\n"
                "plux.note(object.yield_sprite_object_say_stop_npc('again', " +
                n(s) + "))");
  ASSERT_EQ(notes().size(), 4u);
  EXPECT_EQ(notes()[0], "0");
  EXPECT_TRUE(log.contains("[Lua] talk.lua:2: Sprite 0 can talk? Yeah, didn't think so.")) << log.text();
  // The answer is the number of the new text sprite. It is checked to be above 0 before it is used
  // as an index.
  const int text = std::stoi(notes()[1]);
  ASSERT_GT(text, 0);
  EXPECT_STREQ(spr[text].text, "hello");
  EXPECT_EQ(notes()[2], "true");
  EXPECT_EQ(notes()[3], "0");
  // Number s + 50 is inside the table but no sprite was made there, so the answer is a plain
  // false. Numbers outside the table give nothing instead.
  EXPECT_EQ(eval("return object.sprite_object_busy(" + n(s + 50) + ")"), "false");
}

TEST(LuaObjectTable, MovesAreArmedForTheSprite) {
  LuaGameWorld world;
  const int s = live_sprite();
  // The plain move only records direction, target and the nohard flag on the sprite, and returns
  // at once. No script is put on hold for it, so the script slot stays 0.
  eval("object.sprite_object_move(" + n(s) + ", 6, 400, true)");
  EXPECT_EQ(spr[s].move_active, 1);
  EXPECT_EQ(spr[s].move_dir, 6);
  EXPECT_EQ(spr[s].move_num, 400);
  EXPECT_EQ(spr[s].move_nohard, 1);
  EXPECT_EQ(spr[s].move_script.slot, 0);
}

TEST(LuaObjectTable, HurtRunsTheVictimsHitWithTheCallerAsEnemy) {
  LuaGameWorld world;
  const int attacker = live_sprite();
  const int victim = live_sprite(300, 200);
  spr[victim].hitpoints = 20;
  // The hit procedure belongs to the victim's script, so it is loaded with the victim as its
  // sprite. With 20 hitpoints the victim outlasts the 5 points of damage.
  world.load("victim", "function hit() plux.note('ouch') end\n", victim);
  // The variable has to exist before attach() is called, as the check at the end reads it through
  // penemy_sprite. It starts at 0, so the attacker's number can only come from the hurt call.
  scripting_make_int("&enemy_sprite", 0, 0);
  attach();
  // Running the script with the attacker as its sprite is what makes the attacker the enemy. The
  // second call, with -4, must not run hit again, so a single note is expected.
  world.run("bully",
            "object.sprite_object_hurt(" + n(victim) + ", 5)\nobject.sprite_object_hurt(" + n(victim) + ", -4)",
            attacker);
  ASSERT_EQ(notes().size(), 1u) << "a negative damage does nothing";
  EXPECT_EQ(*penemy_sprite, attacker);
}

TEST(LuaObjectTable, SearchesAndShadowsOverTheSpriteTable) {
  LuaGameWorld world;
  const int a = live_sprite();
  const int b = live_sprite();
  const int c = live_sprite();
  spr[a].brain = 9;
  spr[c].brain = 9;
  // The middle sprite becomes the shadow of the first: brain 15 with brain_parm naming its owner.
  // It also sits between the two sprites with brain 9, so the searches have to step over it.
  spr[b].brain = 15;
  spr[b].brain_parm = a;
  // The second parameter is a sprite to leave out: with 0 the first match is a, and with a left
  // out it is c. The third parameter of get_next_sprite_with_this_brain is the number to start
  // from, so starting at a + 1 also finds c. Without a match the answer is 0.
  EXPECT_EQ(eval("return object.get_sprite_with_this_brain(9, 0)"), n(a));
  EXPECT_EQ(eval("return object.get_sprite_with_this_brain(9, " + n(a) + ")"), n(c));
  EXPECT_EQ(eval("return object.get_next_sprite_with_this_brain(9, 0, " + n(a + 1) + ")"), n(c));
  EXPECT_EQ(eval("return object.get_rand_sprite_with_this_brain(4, 0)"), "0");
  const std::string r = eval("return object.get_rand_sprite_with_this_brain(9, 0)");
  // Either match is right for the random search, but the shadow between them is not.
  EXPECT_TRUE(r == n(a) || r == n(c)) << r;
  // The call names the owner, and it is the shadow that goes inactive. It comes after the searches
  // so that they see the full table.
  eval("object.sprite_object_kill_shadow(" + n(a) + ")");
  EXPECT_FALSE(spr[b].active);
  const std::string made = eval("return object.create_sprite(10, 20, 0, 0, 0)");
  ASSERT_NE(made, "0");
  // The caller gives no size, so a new sprite must start at 100 by itself.
  EXPECT_EQ(spr[std::stoi(made)].size, 100);
}

TEST(LuaObjectTable, CustomValuesOfActiveSprites) {
  LuaGameWorld world;
  const int s = live_sprite();
  // -1 asks for the value without storing it, and a key that was never set answers 0. Storing 7
  // answers 7, and the sprite object's custom method then reads the same value.
  EXPECT_EQ(eval("return object.sp_custom(" + n(s) + ", 'mood', -1)"), "0");
  EXPECT_EQ(eval("return object.sp_custom(" + n(s) + ", 'mood', 7)"), "7");
  EXPECT_EQ(eval("return plux.get_sprite(" + n(s) + "):custom('mood', -1)"), "7");
  spr[s].active = false;
  // The value was stored while the sprite was active, but once it is inactive no value comes back,
  // not even 0.
  EXPECT_EQ(eval("return select('#', object.sp_custom(" + n(s) + ", 'mood', -1))"), "0");
}

TEST(LuaObjectTable, PlayerSwitches) {
  LuaGameWorld world;
  pluxspeed = 3;
  // Speed 0 is not taken over, so the 3 set beforehand stays. A leftover default could not be told
  // from a refused store otherwise.
  eval("object.plux_object_set_speed(0)");
  EXPECT_EQ(pluxspeed, 3);
  eval("object.plux_object_set_speed(5)");
  EXPECT_EQ(pluxspeed, 5);
  eval("object.plux_object_can_walk_off_screen(1)");
  EXPECT_EQ(walk_off_screen, 1);
  // The switch takes any Lua value by its truth, so nil turns it off just as false would.
  eval("object.plux_object_can_walk_off_screen(nil)");
  EXPECT_EQ(walk_off_screen, 0);
  eval("object.set_plux_base_push(310)");
  EXPECT_EQ(plux_base_push, 310u);
}

TEST(LuaObjectTable, GlobalVariablesByNameWithoutTheirMark) {
  LuaGameWorld world;
  LogCapture log;
  // Scripts leave out the leading & and the table adds it, as the message shows. Making the
  // variable a second time only logs a notice, so the value stays 3 and not 9.
  world.run("vars", "object.make_global_int('apples', 3)\nobject.make_global_int('apples', 9)");
  EXPECT_TRUE(log.contains("[Lua] vars.lua:3: var &apples is already a global, not changing value")) << log.text();
  EXPECT_EQ(eval("return object.get_global_variable_value('apples')"), "3");
  eval("object.set_global_variable_value('apples', 11)");
  EXPECT_EQ(eval("return object.get_global_variable_value('apples')"), "11");
  // An unknown name raises an error on reading and on writing alike. In particular, a write does
  // not create the variable; only make_global_int does.
  EXPECT_NE(eval("return object.get_global_variable_value('pears')").find("No global variable &pears exists."),
            std::string::npos);
  EXPECT_NE(eval("object.set_global_variable_value('pears', 1)").find("No global variable &pears exists."),
            std::string::npos);
}

}  // namespace
