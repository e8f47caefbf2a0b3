// The window's check hooks and its PNG files, without a display.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/window/check_hooks.h"
#include "engine/window/png_writer.h"

namespace {

struct EnvCase {
    const char* name;
    const char* value;
    bool accepted;
};

// The environment belongs to the whole process, and a failed ASSERT leaves the test body early.
// Clearing the variables in TearDown keeps them from reaching the next test.
class CheckHooksEnv : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* v : {"RW_SCREENSHOT", "RW_SCREENSHOT_FRAME", "RW_FRAME_DT", "RW_WINDOW_EVENTS"}) unsetenv(v);
    }
};

TEST_F(CheckHooksEnv, ReadsOrRefusesEachVariable) {
    const EnvCase cases[] = {
        {"RW_FRAME_DT", "0.02", true},          {"RW_FRAME_DT", "0", false},
        {"RW_FRAME_DT", "-1", false},           {"RW_FRAME_DT", "0.02s", false},
        {"RW_FRAME_DT", "nan", false},          {"RW_SCREENSHOT_FRAME", "12", true},
        {"RW_SCREENSHOT_FRAME", "0", false},    {"RW_WINDOW_EVENTS", "3:down:Up,9:up:Left Shift", true},
        {"RW_WINDOW_EVENTS", "3:click:0.5:0.5", true}, {"RW_WINDOW_EVENTS", "3:down:NoSuchKey", false},
        {"RW_WINDOW_EVENTS", "x:click:0.5:0.5", false},
    };
    for (const EnvCase& c : cases) {
        setenv(c.name, c.value, 1);
        rw::CheckHooks hooks;
        // readEnvironment returns an error text, so an empty string means the value was accepted.
        EXPECT_EQ(hooks.readEnvironment().empty(), c.accepted) << c.name << "=" << c.value;
        // The next case may set another variable, and a refused value left behind would make that
        // case fail too.
        unsetenv(c.name);
    }
}

TEST_F(CheckHooksEnv, FixedStepReplacesRealTimeAndScreenshotFrameIsKept) {
    rw::CheckHooks real;
    ASSERT_EQ(real.readEnvironment(), "");
    EXPECT_DOUBLE_EQ(real.frameStep(0.05), 0.05);
    EXPECT_FALSE(real.screenshotDue(60));

    setenv("RW_FRAME_DT", "0.02", 1);
    setenv("RW_SCREENSHOT", "/tmp/x.png", 1);
    setenv("RW_SCREENSHOT_FRAME", "7", 1);
    rw::CheckHooks fixed;
    ASSERT_EQ(fixed.readEnvironment(), "");
    EXPECT_DOUBLE_EQ(fixed.frameStep(0.05), 0.02);
    // Checked with a real step both longer and shorter than 0.02, so the fixed step is neither a
    // minimum nor a maximum.
    EXPECT_DOUBLE_EQ(fixed.frameStep(0.001), 0.02);
    EXPECT_FALSE(fixed.screenshotDue(6));
    EXPECT_TRUE(fixed.screenshotDue(7));
}

// A screenshot-sized image of a few flat areas: read back the same, and
// compressed (a stored-block file of it would be about 2.7 MB).
TEST(PngWriter, RoundTripsAndCompresses) {
    const int w = 1280, h = 720;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = x < w / 2 ? 20 : 200;
            p[1] = y < h / 3 ? 30 : 120;
            // A checkerboard of 64-pixel squares: x 64, y 0 gives 1 and so 255, while x 64, y 64
            // gives 2 and so 0.
            p[2] = uint8_t((x / 64 + y / 64) % 2 ? 255 : 0);
        }
    std::string path = (std::filesystem::temp_directory_path() / "rw_png_writer_test.png").string();
    ASSERT_EQ(rw::writePng(path, w, h, rgb), "");
    // The raw pixels take 1280 x 720 x 3 = 2,764,800 bytes, so the limit asks for about 27 to 1.
    EXPECT_LT(std::filesystem::file_size(path), 100u * 1024u);

    png_image image;
    // libpng's simplified reader needs a zeroed struct with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    // Must be set before PNG_IMAGE_SIZE and the final read, which both depend on it; three bytes
    // per pixel match the layout of rgb.
    image.format = PNG_FORMAT_RGB;
    ASSERT_EQ(int(image.width), w);
    ASSERT_EQ(int(image.height), h);
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr)) << image.message;
    EXPECT_EQ(back, rgb);
    std::filesystem::remove(path);

    // Ten bytes cannot fill a 1280 x 720 image, so the writer must return an error text.
    EXPECT_NE(rw::writePng(path, w, h, std::vector<uint8_t>(10)), "");
    EXPECT_NE(rw::writePng("/nonexistent-dir/x.png", w, h, rgb), "");
}

}  // namespace
