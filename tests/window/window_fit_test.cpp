// The first window fits the screen it opens on.
#include <gtest/gtest.h>

#include "engine/window/window_fit.h"

namespace {

TEST(WindowFit, AWindowTooBigForTheScreenShrinksToTheLargestOfItsShapeThatFits) {
    struct Case {
        rw::WindowSize wanted, usable, expect;
    } cases[] = {
        {{1280, 720}, {1920, 1080}, {1280, 720}},  // room to spare: as asked
        {{1280, 720}, {1280, 720}, {1280, 720}},   // exactly the screen: kept
        {{1280, 720}, {1279, 720}, {1208, 680}},   // one pixel short: below a title bar, the shape kept
        {{1280, 720}, {800, 600}, {800, 450}},     // an 800x600 desktop
        {{1920, 1080}, {1366, 740}, {1244, 700}},  // height is what runs out
        {{1280, 720}, {200, 100}, {320, 180}},     // never smaller than a usable window
        {{1280, 720}, {0, 0}, {1280, 720}},        // the screen's size unknown
    };
    for (const Case& c : cases) {
        rw::WindowSize got = rw::fitWindow(c.wanted, c.usable, 40);
        EXPECT_EQ(got.w, c.expect.w) << c.wanted.w << "x" << c.wanted.h << " in " << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(got.h, c.expect.h) << c.wanted.w << "x" << c.wanted.h << " in " << c.usable.w << "x" << c.usable.h;
    }
}

}  // namespace
