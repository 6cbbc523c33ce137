// Owns the carried entries' bookkeeping (the item and magic slots of `play`,
// the armed script slots) and the inventory screen. Never changes the armed
// values outside arming, the arm calls and the kill operations; never draws
// outside the inventory screen's frame.
#pragma once

#include "game_state.h"

inline constexpr int INVENTORY_ITEM_SLOTS = 16;
inline constexpr int INVENTORY_MAGIC_SLOTS = 8;
// Longest script name a slot keeps.
inline constexpr int INVENTORY_NAME_MAX = 10;

// Script slots of the armed weapon and magic, 0 = none; the player brain
// runs their "USE".
extern int weapon_script;
extern int magic_script;

// Adds an entry to the magic list (any non-zero type) or the weapon/item
// list and runs its "PICKUP"; a full list ignores the call.
void add_item(const char* name, int mseq, int mframe, item_type type);
// Remove the armed weapon or magic (its "DISARM", "HOLDINGDROP", "DROP").
void kill_cur_item();
void kill_cur_magic();
// Remove the first weapon/item or magic whose script name equals `name`
// without regard to case.
void kill_item_script(const char* name);
void kill_mitem_script(const char* name);

// Arm the slot named by &cur_weapon / &cur_magic: "DISARM" of what was
// armed, then the slot's script loaded for sprite 1000 and its "ARM".
void arm_weapon();
void arm_magic();

// Arms slot `slot` (1-based) of a list as selecting it on the inventory
// screen does, without the sound and whether or not the slot is active:
// "DISARM" of what was armed, the slot's script loaded for sprite 1000, its
// "ARM" and "ARMMOVIE", the status bar redrawn. Outside the list: nothing.
void inventory_arm_slot(item_type type, int slot);

// One frame of the inventory screen.
void process_item();
// The cursor's blink back to a fresh start's: its first frame blinks it on.
void inventory_reset();
// Draws picture (mseq, mframe) at slot `index` of grid `type` on the back
// buffer; a picture that has no surface removes that slot's entry.
void draw_item(int index, item_type type, int mseq, int mframe);

// Lookups shared by the script built-ins of both languages; names are
// compared without regard to case. Number of active entries named `name`,
// number of inactive slots, and the 1-based slot of the first active entry
// named `name` (0 when none).
int inventory_count(item_type type, const char* name);
int inventory_free(item_type type);
int inventory_find(item_type type, const char* name);
