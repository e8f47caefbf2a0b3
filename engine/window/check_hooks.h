#pragma once
// The window's hooks for checks without a person at the screen, read from
// the environment once at start:
//   RW_SCREENSHOT=/path.png [RW_SCREENSHOT_FRAME=N]  a PNG of frame N
//       (default 60), then quit;
//   RW_WINDOW_EVENTS="F:click:X:Y,F:down:KEY,F:up:KEY"  input fed at frame F;
//       and a gamepad's: "F:paddown:BUTTON", "F:padup:BUTTON" (the
//       controller database's names: a, b, start, dpup...) and
//       "F:padaxis:AXIS:V" (leftx, lefty, righttrigger...; -1 to 1, a
//       trigger 0 to 1), through a virtual pad plugged in at the start;
//   RW_FRAME_DT=S  every frame advances the game by S seconds, whatever
//       real time it took, so events and screenshots land on the same game
//       moment every run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace rw {

class CheckHooks {
public:
    // Reads the variables; "" or what is wrong with them.
    std::string readEnvironment();

    // Pushes the scripted events due by `frame` into SDL's queue.
    void pushDue(uint64_t frame, SDL_Window* window);
    // The game step for a frame that took `realSeconds` (already clamped).
    double frameStep(double realSeconds) const { return fixedStep_ ? *fixedStep_ : realSeconds; }
    // Whether the frame just drawn (counting from 1) is the one to capture.
    bool screenshotDue(uint64_t framesDrawn) const { return !shotPath_.empty() && framesDrawn == shotFrame_; }
    const std::string& screenshotPath() const { return shotPath_; }

    struct Event {
        uint64_t frame = 0;
        enum Kind { Click, KeyDown, KeyUp, PadDown, PadUp, PadAxis } kind = Click;
        float x = 0, y = 0;  // a click's place; a pad axis's value in x
        int key = 0;  // an SDL scancode, or a pad's button or axis
    };

private:
    std::string shotPath_;
    uint64_t shotFrame_ = 60;
    std::optional<double> fixedStep_;
    std::vector<Event> events_;
    size_t next_ = 0;
    void* pad_ = nullptr;  // the virtual pad (SDL_Joystick), once plugged in
    bool padTried_ = false;
};

// Reads the back buffer of the current GL context and writes it as a PNG.
// Returns "" or what went wrong.
std::string saveScreenshot(const std::string& path, int width, int height);

}  // namespace rw
