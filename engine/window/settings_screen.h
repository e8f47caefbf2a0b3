#pragma once
// The player's settings screen, drawn with ImGui over the game when a
// scene's settings button asks for it (Engine::requestSettingsScreen):
// the display (resolution, fullscreen, vsync, quality), the three volumes,
// every action's keys and gamepad inputs (pick a slot, then press what
// should do it; Esc cancels, Delete empties the slot; keys shown as the
// keyboard's layout labels them, pad inputs with the pad's own labels), rumble, the ghost,
// pausing on focus loss, and a reset of progress behind a confirmation.
// Changes apply at once; the file is saved when the screen closes.

#include <optional>
#include <string>
#include <vector>

#include "engine/action_map.h"
#include "engine/pad_labels.h"

namespace rw {

class Engine;

class SettingsScreen {
public:
    bool isOpen() const { return open_; }
    void open() { open_ = true; }
    // Saves the settings and closes.
    void close(Engine& engine);

    // Waiting for an input to bind, and on which device.
    bool capturing() const { return capture_.has_value(); }
    bool capturingPad() const { return capture_ && capture_->device == InputDevice::Pad; }
    // The input pressed while capturing ("" empties the slot); ends the capture.
    void captured(Engine& engine, const std::string& input);
    void cancelCapture() { capture_.reset(); }
    // Which pad's labels the bindings show (the one the player holds).
    void setPadStyle(PadStyle style) { padStyle_ = style; }

    // What the window must apply after a draw.
    struct Changes {
        bool display = false;  // resolution, fullscreen or vsync
    };
    // Draws the screen inside an ImGui frame of this size in points.
    // `resolutions` are "WxH" choices for the resolution list.
    Changes draw(Engine& engine, float width, float height, const std::vector<std::string>& resolutions);

private:
    bool drawDisplayAndPlay(Engine& engine, float column, const std::vector<std::string>& resolutions);
    void drawLanguage(Engine& engine, float column);
    void drawControls(ActionMap& map);

    struct Slot {
        std::string action;
        InputDevice device;
        size_t slot;
    };
    std::optional<Slot> capture_;
    bool open_ = false;
    bool confirmReset_ = false;
    PadStyle padStyle_ = PadStyle::Generic;
};

}  // namespace rw
