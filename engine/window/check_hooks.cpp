/*
 * Drives a window run from environment variables: scripted input goes in, and a frame can be saved
 * as a PNG. readEnvironment parses the settings and sorts the events by frame; pushDue then feeds
 * the due ones to SDL, as mouse and key events or through a virtual gamepad. The two share the
 * event list and a cursor into it, so the reading has to come before the first pushDue.
 * saveScreenshot uses none of that state but needs the window's GL context current.
 */
#include "engine/window/check_hooks.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/window/png_writer.h"

namespace rw {

namespace {

// "F:click:X:Y" or "F:down:KEY" / "F:up:KEY", separated by commas.
std::vector<CheckHooks::Event> parseEvents(const char* text, std::string& error) {
    using Event = CheckHooks::Event;
    std::vector<Event> out;
    if (!text) return out;
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, ',')) {
        // Skips the gap left by a doubled comma, so it is not reported as an unreadable event.
        if (item.empty()) continue;
        std::vector<std::string> parts;
        std::stringstream ss(item);
        std::string p;
        while (std::getline(ss, p, ':')) parts.push_back(p);
        Event e;
        char* end = nullptr;
        e.frame = parts.empty() ? 0 : std::strtoull(parts[0].c_str(), &end, 10);
        // The frame number must fill its whole part: "30:down:A" passes with frame 30, while
        // "30x:down:A" stops at the x and is refused.
        bool ok = parts.size() >= 3 && end && *end == 0;
        if (ok && parts[1] == "click" && parts.size() == 4) {
            e.kind = Event::Click;
            e.x = std::strtof(parts[2].c_str(), nullptr);
            e.y = std::strtof(parts[3].c_str(), nullptr);
        } else if (ok && (parts[1] == "down" || parts[1] == "up") && parts.size() == 3) {
            e.kind = parts[1] == "down" ? Event::KeyDown : Event::KeyUp;
            e.key = SDL_GetScancodeFromName(parts[2].c_str());
            ok = e.key != SDL_SCANCODE_UNKNOWN;
        } else if (ok && (parts[1] == "paddown" || parts[1] == "padup") && parts.size() == 3) {
            // Pad forms are "F:paddown:BUTTON", "F:padup:BUTTON" and "F:padaxis:AXIS:VALUE", with
            // SDL's controller names, as in "60:padaxis:leftx:-0.5".
            e.kind = parts[1] == "paddown" ? Event::PadDown : Event::PadUp;
            e.key = SDL_GameControllerGetButtonFromString(parts[2].c_str());
            ok = e.key != SDL_CONTROLLER_BUTTON_INVALID;
        } else if (ok && parts[1] == "padaxis" && parts.size() == 4) {
            e.kind = Event::PadAxis;
            e.key = SDL_GameControllerGetAxisFromString(parts[2].c_str());
            char* vend = nullptr;
            e.x = std::strtof(parts[3].c_str(), &vend);
            // The value must be a number to its last character and lie within -1 to 1; a NaN fails
            // the range test too.
            ok = e.key != SDL_CONTROLLER_AXIS_INVALID && vend && *vend == 0 && e.x >= -1 && e.x <= 1;
        } else {
            ok = false;
        }
        if (!ok) {
            // One unreadable item rejects the whole script, so a run never starts with only part
            // of its events.
            error = "RW_WINDOW_EVENTS: cannot read \"" + item + "\"";
            return {};
        }
        out.push_back(e);
    }
    return out;
}

// A pad event moves the virtual pad's button or axis; SDL turns that into
// the same events a real pad sends.
void pushPad(const CheckHooks::Event& s, SDL_Joystick* pad) {
    if (s.kind == CheckHooks::Event::PadAxis) {
        bool trigger = s.key == SDL_CONTROLLER_AXIS_TRIGGERLEFT || s.key == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // A trigger's 0 to 1 is the whole range of its axis.
        float v = trigger ? std::clamp(s.x, 0.0f, 1.0f) * 2 - 1 : s.x;
        // A trigger at 0 becomes -1 and is sent as -32767, at 0.5 it is sent as 0, and at 1 as
        // 32767. A stick's value is scaled directly, so 0 is its centre.
        SDL_JoystickSetVirtualAxis(pad, s.key, Sint16(std::lround(std::clamp(v * 32767.0f, -32768.0f, 32767.0f))));
    } else {
        SDL_JoystickSetVirtualButton(pad, s.key, s.kind == CheckHooks::Event::PadDown ? 1 : 0);
    }
}

void push(const CheckHooks::Event& s, SDL_Window* window) {
    SDL_Event e{};
    if (s.kind == CheckHooks::Event::Click) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // Click positions are fractions of the window, so a script holds at any size: 0.5 across a
        // window 1280 wide is x 640.
        int x = int(s.x * float(w)), y = int(s.y * float(h));
        // The pointer itself moves too: ImGui reads where it is, not the events.
        SDL_WarpMouseInWindow(window, x, y);
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            // SDL_Event is a union, so it is cleared before each use to keep fields of the
            // previous event out of this one. SDL_PushEvent copies it, which lets one local serve
            // all three events.
            e = SDL_Event{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
        return;
    }
    auto key = SDL_Scancode(s.key);
    e.type = s.kind == CheckHooks::Event::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = s.kind == CheckHooks::Event::KeyDown ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    // The key code follows from the scancode under the current layout, so handlers that read
    // either one see the key.
    e.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&e);
}

}  // namespace

std::string CheckHooks::readEnvironment() {
    if (const char* p = std::getenv("RW_SCREENSHOT")) shotPath_ = p;
    if (const char* f = std::getenv("RW_SCREENSHOT_FRAME")) {
        char* end = nullptr;
        unsigned long long n = std::strtoull(f, &end, 10);
        // Trailing text and 0 are both refused. Returning here also leaves the later variables
        // unread, so the caller gets the first error only.
        if (!end || *end || n == 0) return std::string("RW_SCREENSHOT_FRAME takes a frame number from 1, not ") + f;
        shotFrame_ = n;
    }
    if (const char* d = std::getenv("RW_FRAME_DT")) {
        char* end = nullptr;
        double s = std::strtod(d, &end);
        if (!end || *end || !std::isfinite(s) || s <= 0 || s > 1)
            return std::string("RW_FRAME_DT takes seconds per frame above 0 and at most 1, not ") + d;
        fixedStep_ = s;
    }
    std::string error;
    events_ = parseEvents(std::getenv("RW_WINDOW_EVENTS"), error);
    // pushDue stops at the first event that is not yet due, so the list must be in frame order.
    // The sort is stable to keep events of one frame as written: "5:down:A,5:up:A" stays a press
    // followed by a release.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return error;
}

void CheckHooks::pushDue(uint64_t frame, SDL_Window* window) {
    auto isPad = [](const Event& e) { return e.kind == Event::PadDown || e.kind == Event::PadUp || e.kind == Event::PadAxis; };
    // Tried once, whether or not it succeeds, and only when the script holds a pad event, so other
    // runs gain no extra controller.
    if (!padTried_ && std::any_of(events_.begin(), events_.end(), isPad)) {
        // Plugged in before the first frame, so the game has opened it by
        // the first pad event (SDL_Quit unplugs it).
        padTried_ = true;
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        pad_ = index < 0 ? nullptr : SDL_JoystickOpen(index);
        if (!pad_) std::fprintf(stderr, "RW_WINDOW_EVENTS: no virtual gamepad: %s\n", SDL_GetError());
    }
    // Events from frames already passed are due as well, so a skipped frame number loses none. The
    // cursor moves on before the event is sent, so each goes out once; without a virtual pad, pad
    // events are used up unsent.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        if (!isPad(e)) push(e, window);
        else if (pad_) pushPad(e, static_cast<SDL_Joystick*>(pad_));
    }
}

std::string saveScreenshot(const std::string& path, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    // Rows are packed without padding to fit the buffer. Under GL's default alignment of 4, a
    // width of 3 would take 12 bytes a row instead of 9 and run past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the frame just drawn, so the call belongs before the buffer swap, which leaves the
    // back buffer's contents undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom-up; the file's top-down.
    std::vector<uint8_t> flipped(pixels.size());
    size_t row = size_t(width) * 3;
    // With a height of 720, the file's row 0 comes from GL's row 719 and its row 719 from GL's row
    // 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + size_t(height - 1 - y) * row, row, flipped.data() + size_t(y) * row);
    return writePng(path, width, height, flipped);
}

}  // namespace rw
