-- Start-up script of the Lua engine: loads each Lua script into an
-- environment of its own, runs its procedures as coroutines and continues
-- them when the engine resumes the script, and builds the sprite, editor
-- sprite and sound voice objects scripts talk to. Gives scripts no way to run
-- commands, native code or precompiled chunks, to read files outside the
-- story directories, or to change what the engine or another script sees.

-- Per slot: the loaded script ({env, name, owner}) and the coroutine of the
-- procedure in progress. The engine clears both entries when it kills a slot.
script = {}
routine = {}

-- What the engine hands this file alone: the loaders that confine and open
-- script files, whether the running script was stopped as a runaway, and the
-- property names of each kind of object.
local private = ...
local load_file, load_story_file = private.load_file, private.load_story_file
local runaway_stopped = private.runaway_stopped
local property_names = private.properties

-- Every library function used below is taken now, before any script runs:
-- nothing a script does later can change them.
local G = _G
local coroutine_create, coroutine_resume = coroutine.create, coroutine.resume
local coroutine_status, coroutine_yield = coroutine.status, coroutine.yield
local coroutine_isyieldable = coroutine.isyieldable
local error, ipairs, load, next, pcall, xpcall = error, ipairs, load, next, pcall, xpcall
local rawget, rawset, setmetatable, tostring, type = rawget, rawset, setmetatable, tostring, type
local string_match, string_sub = string.match, string.sub
local table_pack, table_unpack = table.pack, table.unpack

-- ---- Tables no script can change ------------------------------------------------

-- The views and objects made here. They stay empty, so every write reaches
-- their metatables, and `rawset` refuses them.
local guarded = setmetatable({}, { __mode = "k" })

-- A read-only view named `name` of the table `source()` gives, whose entry
-- for a key is `lookup(source, key)`. The source itself is never handed out.
local function read_only(name, source, lookup)
  local view = setmetatable({}, {
    __index = function(_, key) return lookup(source(), key) end,
    __newindex = function() error("the " .. name .. " table cannot be changed", 2) end,
    __pairs = function()
      local key = nil
      return function()
        key = next(source(), key)
        if key ~= nil then return key, lookup(source(), key) end
      end
    end,
    __metatable = false,
  })
  guarded[view] = true
  return view
end

local function plain_entry(t, key) return t[key] end

local function guarded_rawset(t, key, value)
  if guarded[t] then error("tables of the engine cannot be changed", 2) end
  return rawset(t, key, value)
end

-- ---- Waiting -----------------------------------------------------------------

-- A game function that makes its caller wait only arms the wake-up; the
-- caller's coroutine is suspended here, when `waits` says so for the
-- function's results, until the engine resumes the script. Outside a
-- script's coroutine (the console) the call just returns.
local function waiting(f, waits)
  return function(...)
    local results = table_pack(f(...))
    if waits(results) and coroutine_isyieldable() then coroutine_yield() end
    return table_unpack(results, 1, results.n)
  end
end

-- The yield functions answer false when there is nothing to wait for.
local function unless_false(results) return results[1] ~= false end
local function always() return true end
-- A say that made no text sprite (sprite 0, a sprite already talking) arms nothing.
local function made_text(results) return type(results[1]) == "number" and results[1] > 0 end

-- Which functions of the game table `name` wait: a rule for a function name, or nil.
local waiting_rules = {
  yield = function() return unless_false end,
  choice_menu = function(key) if key == "show" then return always end end,
  object = function(key)
    if key == "yield_sprite_object_move_stop" then return always end
    if string_sub(key, 1, 6) == "yield_" then return made_text end
  end,
}

-- The view a script has of game table `name`: its functions, those that wait
-- wrapped, looked up when used (so tables filled later are seen).
local function table_view(name)
  local rule = waiting_rules[name]
  local wrapped = setmetatable({}, { __mode = "k" })
  local function game_table() local real = G[name]; return type(real) == "table" and real or {} end
  return read_only(name, game_table, function(real, key)
    local value = real[key]
    local waits = rule and type(value) == "function" and type(key) == "string" and rule(key)
    if not waits then return value end
    local w = wrapped[value]
    if w == nil then
      w = waiting(value, waits)
      wrapped[value] = w
    end
    return w
  end)
end

-- The game table's function `key`, wrapped when it waits.
local function game_function(name, key)
  local real = G[name]
  local f = type(real) == "table" and real[key] or nil
  if f == nil then error("the " .. name .. " table has no function " .. key, 3) end
  local rule = waiting_rules[name]
  local waits = rule and rule(key)
  if waits then return waiting(f, waits) end
  return f
end

-- ---- Sprite, editor sprite and sound voice objects ------------------------------

-- The number of each object made below.
local number_of = setmetatable({}, { __mode = "k" })

-- An object kind whose properties (`properties`, names to true) go through
-- the object table's getter and setter, with `methods` taking the object's
-- number as their first value. A property wins over a method of its name.
local function object_kind(getter, setter, properties, methods, describe)
  local meta = {
    __index = function(self, key)
      local method = methods[key]
      if method ~= nil and not properties[key] then return method end
      return game_function("object", getter)(number_of[self], key)
    end,
    __newindex = function(self, key, value) game_function("object", setter)(number_of[self], key, value) end,
    __tostring = function(self) return describe .. " " .. tostring(number_of[self]) end,
    __metatable = false,
  }
  local made = setmetatable({}, { __mode = "v" })
  return function(number)
    if type(number) ~= "number" then error(describe .. ": a number is needed, got " .. type(number), 3) end
    local object = made[number]
    if object == nil then
      object = setmetatable({}, meta)
      number_of[object] = number
      guarded[object] = true
      made[number] = object
    end
    return object
  end
end

-- (Freezing is the `freeze` property, which a method of that name would hide.)
local sprite_methods = {}
function sprite_methods:say(text) return game_function("object", "sprite_object_say")(text, number_of[self]) end
function sprite_methods:say_stop(text)
  return game_function("object", "yield_sprite_object_say_stop")(text, number_of[self])
end
function sprite_methods:say_stop_npc(text)
  return game_function("object", "yield_sprite_object_say_stop_npc")(text, number_of[self])
end
function sprite_methods:move(direction, limit, ignore_hardness)
  return game_function("object", "sprite_object_move")(number_of[self], direction, limit, ignore_hardness)
end
function sprite_methods:move_stop(direction, limit, ignore_hardness)
  return game_function("object", "yield_sprite_object_move_stop")(number_of[self], direction, limit, ignore_hardness)
end
function sprite_methods:busy() return game_function("object", "sprite_object_busy")(number_of[self]) end
function sprite_methods:unfreeze() return game_function("object", "sprite_object_unfreeze")(number_of[self]) end
function sprite_methods:kill_wait() return game_function("object", "sprite_object_kill_wait")(number_of[self]) end
function sprite_methods:kill_shadow() return game_function("object", "sprite_object_kill_shadow")(number_of[self]) end
function sprite_methods:hurt(damage) return game_function("object", "sprite_object_hurt")(number_of[self], damage) end
function sprite_methods:draw_hard_sprite()
  return game_function("object", "sprite_object_draw_hard_sprite")(number_of[self])
end
function sprite_methods:custom(key, value)
  return game_function("object", "sp_custom")(number_of[self], key, value)
end

-- A sound voice's methods are the object table's soundbank_object_ functions.
local soundbank_methods = {}
for _, name in ipairs({ "set_kill", "fade_vol", "fade_pan", "fade_speed", "schedule_pause", "schedule_stop",
  "oscillate_vol", "oscillate_pan", "oscillate_speed" }) do
  soundbank_methods[name] = function(self, ...)
    return game_function("object", "soundbank_object_" .. name)(number_of[self], ...)
  end
end

-- Any other name is a property, read and written through the object table.
local sprite_object = object_kind("get_sprite_value", "set_sprite_value", property_names.sprite, sprite_methods,
  "sprite")
local editor_sprite_object = object_kind("get_editor_value", "set_editor_value", property_names.editor_sprite, {},
  "editor sprite")
local soundbank_object = object_kind("get_soundbank_value", "set_soundbank_value", property_names.soundbank,
  soundbank_methods, "sound bank")

plux = plux or {}
-- (Not tail calls: a wrong number is reported at the caller's line.)
function plux.get_sprite(number)
  local sprite = sprite_object(number)
  return sprite
end
-- Editor sprite `number` of the current screen: type, seq, frame and the live sprite made from it.
function plux.get_editor_sprite(number)
  local editor_sprite = editor_sprite_object(number)
  return editor_sprite
end
-- The sound voice `handle` that playsound or playsfx answered.
function plux.get_soundbank(handle)
  local soundbank = soundbank_object(handle)
  return soundbank
end

-- ---- Script environments -------------------------------------------------------

-- A read-only view of a library table as it is now.
local function library_view(name, library, names)
  local copy = {}
  if names == nil then
    for key, value in next, library do copy[key] = value end
  else
    for _, key in ipairs(names) do copy[key] = library[key] end
  end
  return read_only(name, function() return copy end, plain_entry)
end

-- The message handler of an error that stops a runaway runs with the
-- instruction count off, so a script's handler that loops could never be
-- stopped: once the call is stopped the handler is left out and the error
-- goes on as it is.
local function guarded_xpcall(f, handler, ...)
  if type(handler) ~= "function" then return xpcall(f, handler, ...) end
  return xpcall(f, function(message)
    if runaway_stopped() then return message end
    return handler(message)
  end, ...)
end

-- The collector runs finalizers with the instruction count off, inside
-- whatever script runs then: one that loops could never be stopped, so no
-- script's object has one.
local function guarded_setmetatable(t, meta)
  if type(meta) == "table" and rawget(meta, "__gc") ~= nil then
    error("finalizers are not allowed: a metatable with __gc cannot be set", 2)
  end
  return setmetatable(t, meta)
end

-- What every script sees besides its own globals.
local shared = {
  assert = assert, error = error, getmetatable = getmetatable, ipairs = ipairs, next = next, pairs = pairs,
  pcall = pcall, print = print, rawequal = rawequal, rawget = rawget, rawlen = rawlen, rawset = guarded_rawset,
  select = select, setmetatable = guarded_setmetatable, tonumber = tonumber, tostring = tostring, type = type,
  xpcall = guarded_xpcall, _VERSION = _VERSION,
  coroutine = library_view("coroutine", coroutine), math = library_view("math", math),
  string = library_view("string", string), table = library_view("table", table), utf8 = library_view("utf8", utf8),
  os = library_view("os", os, { "clock", "date", "difftime", "time" }),
}
for _, name in ipairs({ "plux", "object", "yield", "choice_menu", "engine" }) do shared[name] = table_view(name) end
local shared_meta = { __index = shared, __metatable = false }

local function new_environment()
  local env = setmetatable({}, shared_meta)
  env._G = env
  -- Text chunks only: a precompiled chunk can break the interpreter.
  env.load = function(chunk, chunkname, _, chunk_env) return load(chunk, chunkname, "t", chunk_env or env) end
  env.loadfile = function(name, _, chunk_env) return load_story_file(name, chunk_env or env) end
  env.dofile = function(name)
    local chunk, message = load_story_file(name, env)
    if chunk == nil then error(message, 2) end
    return chunk()
  end
  return env
end

-- ---- The engine's entry points -----------------------------------------------------

function load_script(slot, path, owner)
  local name = string_match(path, "([^/]*)$")
  name = string_match(name, "^(.*)%.[^.]*$") or name
  local env = new_environment()
  local chunk, load_message = load_file(path, "=" .. name .. ".lua", env)
  if chunk == nil then return false, load_message end
  local ok, run_message = pcall(chunk)
  if not ok then return false, run_message end
  script[slot] = { env = env, name = name, owner = owner }
  routine[slot] = nil
  return true
end

function proc_exists(slot, proc)
  local loaded = script[slot]
  return loaded ~= nil and type(rawget(loaded.env, proc)) == "function"
end

-- Runs or continues `co` for `slot`; a finished coroutine leaves `routine`,
-- unless the slot was given another one meanwhile.
local function step(slot, co)
  local ok, message = coroutine_resume(co)
  if coroutine_status(co) == "dead" and routine[slot] == co then routine[slot] = nil end
  if not ok then return false, message end
  return true
end

function run_script(slot, proc)
  local loaded = script[slot]
  if loaded == nil then return false, "no Lua script is loaded in slot " .. tostring(slot) end
  local f = rawget(loaded.env, proc)
  if type(f) ~= "function" then return false, "the script has no function " .. tostring(proc) .. "()" end
  local co = coroutine_create(f)
  routine[slot] = co
  return step(slot, co)
end

-- Nothing to continue (the procedure ended, or it is running now) is not a failure.
function resume_script(slot)
  local co = routine[slot]
  if co == nil or coroutine_status(co) ~= "suspended" then return true end
  return step(slot, co)
end
