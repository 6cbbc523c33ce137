// Owns allocation and removal of live sprite slots and the lookups over the
// table (texts of a sprite, sprite made from an editor sprite). A freed or
// reset record gives back its custom values, text picture and voice group.
// Never moves, animates or draws a sprite.
#pragma once

// Empties every slot (releasing what each held); last_sprite_created = 0.
void live_sprites_manager_init();
bool lsm_isValidSprite(int sprite);

// New sprite with the engine's defaults; its number, 0 when the table is full.
int add_sprite(int x1, int y, int brain, int pseq, int pframe);
// New sprite with the map-placement defaults; 0 when the table is full.
int add_sprite_dumb(int x1, int y, int brain, int pseq, int pframe, int size);
// Replaces the record by a fresh inactive one after releasing what it owned.
void lsm_reset_sprite(int sprite);

// A removed text hands the script waiting for it to the script manager.
void lsm_remove_sprite(int sprite);
// How many sprites the slot has held: a sprite taken up earlier is still the
// same one while it is active and this number has not changed.
unsigned lsm_creation_serial(int sprite);
void lsm_kill_all_nonlive_sprites();
void get_last_sprite();

void random_blood(int mx, int my, int sprite);

void kill_text_owned_by(int sprite);
int does_sprite_have_text(int sprite);
int text_owned_by(int sprite);
int find_sprite(int editor_sprite);
