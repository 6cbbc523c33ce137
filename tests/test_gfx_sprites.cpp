// Sequence frames: loose numbered files, "dir.ff" archives, geometry, keys,
// shadows, picture numbers and what a reload frees.
#include <sys/mman.h>

#include <cstdint>
#include <limits>

#include "debug.h"
#include "io_util.h"
#include "sprite_world.h"
#include "str_util.h"

namespace {

using sample::ArchiveMember;
using sample::ArchiveOverrides;

// The loader is given backslashes although the fixture writes to graphics/hero on disk. The last
// part, "w", is the start of the frame names, so this string must agree with hero() and with the
// "w" in loose() and in the archive members.
const char* const PREFIX = "graphics\\hero\\w";

// Adds sample frames for one sequence directory to SpriteWorld. A typical test writes its files,
// calls start() and then load(), and checks seq for the frame numbers and k or picture() for what
// those numbers refer to.
class Sprites : public SpriteWorld {
 protected:
  fs::path hero(bool questlet) const { return (questlet ? quest_ : base_) / "graphics" / "hero"; }

  void loose(bool questlet, std::vector<int> frames, sample::FrameArt art = {},
             sample::FrameFormat format = sample::FrameFormat::bmp) {
    sample::write_loose_frames(hero(questlet), "w", frames, art, format);
  }

  void archive(bool questlet, const std::vector<ArchiveMember>& members, const ArchiveOverrides& overrides = {}) {
    sample::write_bytes(hero(questlet) / "dir.ff", sample::dir_ff_bytes(members, overrides));
  }

  // The argument order differs from load_sprites: flags come second here and last there. For
  // example load(10, 0, 43, 38, 72, box) becomes load_sprites(PREFIX, 10, 43, 38, 72, box, 0).
  static void load(int seq_no, int flags = 0, int delay = 0, int x = 0, int y = 0, rect box = {}) {
    load_sprites(PREFIX, seq_no, delay, x, y, box, flags);
  }

  // The picture is one row high and as wide as the pixel list, so {0, 255, 7} gives a 3 x 1 frame
  // whose indices index_at can read back by x alone.
  static ArchiveMember indexed_member(int frame, std::vector<uint8_t> pixels, std::vector<SDL_Color> palette = {}) {
    int w = static_cast<int>(pixels.size());
    SDLSurfacePtr image = sample::indexed_picture(w, 1, pixels, palette);
    return {sample::frame_file_name("w", frame, ".bmp"), sample::bmp_bytes(image.get())};
  }

  // Reads one byte per pixel from the first row, so it is meant for 8-bit pictures only. The lock
  // is needed because SDL may keep a surface's pixels in a form that is readable only while it is
  // locked.
  static Uint8 index_at(SDL_Surface* image, int x) {
    SDL_LockSurface(image);
    Uint8 value = static_cast<const Uint8*>(image->pixels)[x];
    SDL_UnlockSurface(image);
    return value;
  }
};

// Frame 4 is on disk but is never reached, because number 3 is missing. A frame entry of 0 means
// no picture, which is how the end of a sequence shows.
TEST_F(Sprites, LooseFramesStopAtTheFirstGap) {
  loose(false, {1, 2, 4});
  start(false);
  load(10);
  EXPECT_EQ(seq[10].len, 2);
  EXPECT_NE(seq[10].frame[2], 0);
  EXPECT_EQ(seq[10].frame[3], 0);
}

// A single Questlet frame is enough to replace all five base frames. Filling the rest from the
// base would give a length of 5 instead of 1.
TEST_F(Sprites, QuestletLooseFramesHideTheWholeBaseSequence) {
  loose(false, numbers(1, 5));
  loose(true, {1}, {}, sample::FrameFormat::png);
  start();
  load(10);
  EXPECT_EQ(seq[10].len, 1);
}

TEST_F(Sprites, LooseFrameCountsAndNames) {
  struct Case {
    int files;
    int len;
  };
  // The second case passes the limit for loose frames: files 70 to 80 exist but are not loaded, so
  // the length is 69 and entry 70 stays 0.
  for (Case c : {Case{10, 10}, Case{80, 69}}) {
    SCOPED_TRACE(c.files);
    loose(false, numbers(1, c.files), {8, 8});
    start(false);
    load(10);
    EXPECT_EQ(seq[10].len, c.len) << "frame 9 is named 09 and frame 10 is 10";
    EXPECT_EQ(seq[10].frame[c.len + 1], 0);
    // Ends this world so that the next case can start another one. The framework calls TearDown
    // again after the test body, so a second call in a row has to be harmless.
    TearDown();
  }
}

// Frame files are found whatever the case of their names on disk; in the
// Questlet a PNG still comes before the BMP of its number.
TEST_F(Sprites, LooseFrameNamesMatchTheDiskIgnoringCase) {
  fs::create_directories(hero(true));
  // The side length marks which file was loaded. Frame 1 exists as an 8-pixel PNG and a 6-pixel
  // BMP, so a box 8 wide proves that the PNG was taken.
  auto write = [&](const char* name, int side, bool png) {
    SDLSurfacePtr art = sample::frame_picture({side, side}, 1);
    if (png)
      sample::write_png(hero(true) / name, art.get());
    else
      sample::write_bmp(hero(true) / name, art.get());
  };
  write("W01.PNG", 8, true);
  write("w01.bmp", 6, false);
  write("W02.BMP", 6, false);
  write("w03.Bmp", 7, false);
  start();
  load(10);
  ASSERT_EQ(seq[10].len, 3);
  EXPECT_EQ(k[seq[10].frame[1]].box.right, 8);
  EXPECT_EQ(k[seq[10].frame[2]].box.right, 6);
  EXPECT_EQ(k[seq[10].frame[3]].box.right, 7);
}

// The expected values fit integer arithmetic on the picture size: two thirds of 60 is 40, and 90 -
// 90/4 - 90/30 = 90 - 22 - 3 = 65. The hardbox reaches a quarter of the width (15) and a tenth of
// the height (9) to each side. The second round shows that values left by the first load do not
// alter the result.
TEST_F(Sprites, DefaultGeometryOfA60By90FrameSurvivesAReload) {
  loose(false, {1});
  start(false);
  for (int round = 0; round < 2; round++) {
    load(10);
    const pic_info& info = k[seq[10].frame[1]];
    EXPECT_EQ(info.yoffset, 65);
    EXPECT_EQ(info.xoffset, 40);
    EXPECT_EQ(info.hardbox.left, -15);
    EXPECT_EQ(info.hardbox.top, -9);
    EXPECT_EQ(info.hardbox.right, 15);
    EXPECT_EQ(info.hardbox.bottom, 9);
    EXPECT_EQ(info.box.right, 60);
    EXPECT_EQ(info.box.bottom, 90);
  }
}

TEST_F(Sprites, GivenGeometryAndInheritedOffsets) {
  // The two frames are written separately because they need different sizes; with equal sizes,
  // inherited and computed offsets would be the same.
  sample::write_loose_frames(hero(false), "w", {1}, {60, 90});
  sample::write_loose_frames(hero(false), "w", {2}, {30, 40});
  start(false);
  // Frame 2 takes the offsets of the 60 x 90 first frame, 40 and 65. The next load without the
  // flag must go back to its own 30 x 40 size: 20 across, and 40 - 10 - 1 = 29 down.
  load(10, SPRITES_FLAG_INHERIT_OFFSETS);
  EXPECT_EQ(k[seq[10].frame[2]].xoffset, 40);
  EXPECT_EQ(k[seq[10].frame[2]].yoffset, 65);
  load(10, 0);
  EXPECT_EQ(k[seq[10].frame[2]].xoffset, 20);
  EXPECT_EQ(k[seq[10].frame[2]].yoffset, 29);
  // Offsets and a hardbox given by the caller replace the computed ones, and they apply to the
  // second frame as well as the first.
  load(10, 0, 43, 38, 72, {-14, -9, 14, 9});
  const pic_info& info = k[seq[10].frame[2]];
  EXPECT_EQ(info.xoffset, 38);
  EXPECT_EQ(info.yoffset, 72);
  EXPECT_EQ(info.hardbox.left, -14);
  EXPECT_EQ(info.hardbox.bottom, 9);
  EXPECT_EQ(seq[10].delay[2], 43);
}

TEST_F(Sprites, LooseFramesAreKeyedWhiteOrBlack) {
  loose(false, {1});
  start(false);
  for (int flags : {0, SPRITES_FLAG_BLACK_KEY}) {
    load(10, flags);
    SDL_Surface* image = picture(10, 1);
    ASSERT_NE(image, nullptr);
    Uint32 key = 0;
    // SDL_GetColorKey returns 0 only when a key is set, so this also proves that the frame is
    // keyed at all before the colour is compared.
    ASSERT_EQ(SDL_GetColorKey(image, &key), 0);
    Uint8 r, g, b;
    SDL_GetRGB(key, image->format, &r, &g, &b);
    Uint8 expected = flags ? 0 : 255;
    EXPECT_EQ(r, expected);
    EXPECT_EQ(g, expected);
    EXPECT_EQ(b, expected);
  }
}

TEST_F(Sprites, DitheredShadowRowIsSoftenedInTrueColour) {
  // One row: opaque black every other pixel, white (the key) between.
  SDLSurfacePtr art(SDL_CreateRGBSurfaceWithFormat(0, 7, 2, 24, SDL_PIXELFORMAT_RGB24));
  SDL_FillRect(art.get(), nullptr, SDL_MapRGB(art->format, 255, 255, 255));
  for (int x : {0, 2, 4}) {
    SDL_Rect dot{x, 0, 1, 1};
    SDL_FillRect(art.get(), &dot, SDL_MapRGB(art->format, 0, 0, 0));
  }
  sample::write_bmp(hero(false) / "w01.bmp", art.get());
  // Softening happens during the load, so the switch has to be on before load() is called.
  dbg.debug_goodshadows = true;
  start(false, true);
  load(10);
  SDL_Surface* image = picture(10, 1);
  ASSERT_NE(image, nullptr);
  SDL_LockSurface(image);
  std::vector<int> alphas;
  for (int x = 0; x < 5; x++) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(static_cast<const Uint32*>(image->pixels)[x], image->format, &r, &g, &b, &a);
    // A pixel that is not black is recorded as -1, so a white gap left unsoftened cannot pass for
    // a shadow pixel with the right alpha.
    alphas.push_back(r == 0 && g == 0 && b == 0 ? a : -1);
  }
  SDL_UnlockSurface(image);
  // A dot and the gap after it are softened when another dot follows. Dots at 0 and 2 therefore
  // change pixels 0 to 3, while the dot at 4 has no dot at 6 and stays at 255.
  EXPECT_EQ(alphas, (std::vector<int>{127, 127, 127, 127, 255})) << "half-transparent, the last dot opaque";
}

// A small 8-bit frame whose header is changed to declare `h` rows.
std::vector<uint8_t> frame_declaring_rows(int w, int stored_rows, int32_t h) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * stored_rows, 0);
  SDLSurfacePtr image = sample::indexed_picture(w, stored_rows, pixels);
  std::vector<uint8_t> bytes = sample::bmp_bytes(image.get());
  // In a BMP the height is stored at byte 22, after the 14-byte file header and the size and width
  // fields of 4 bytes each. Only that number changes; the pixel data still holds stored_rows rows.
  put_lsb_int(bytes, 22, h);
  return bytes;
}

// A frame of about 3 KB that declares 36 x 65,536,060 pixels, loaded with
// softened shadows in true colour: refused with the file and the reason, no
// large allocation made, and the sequence ends there as at a missing frame.
TEST_F(Sprites, LooseFrameDeclaringMorePixelsThanItHoldsIsRefused) {
  // The file holds 36 x 50 = 1800 bytes of pixels, the number in the expected message. The
  // declared size is 36 x 65,536,060 = 2,359,298,160 bytes, which no longer fits a signed 32-bit
  // integer.
  sample::write_bytes(hero(false) / "w01.bmp", frame_declaring_rows(36, 50, 65536060));
  dbg.debug_goodshadows = true;
  start(false, true);
  harness::LogCapture log;
  // Created after start(), so that the 1 MiB limit below is measured against the load and not
  // against setting up the world.
  harness::LargestAllocation allocations(64 << 20);
  load(10);
  EXPECT_LT(allocations.largest(), std::size_t{1} << 20);
  EXPECT_EQ(seq[10].len, 0);
  EXPECT_TRUE(
      log.contains("🙊 load_sprites: couldn't decode 'graphics\\hero\\w01.bmp': picture declares 36 x "
                   "65536060 pixels of 8 bits, more than the 1800 bytes after its header hold"))
      << log.text();
}

// An archive member of about 8 KB declaring 22 x 838,860,828 pixels: the
// frame before it loads, the sequence ends at it with the reason.
TEST_F(Sprites, ArchiveMemberDeclaringMorePixelsThanItHoldsIsRefused) {
  std::vector<ArchiveMember> members = sample::archive_frames("w", {1}, 5, 5);
  // BMP rows are padded to a multiple of 4 bytes, so 22 pixels take 24 bytes and 300 rows take the
  // 7200 bytes named in the message.
  members.push_back({sample::frame_file_name("w", 2, ".bmp"), frame_declaring_rows(22, 300, 838860828)});
  archive(false, members);
  start(false, true);
  harness::LogCapture log;
  harness::LargestAllocation allocations(64 << 20);
  load(10);
  EXPECT_LT(allocations.largest(), std::size_t{1} << 20);
  EXPECT_EQ(seq[10].len, 1);
  EXPECT_TRUE(log.contains("🦔 Failed to load w02.bmp from fastfile")) << log.text();
  EXPECT_TRUE(log.contains("picture declares 22 x 838860828 pixels of 8 bits, more than the 7200 bytes")) << log.text();
}

// A reload must release its old pictures before it looks for free ones. Sequence 10 holds 1 to 3
// and sequence 20 starts at 4; if the old pictures were still held, the reload of 10 could not get
// 1 to 3 back.
TEST_F(Sprites, ReloadReusesTheLowestFreePictures) {
  loose(false, numbers(1, 3));
  start(false);
  load(10);
  load(20);
  EXPECT_EQ(seq[10].frame[1], 1);
  EXPECT_EQ(seq[20].frame[1], 4);
  load(10);
  EXPECT_EQ(seq[10].frame[1], 1);
  EXPECT_EQ(seq[10].frame[3], 3);
}

TEST_F(Sprites, ExhaustedPicturesEndTheSequence) {
  loose(false, numbers(1, 3));
  start(false);
  // Occupies every picture number from 1 up to the last but one. Frame 1 takes the single one
  // left, GFX_MAX_PICTURES - 1, and frame 2 finds none, so the length is 1.
  for (int p = 1; p < GFX_MAX_PICTURES - 1; p++)
    GFX_k[p].k = new IOGfxSurfaceSW(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 8, SDL_PIXELFORMAT_INDEX8));
  harness::LogCapture log;
  load(10);
  EXPECT_EQ(seq[10].len, 1);
  EXPECT_EQ(seq[10].frame[1], GFX_MAX_PICTURES - 1);
  EXPECT_TRUE(log.contains("🙈 No sprite slot available! Index 4000 out of 4000.")) << log.text();
}

TEST_F(Sprites, MissingFramesAndEscapingPrefixesReportTheAnim) {
  // Gives the "../outside/w" prefix a real frame to point at, so that its failure is a refusal and
  // not just an absent file.
  sample::write_loose_frames(root_.path() / "outside", "w", {1});
  start();
  for (const char* prefix : {"graphics/nothing/w", "../outside/w", "/etc/w"}) {
    SCOPED_TRACE(prefix);
    harness::LogCapture log;
    load_sprites(prefix, 10, 0, 0, 0, {}, 0);
    EXPECT_EQ(seq[10].len, 0);
    EXPECT_EQ(seq[10].frame[1], 0);
    EXPECT_TRUE(log.contains("🙊 load_sprites: anim '" + std::string(prefix) + "' not found")) << log.text();
  }
}

TEST_F(Sprites, QuestletArchiveBeatsLooseFiles) {
  // The frame counts differ on purpose: a length of 3 means the archive was used, 5 would mean the
  // loose files were.
  archive(true, sample::archive_frames("w", numbers(1, 3)));
  loose(true, numbers(1, 5));
  start();
  load(10);
  EXPECT_EQ(seq[10].len, 3);
  EXPECT_EQ(picture(10, 1)->format->BitsPerPixel, 8);
}

// The limit is lower than for loose frames, which stop at 69. Members 51 to 60 are present but
// ignored.
TEST_F(Sprites, ArchiveGivesAtMostFiftyFrames) {
  archive(false, sample::archive_frames("w", numbers(1, 60), 4, 4));
  start(false);
  load(10);
  EXPECT_EQ(seq[10].len, 50);
  EXPECT_EQ(seq[10].frame[51], 0);
}

TEST_F(Sprites, ArchiveNamesMatchIgnoringCaseUpToTwelveCharacters) {
  std::vector<ArchiveMember> members = sample::archive_frames("W", {1, 2}, 4, 4);
  for (ArchiveMember& m : members) strtoupper(m.name);
  archive(false, members);
  // The member name abcdefgh01.bmp has 8 + 2 + 4 = 14 characters, two over the limit. It is
  // therefore not found, even though the archive was built from that very name.
  sample::write_bytes(base_ / "graphics" / "long" / "dir.ff",
                      sample::dir_ff_bytes(sample::archive_frames("abcdefgh", {1}, 4, 4)));
  start(false);
  load(10);
  EXPECT_EQ(seq[10].len, 2);
  harness::LogCapture log;
  load_sprites("graphics/long/abcdefgh", 11, 0, 0, 0, {}, 0);
  EXPECT_EQ(seq[11].len, 0);
  EXPECT_TRUE(log.contains("🦔 Sprite_load_pak error:  Couldn't load abcdefgh01.bmp in")) << log.text();
}

TEST_F(Sprites, ArchiveSkipsMembersThatAreNotPaletted) {
  std::vector<ArchiveMember> members = sample::archive_frames("w", {1, 3}, 4, 4);
  SDLSurfacePtr deep = sample::frame_picture({4, 4}, 2);
  // Inserted between frames 1 and 3 so that a good member follows the refused one.
  members.insert(members.begin() + 1, {"w02.bmp", sample::bmp_bytes(deep.get())});
  archive(false, members);
  start(false);
  harness::LogCapture log;
  load(10);
  EXPECT_TRUE(log.contains("only 8bit paletted bitmaps are supported in dir.ff archives.")) << log.text();
  EXPECT_NE(seq[10].frame[1], 0);
  EXPECT_EQ(seq[10].frame[2], 0);
  EXPECT_NE(seq[10].frame[3], 0);
  // The length is the highest frame number loaded, not the number of pictures: frame 2 stays 0,
  // yet the sequence runs on to 3. A gap in loose files would have ended it at 1.
  EXPECT_EQ(seq[10].len, 3);
}

// Indices 0 and 255 are moved to 30 and 249 unless they serve as the key. With no key both move;
// with the black-key flag 255 is the key and only 0 moves; with no flags 0 is the key and only 255
// moves. Index 7 is never touched.
TEST_F(Sprites, ArchivePixelsAreRewrittenForTheirKey) {
  struct Case {
    int flags;
    std::vector<int> pixels;  // of [0, 255, 7]
    int key;                  // -1: none
  };
  const Case cases[] = {
      {SPRITES_FLAG_ARCHIVE_NO_KEY, {30, 249, 7}, -1},
      {SPRITES_FLAG_BLACK_KEY, {30, 255, 7}, 255},
      {0, {0, 249, 7}, 0},
  };
  archive(false, {indexed_member(1, {0, 255, 7})});
  start(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    load(10, c.flags);
    SDL_Surface* image = picture(10, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((std::vector<int>{index_at(image, 0), index_at(image, 1), index_at(image, 2)}), c.pixels);
    Uint32 key = 0;
    // A failing SDL_GetColorKey means that the picture has no key, which is turned into -1 to
    // match the table.
    int keyed = SDL_GetColorKey(image, &key) == 0 ? static_cast<int>(key) : -1;
    EXPECT_EQ(keyed, c.key);
  }
}

TEST_F(Sprites, EightBitModeTakesTheReferencePalette) {
  // Every entry of the frame's own palette is the same colour, so index 7 shows at once whether
  // that palette was kept or replaced.
  std::vector<SDL_Color> own(256, SDL_Color{1, 2, 3, 255});
  // Written once for both rounds, so the TearDown at the end of the first must leave the files in
  // place.
  sample::write_bytes(hero(false) / "dir.ff", sample::dir_ff_bytes({indexed_member(1, {7, 7}, own)}));
  for (bool true_colour : {false, true}) {
    SCOPED_TRACE(true_colour);
    start(false, true_colour);
    load(10);
    SDL_Color got = picture(10, 1)->format->palette->colors[7];
    // In true colour the frame keeps its own palette. In 8-bit mode it must carry the colours of
    // blitFormat, which is read here after start() because each round starts a new world.
    SDL_Color want = true_colour ? own[7] : ImageLoader::blitFormat->format->palette->colors[7];
    EXPECT_EQ((std::vector<int>{got.r, got.g, got.b}), (std::vector<int>{want.r, want.g, want.b}));
    TearDown();
  }
}

TEST_F(Sprites, FailedArchiveLeavesTheSequenceEmpty) {
  archive(false, sample::archive_frames("w", numbers(1, 3), 4, 4));
  start(false);
  // This load must succeed first, so that the failing one has three frames and their pictures to
  // clear away.
  load(10);
  ASSERT_EQ(seq[10].len, 3);
  // Replaces the archive while the world is running with a file of only two bytes. The second load
  // has to read the disk again to notice it.
  sample::write_bytes(hero(false) / "dir.ff", std::vector<uint8_t>{1, 0});
  harness::LogCapture log;
  load(10);
  EXPECT_TRUE(log.contains("🎭 Could not load dir.ff art file graphics\\hero/dir.ff")) << log.text();
  EXPECT_EQ(seq[10].len, 0);
  EXPECT_EQ(seq[10].frame[1], 0);
  EXPECT_EQ(seq[10].frame[2], 0);
  EXPECT_EQ(pictures_in_use(), 0);
}

TEST_F(Sprites, ReloadsLeakNoPicture) {
  std::vector<ArchiveMember> members = sample::archive_frames("w", {1, 3}, 4, 4);
  SDLSurfacePtr deep = sample::frame_picture({4, 4}, 2);
  // The refused middle member makes each load pass through the path that drops a decoded picture,
  // which is why the archive adds 2 pictures below and not 3.
  members.insert(members.begin() + 1, {"w02.bmp", sample::bmp_bytes(deep.get())});
  sample::write_bytes(base_ / "graphics" / "pak" / "dir.ff", sample::dir_ff_bytes(members));
  loose(false, numbers(1, 5), {4, 4});
  start(false);
  harness::LogCapture log;
  for (int i = 0; i < 100; i++) {
    load(10);
    load_sprites("graphics/pak/w", 11, 0, 0, 0, {}, 0);
  }
  EXPECT_EQ(pictures_in_use(), 5 + 2);
  // Removing frame 4 also cuts off frame 5, as loose frames end at a gap. Three loose pictures
  // remain beside the two from the archive.
  fs::remove(hero(false) / "w04.bmp");
  load(10);
  EXPECT_EQ(pictures_in_use(), 3 + 2) << "a shorter reload frees the frames it no longer has";
}

TEST_F(Sprites, DamagedArchivesNeverReadOutsideTheFile) {
  std::vector<ArchiveMember> members = sample::archive_frames("w", {1, 2}, 3, 3);
  std::vector<uint8_t> whole = sample::dir_ff_bytes(members);
  constexpr uint32_t huge = std::numeric_limits<uint32_t>::max();
  std::vector<std::vector<uint8_t>> files;
  // Cuts the archive at every possible length, from an empty file to one byte short of the whole.
  for (std::size_t size = 0; size < whole.size(); size++) files.emplace_back(whole.begin(), whole.begin() + size);
  // These files keep their full length but carry false numbers: far too large, zero, or one that
  // disagrees with the two members present.
  for (ArchiveOverrides o : {ArchiveOverrides{huge, {}}, ArchiveOverrides{0, {}}, ArchiveOverrides{1, {}},
                             ArchiveOverrides{std::nullopt, {{0, 100000}}}, ArchiveOverrides{std::nullopt, {{1, huge}}},
                             ArchiveOverrides{std::nullopt, {{2, 0}}}})
    files.push_back(sample::dir_ff_bytes(members, o));
  start(false);
  harness::LogCapture log;
  for (const std::vector<uint8_t>& file : files) {
    sample::write_bytes(hero(false) / "dir.ff", file);
    load(10);
    // Only an upper bound is checked, because a damaged file may still yield one or both of its
    // frames, for example when the cut falls within the second.
    EXPECT_LE(seq[10].len, 2);
  }
}

// Kept outside the test because the listener lambda captures nothing. The count runs on across
// both loads: 1 after the loose frames, then 1 + 2 = 3 after the archive.
int listener_calls = 0;

TEST_F(Sprites, LoadingListenerRunsOnceForLooseFramesTwiceForArchives) {
  loose(false, {1});
  sample::write_bytes(base_ / "graphics" / "pak" / "dir.ff", sample::dir_ff_bytes(sample::archive_frames("w", {1})));
  start(false);
  gfx_sprites_loading_listener = [] { listener_calls++; };
  load(10);
  EXPECT_EQ(listener_calls, 1);
  load_sprites("graphics/pak/w", 11, 0, 0, 0, {}, 0);
  EXPECT_EQ(listener_calls, 3);
  // Removes the listener so that loads in later tests do not call it.
  gfx_sprites_loading_listener = nullptr;
}

// 73 lies in the ten that starts at 70, while 80 is the first number of the next ten.
TEST(SpriteFamilies, InThisBase) {
  EXPECT_TRUE(in_this_base(73, 70));
  EXPECT_FALSE(in_this_base(80, 70));
  EXPECT_TRUE(not_in_this_base(80, 70));
}

// A solid pixel is fully opaque black, so an alpha of 254 already fails. An alpha pixel has 127 in
// all four channels.
TEST(SpritePixels, SolidAndAlphaPixels) {
  SDLSurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_BGRA32));
  auto* pixels = static_cast<Uint32*>(image->pixels);
  pixels[0] = SDL_MapRGBA(image->format, 0, 0, 0, 255);
  pixels[1] = SDL_MapRGBA(image->format, 127, 127, 127, 127);
  pixels[2] = SDL_MapRGBA(image->format, 0, 0, 0, 254);
  // Position (1, 1) in a picture 3 wide is index 1 + 1 * 3 = 4. Width and height differ, so mixing
  // them up would give index 3, which is still zero and not solid.
  pixels[3 + 1] = SDL_MapRGBA(image->format, 0, 0, 0, 255);
  EXPECT_TRUE(check_solid_pixel(image.get(), 0, 0));
  EXPECT_FALSE(check_solid_pixel(image.get(), 1, 0));
  EXPECT_FALSE(check_solid_pixel(image.get(), 2, 0)) << "not opaque";
  EXPECT_TRUE(check_solid_pixel(image.get(), 1, 1)) << "rows are x + y * width";
  EXPECT_TRUE(check_alpha_pixel(image.get(), 1, 0));
  EXPECT_FALSE(check_alpha_pixel(image.get(), 0, 0));
}

// Rows whose offset passes 2^31 bytes: three rows a gibibyte apart in a
// reservation the kernel backs only where it is touched, so the last row
// lies beyond the reach of an int offset.
TEST(SpritePixels, RowsPastTwoGibibytesAreAddressedInSixtyFourBits) {
  constexpr int pitch = 1 << 30;
  constexpr int w = 4;
  constexpr int h = 3;
  // The cast comes before the multiplication, so the product is formed in 64 bits: 2 x 2^30 =
  // 2^31, one more than an int can hold. The last row needs only its 16 bytes of pixels, not a
  // full pitch.
  const std::size_t size = static_cast<std::size_t>(pitch) * (h - 1) + w * 4;
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  // The surface only borrows the mapping; SDL does not free memory passed in this way.
  SDLSurfacePtr image(SDL_CreateRGBSurfaceWithFormatFrom(memory, w, h, 32, pitch, SDL_PIXELFORMAT_BGRA32));
  ASSERT_NE(image, nullptr) << SDL_GetError();
  auto last_row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(memory) + static_cast<std::size_t>(pitch) * (h - 1));
  const SDL_PixelFormat* f = image->format;
  // A dithered shadow dot, the transparent gap, the next dot, then white.
  Uint32 row[w] = {SDL_MapRGBA(f, 0, 0, 0, 255), SDL_MapRGBA(f, 0, 0, 0, 0), SDL_MapRGBA(f, 0, 0, 0, 255),
                   SDL_MapRGBA(f, 255, 255, 255, 255)};
  std::copy(row, row + w, last_row);
  // Checks the addressing of the last row before soften_shadows relies on it: pixel 2 is a dot and
  // pixel 1 is the gap.
  EXPECT_TRUE(check_solid_pixel(image.get(), 2, h - 1));
  EXPECT_FALSE(check_solid_pixel(image.get(), 1, h - 1));
  soften_shadows(image.get());
  std::vector<int> alphas;
  for (int x = 0; x < w; x++) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(last_row[x], f, &r, &g, &b, &a);
    alphas.push_back(r == 0 && g == 0 && b == 0 ? a : -1);
  }
  // The first dot and its gap are softened because a dot follows at 2. That second dot is followed
  // by white and stays opaque, and the white pixel itself gives -1.
  EXPECT_EQ(alphas, (std::vector<int>{127, 127, 255, -1})) << "the last row is softened where it lies";
  // The surface has to go before the mapping it points into is released.
  image.reset();
  munmap(memory, size);
}

TEST(SpriteTables, OutOfTableSequencesAreRefused) {
  harness::LogCapture log;
  // 0 and 1000 are the nearest refused numbers on either side; -1 and 5000 lie further out.
  // Loading, freeing and setting from an ini line must each turn them down.
  for (int seq_no : {-1, 0, 1000, 5000}) {
    load_sprites("x", seq_no, 0, 0, 0, {}, 0);
    free_seq(seq_no);
    seq_set_ini(seq_no, "LOAD_SEQUENCE x 5");
  }
  // Entry 0 can be looked at directly because it exists in the table, although 0 is refused as a
  // sequence number.
  EXPECT_EQ(seq[0].ini, nullptr);
}

}  // namespace
