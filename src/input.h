// Owns the player's input state: the keyboard tables with their press flags,
// the left click of the frame, the open joystick and its game controller, the
// twelve-button binding table and the frame's abstract buttons `sjoy`.
// Never decides what a key means to the game: the frame update and the
// application's event handler read these tables.
#pragma once

#include <SDL.h>

enum buttons_actions {
  ACTION_FIRST = 0,
  ACTION_NOOP = 0,
  ACTION_ATTACK = 1,
  ACTION_TALK = 2,
  ACTION_MAGIC = 3,
  ACTION_INVENTORY = 4,
  ACTION_MENU = 5,
  ACTION_MAP = 6,
  ACTION_BUTTON7 = 7,
  ACTION_BUTTON8 = 8,
  ACTION_BUTTON9 = 9,
  ACTION_BUTTON10 = 10,
  ACTION_DOWN = 12,
  ACTION_LEFT = 14,
  ACTION_RIGHT = 16,
  ACTION_UP = 18,
  ACTION_SPEED = 19,
  ACTION_LAST = 20,
};

// One entry per SDL scancode.
inline constexpr int INPUT_SCANCODE_COUNT = 512;
// Joystick buttons 1..12 that can be bound to an action.
inline constexpr int INPUT_BINDABLE_BUTTONS = 12;
// Abstract buttons 0..19 of the frame (the action numbers).
inline constexpr int INPUT_ABSTRACT_BUTTONS = 20;

// The frame's abstract input, filled once per frame by the frame update.
struct brom_joy {
  int joybit[INPUT_ABSTRACT_BUTTONS];     // held
  int button[INPUT_ABSTRACT_BUTTONS];     // pressed this frame
  int joybitold[INPUT_ABSTRACT_BUTTONS];  // held in the previous frame
  int right, left, up, down;
  int rightd, leftd, upd, downd;
  int rightold, leftold, upold, downold;
};

extern brom_joy sjoy;
// 1 when the left mouse button went down during this frame's events.
extern int mouse1;
// The open joystick, or null; its game controller when SDL knows it as one.
extern SDL_Joystick* jinfo;
extern SDL_GameController* jcontroller;

// Start-up of input: hints, touch report, event filters, tables cleared,
// default buttons, then the joystick search (closes a device opened before).
void input_init();
void input_quit();
// Start of every main-loop pass: clears the press flags and the click.
void input_reset();
// Records one key or mouse-button event; key repeats change nothing.
void input_update(SDL_Event* ev);

// The scancode of a key event as a plain number: pushed events may carry
// any value in the field, which must not be read as the enumeration.
int input_event_scancode(const SDL_Event* ev);
// 1 while the key is held; 0 for scancodes outside the table.
Uint8 input_getscancodestate(SDL_Scancode sc);
// 1 when the key went down during this frame's events.
int input_getscancodejustpressed(SDL_Scancode sc);
// The held state of the key that produces SDL key code `ch`.
Uint8 input_getcharstate(int ch);

void input_set_default_buttons();
// The action bound to button 0..11, -1 for any other index.
int input_get_button_action(int button_index);
// Logs and changes nothing for a button outside 0..11 or an action outside 0..19.
void input_set_button_action(int button_index, int action_index);

// Logs a touch-finger event at debug priority; other events are not logged.
void log_touch(SDL_Event* ev);
