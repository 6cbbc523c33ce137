// The live-sprite capacity of test and benchmark programs. Compiled into each
// program itself (not the harness library), so the linker always finds it.
extern const int MAX_LIVE_SPRITES = 300;
