// Owns the reading of "plux.ini" and of single definition lines, the queue of
// frame corrections and the lazy loading of declared sequences. Never touches
// pictures itself: frames are loaded and freed by the sprite-frame module.
#pragma once

#include "rect.h"

enum idata_type {
  IDATA_EMPTY = 0,
  IDATA_SPRITE_INFO = 1,
  IDATA_FRAME_SPECIAL = 2,
  IDATA_FRAME_DELAY = 3,
  IDATA_FRAME_FRAME = 4,
};

// Allocates the zeroed correction queue of `nb_idata_param` entries (entry 0
// is never used); pluxini_quit frees it.
void pluxini_init(int nb_idata_param);
void pluxini_quit();

// Reads the Questlet's "plux.ini" with the start-up rules, then applies the
// queued corrections. Runs on a start-up loader thread.
void load_batch(bool playmidi);
// One line with the start-up rules: corrections are queued.
void pre_figure_out(const char* line, bool playmidi);
// One line with the run-time rules: corrections act at once. Never modifies
// `line`, which may be a sequence's stored `ini`.
void figure_out(const char* line);

// Queues a correction; dropped (logged) when the queue is full or it names a
// sequence or frame outside the tables.
void make_idata(idata_type type, int seq_no, int frame, int xoffset, int yoffset, rect hardbox);
// Applies the queue in order, up to its first empty entry.
void program_idata();

// Loads a declared sequence that has no pictures yet.
void check_seq_status(int seq_no);
// check_seq_status for the declared sequences base+1 .. base+9.
void check_base(int base);
