#pragma once
// The window's ScreenUi on ImGui (engine/window/game_screen.h).

#include "engine/window/game_screen.h"

namespace rw {

// One frame's controls. `navigable`: the screen is open, and the keyboard
// and the gamepad move through its panels; a closed screen's panels (an
// offer to open) take no focus, so the keys stay the menu's.
class ImGuiScreenUi : public ScreenUi {
public:
    ImGuiScreenUi(float width, float height, bool navigable);
    ~ImGuiScreenUi() override;
    void panel(const std::string& title, float x, float y, float w, float h) override;
    void endPanel() override;
    void text(const std::string& line, bool warning) override;
    bool button(const std::string& label, bool enabled) override;
    bool selectable(const std::string& label, bool selected, bool warning) override;
    bool slider(const std::string& label, float& value, float lo, float hi) override;
    bool checkbox(const std::string& label, bool& value) override;
    void sameLine() override;
    void separator() override;
    bool pressed(const std::string& input) override;
    bool ctrlHeld() override;
    bool sceneDrag(float& dx, float& dy) override;
    float sceneWheel() override;
    void focusNextPanel() override { focusNext_ = true; }
    std::string padLabel(const std::string& input) override;

private:
    float width_, height_;
    bool navigable_;
    bool focusNext_ = false;
};

}  // namespace rw
