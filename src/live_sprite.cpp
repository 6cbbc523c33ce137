// Owns the live sprite table and the per-sprite animation and kill timer.
// Sequence numbers and frame numbers come from scripts: every read of the
// sequence table goes through the checked readers below, so an index outside
// a sequence's arrays reads as picture 0 and delay 0. Never draws.
#include "live_sprite.h"

#include "app.h"
#include "gfx_sprites.h"
#include "pluxini.h"

std::vector<sp> spr(MAX_LIVE_SPRITES);
int last_sprite_created = 0;

static bool valid_sprite(int h) { return h >= 1 && h < static_cast<int>(spr.size()); }
static bool valid_sequence(int s) { return s >= 1 && s < GFX_MAX_SEQUENCES; }

static int seq_picture(int s, int f) {
  if (!valid_sequence(s) || f < 0 || f >= GFX_FRAME_ENTRIES) return 0;
  return seq[s].frame[f];
}

static int seq_delay(int s, int f) {
  if (!valid_sequence(s) || f < 0 || f >= GFX_TIMED_ENTRIES) return 0;
  return seq[s].delay[f];
}

static bool seq_hitting(int s, int f) {
  if (!valid_sequence(s) || f < 0 || f >= GFX_TIMED_ENTRIES) return false;
  return seq[s].special[f] == 1;
}

static int seq_length(int s) { return valid_sequence(s) ? seq[s].len : 0; }

int getpic(int sprite_no) {
  if (!valid_sprite(sprite_no)) return 0;
  const sp& s = spr[sprite_no];
  if (s.pseq <= 0) return 0;
  if (s.pseq >= GFX_MAX_SEQUENCES) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🎬 Sequence %d?  But max is %d!", s.pseq, GFX_MAX_SEQUENCES);
    return 0;
  }
  return seq_picture(s.pseq, s.pframe);
}

void check_sprite_status_full(int sprite_no) {
  if (!valid_sprite(sprite_no)) return;
  check_seq_status(spr[sprite_no].pseq);
  if (spr[sprite_no].base_walk >= 0) check_base(spr[sprite_no].base_walk);
}

void live_sprite_set_kill_start(int h, Uint32 thisTickCount) {
  if (!valid_sprite(h)) return;
  sp& s = spr[h];
  if (s.kill_ttl > 0 && s.kill_start == 0) s.kill_start = thisTickCount;
}

bool live_sprite_is_expired(int h, Uint32 thisTickCount) {
  if (!valid_sprite(h)) return false;
  const sp& s = spr[h];
  // Elapsed time against the time to live, so a large kill_ttl cannot wrap
  // the sum past the clock.
  return s.kill_ttl > 0 && Uint32(thisTickCount - s.kill_start) > Uint32(s.kill_ttl);
}

static Uint32 frame_delay_of(const sp& s, int frame) {
  return s.frame_delay != 0 ? Uint32(s.frame_delay) : Uint32(seq_delay(s.seq, frame));
}

static void end_animation(sp& s, int last_frame) {
  s.pframe = last_frame;
  s.seq_orig = s.seq;
  s.seq = 0;
  s.frame = 0;
  s.nocontrol = 0;
}

static void animate_forward(sp& s, Uint32 now, bool* p_isHitting) {
  if (s.frame <= 0) {
    s.pseq = s.seq;
    s.pframe = s.frame = 1;
    s.delay = now + frame_delay_of(s, 1);
    return;
  }
  if (!(now > s.delay)) return;
  s.frame++;
  s.delay = now + frame_delay_of(s, s.frame);
  s.pseq = s.seq;
  s.pframe = s.frame;
  if (seq_picture(s.seq, s.frame) == -1) {
    s.frame = s.pframe = 1;
    if (s.frame_delay == 0) s.delay = now + frame_delay_of(s, 1);
  }
  if (seq_picture(s.seq, s.frame) > 0) {
    if (seq_hitting(s.seq, s.frame)) *p_isHitting = true;
    return;
  }
  end_animation(s, s.frame - 1);
}

static void animate_reverse(sp& s, Uint32 now, bool* p_isHitting) {
  if (s.frame <= 0) {
    s.pseq = s.seq;
    s.pframe = s.frame = seq_length(s.seq);
    s.delay = now + frame_delay_of(s, s.frame);
    return;
  }
  if (!(now > s.delay)) return;
  const int before = s.frame;
  s.frame--;
  s.delay = now + frame_delay_of(s, s.frame);
  s.pseq = s.seq;
  s.pframe = s.frame;
  if (seq_picture(s.seq, s.frame) > 1) {
    if (seq_hitting(s.seq, s.frame)) *p_isHitting = true;
    return;
  }
  end_animation(s, before);
}

void live_sprite_animate(int h, Uint32 thisTickCount, bool* p_isHitting) {
  if (!valid_sprite(h)) return;
  sp& s = spr[h];
  if (s.seq <= 0) return;
  // A script may set any number: one without a sequence slot animates nothing.
  if (!valid_sequence(s.seq)) return;
  if (s.reverse != 0) {
    animate_reverse(s, thisTickCount, p_isHitting);
  } else if (s.picfreeze == 0) {
    animate_forward(s, thisTickCount, p_isHitting);
  }
}
