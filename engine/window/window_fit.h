#pragma once
// The size the window opens at: the player's resolution, unless it does not
// fit the screen it opens on (an 800x600 desktop and the default 1280x720),
// then the largest size of the same shape that does, so no part of the game
// is off screen. Kept apart from SDL so the rule can be tested.

namespace rw {

struct WindowSize {
    int w = 0, h = 0;
};

// `wanted`: the player's resolution; `usable`: the part of the display a
// window may take (without the desktop's panels). A size that fits is kept
// (a screen of exactly that size, as under a bare X server); one that does
// not is shrunk to fit below a title bar `frame` pixels high too. Shrunk
// sizes are even and at least 320x180; an unknown display (0) changes nothing.
WindowSize fitWindow(WindowSize wanted, WindowSize usable, int frame = 0);

}  // namespace rw
