// Owns the keyboard tables, the frame's click, the joystick and its game
// controller, the button bindings and `sjoy`. Never decides what a key means
// to the game and never touches game tables.
#include "input.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "app.h"

// Zeroed by input_init; nothing else in these functions writes it, because input_update records
// raw keys and clicks only.
brom_joy sjoy;
int mouse1 = 0;
SDL_Joystick* jinfo = nullptr;
SDL_GameController* jcontroller = nullptr;

// Held state lasts until the key's release event; the press flags beside it last one main-loop
// pass and are wiped by input_reset.
static std::array<Uint8, INPUT_SCANCODE_COUNT> scancodestate;
static std::array<int, INPUT_SCANCODE_COUNT> scancodejustpressed;
// Indexed from 0, so joystick button 1 is entry 0; the values are action numbers.
static std::array<int, INPUT_BINDABLE_BUTTONS> buttons_map;
// The joystick subsystem was started here and must be shut down here.
static bool joystick_subsystem_started = false;

static const char* const CONTROLLER_MAPPINGS_FILE = "gamecontrollerdb.txt";

// Takes a plain int so that a negative or oversized number from a pushed event can be tested
// before it indexes the 512-entry tables.
static bool valid_scancode(int sc) { return sc >= 0 && sc < INPUT_SCANCODE_COUNT; }

// SDL counts opens per device and the controller holds one of its own, so both handles have to be
// closed to release it. Nulling them makes a second call harmless.
static void close_joystick() {
  if (jcontroller != nullptr) SDL_GameControllerClose(jcontroller);
  if (jinfo != nullptr) SDL_JoystickClose(jinfo);
  jcontroller = nullptr;
  jinfo = nullptr;
}

static void log_touch_devices() {
  int devices = SDL_GetNumTouchDevices();
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👆 Touch devices: %d found", devices);
  for (int i = 0; i < devices; i++)
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👆  Active fingers: %d", SDL_GetNumTouchFingers(SDL_GetTouchDevice(i)));
}

// Purely a report: each device is closed again, and pick_joystick reopens the one that is kept.
static void list_joysticks(int count) {
  for (int i = 0; i < count; i++) {
    SDL_Joystick* device = SDL_JoystickOpen(i);
    if (device == nullptr) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Unable to open joystick %i: %s", i, SDL_GetError());
      continue;
    }
    // A GUID string is 32 hex digits plus the terminating NUL.
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(device), guid, sizeof guid);
    const char* name = SDL_JoystickName(device);
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️  #%d %s [guid=%s] [compat=%d]", i, name ? name : "",
                guid, SDL_IsGameController(i) ? 1 : 0);
    SDL_JoystickClose(device);
  }
}

// Matches the word in any letter case, so "3-Axis Accelerometer" counts; a device without a name
// does not.
static bool is_accelerometer(SDL_Joystick* device) {
  const char* name = SDL_JoystickName(device);
  std::string lower = name ? name : "";
  // std::tolower is undefined for negative values, which a plain char above 127 may have, hence
  // the cast.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("accelerometer") != std::string::npos;
}

// The first device that opens and is not an accelerometer is kept.
static void pick_joystick(int count) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Picking the first available one...");
  for (int i = 0; i < count; i++) {
    SDL_Joystick* device = SDL_JoystickOpen(i);
    if (device == nullptr) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Couldn't open joystick #%d", i);
      continue;
    }
    if (is_accelerometer(device)) {
      SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Ignoring accelerometer #%d", i);
      SDL_JoystickClose(device);
      continue;
    }
    // Left open on purpose: jinfo owns the device from here until close_joystick. If no device
    // gets this far, jinfo stays null, which init_joystick checks.
    jinfo = device;
    // The frame update reads buttons and sticks through the controller.
    if (SDL_IsGameController(i)) jcontroller = SDL_GameControllerOpen(i);
    return;
  }
}

static void describe_joystick() {
  const char* name = SDL_JoystickName(jinfo);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Name: %s", name ? name : "");
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Number of axes: %d", SDL_JoystickNumAxes(jinfo));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Number of buttons: %d", SDL_JoystickNumButtons(jinfo));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Number of balls: %d", SDL_JoystickNumBalls(jinfo));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Number of hats: %d", SDL_JoystickNumHats(jinfo));
}

static void init_joystick() {
  // Set to 1 only at the very end, so each early return below leaves it at 0.
  joystick = 0;
  // SDL counts subsystem starts; the flag keeps one start matched to the single SDL_QuitSubSystem
  // in input_quit when this runs again.
  if (!joystick_subsystem_started) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) < 0) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Error initializing joystick, skipping: %s", SDL_GetError());
      return;
    }
    joystick_subsystem_started = true;
  }
  int count = SDL_NumJoysticks();
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ %i joystick(s) were found.", count);
  if (count <= 0) return;
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ The names of the joysticks are:");
  // Optional file: without it SDL's built-in mappings still apply.
  if (SDL_GameControllerAddMappingsFromFile(CONTROLLER_MAPPINGS_FILE) > 0)
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ Loaded controller mappings");
  list_joysticks(count);
  pick_joystick(count);
  // Devices may be present and still none kept, when each one failed to open or was an
  // accelerometer.
  if (jinfo == nullptr) return;
  SDL_GameControllerEventState(SDL_ENABLE);
  describe_joystick();
  joystick = 1;
}

void input_init() {
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Without this SDL would also send mouse events for finger touches, and a tap would set mouse1
  // through input_update.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  log_touch_devices();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_EventState(SDL_USEREVENT, SDL_IGNORE);
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
  // A key held down across this call reads as up until it is released and pressed again, since
  // input_update skips repeats.
  scancodestate.fill(0);
  scancodejustpressed.fill(0);
  sjoy = brom_joy{};
  input_set_default_buttons();
  // A controller arrival runs this again: never leak the device opened before.
  close_joystick();
  if (joystick == 0) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🕹️ joystick disabled by command-line option");
    return;
  }
  init_joystick();
}

void input_quit() {
  // The device handles have to go before the subsystem that they belong to is shut down.
  close_joystick();
  if (joystick_subsystem_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  joystick_subsystem_started = false;
}

// Has to run before the pass's events reach input_update, or it would erase the presses just
// recorded. Held keys are left alone.
void input_reset() {
  mouse1 = 0;
  scancodejustpressed.fill(0);
}

void input_update(SDL_Event* ev) {
  switch (ev->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Otherwise a key kept down would raise its press flag again with each repeat.
      if (ev->key.repeat) return;
      int sc = input_event_scancode(ev);
      if (!valid_scancode(sc)) return;
      bool pressed = ev->key.state == SDL_PRESSED;
      scancodestate[sc] = pressed ? 1 : 0;
      scancodejustpressed[sc] = pressed ? 1 : 0;
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
      // The release is not recorded; mouse1 stays 1 until input_reset.
      if (ev->button.button == SDL_BUTTON_LEFT) mouse1 = 1;
      return;
    default:
      return;
  }
}

int input_event_scancode(const SDL_Event* ev) {
  int sc;
  static_assert(sizeof sc == sizeof ev->key.keysym.scancode);
  // Copying the bytes avoids loading an out-of-range value as an enumeration. The result can be
  // negative or above 511, so it needs valid_scancode before use as an index.
  std::memcpy(&sc, &ev->key.keysym.scancode, sizeof sc);
  return sc;
}

Uint8 input_getscancodestate(SDL_Scancode sc) { return valid_scancode(sc) ? scancodestate[sc] : 0; }

int input_getscancodejustpressed(SDL_Scancode sc) { return valid_scancode(sc) ? scancodejustpressed[sc] : 0; }

// The answer follows the keyboard layout: 'a' finds the A position on QWERTY but the Q position on
// AZERTY. A code that no key produces maps to scancode 0 and reads that entry.
Uint8 input_getcharstate(int ch) { return input_getscancodestate(SDL_GetScancodeFromKey(ch)); }

void input_set_default_buttons() {
  // Order is button order: button 1 attacks, button 11 is speed and button 12 does nothing. A
  // shorter list would leave the remaining buttons at 0, which is ACTION_NOOP.
  buttons_map = {ACTION_ATTACK,   ACTION_TALK,    ACTION_MAGIC,   ACTION_INVENTORY,
                 ACTION_MENU,     ACTION_MAP,     ACTION_BUTTON7, ACTION_BUTTON8,
                 ACTION_BUTTON9,  ACTION_BUTTON10, ACTION_SPEED,  ACTION_NOOP};
}

int input_get_button_action(int button_index) {
  // -1 keeps a bad index distinct from a button bound to ACTION_NOOP, which is 0.
  if (button_index < 0 || button_index >= INPUT_BINDABLE_BUTTONS) return -1;
  return buttons_map[button_index];
}

void input_set_button_action(int button_index, int action_index) {
  if (button_index < 0 || button_index >= INPUT_BINDABLE_BUTTONS) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Attempted to set invalid button %d (internal index %d)",
                 button_index + 1, button_index);
    return;
  }
  // ACTION_LAST itself is refused: 19 passes, 20 does not. Only the range is tested, so a number
  // without an enumerator, such as 11, is accepted.
  if (action_index < ACTION_FIRST || action_index >= ACTION_LAST) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Attempted to set invalid action %d", action_index);
    return;
  }
  buttons_map[button_index] = action_index;
}

void log_touch(SDL_Event* ev) {
  const char* name = nullptr;
  switch (ev->type) {
    case SDL_FINGERDOWN: name = "SDL_FINGERDOWN"; break;
    case SDL_FINGERUP: name = "SDL_FINGERUP"; break;
    case SDL_FINGERMOTION: name = "SDL_FINGERMOTION"; break;
    default: return;
  }
  // The event is a union, so tfinger may be read only now that the switch has let through just the
  // three finger types.
  const SDL_TouchFingerEvent& t = ev->tfinger;
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s @%u id%" SDL_PRIs64 ",%" SDL_PRIs64 " (%f,%f) %f,%f p%f", name,
               t.timestamp, static_cast<Sint64>(t.touchId), static_cast<Sint64>(t.fingerId), t.x, t.y, t.dx, t.dy,
               t.pressure);
}
