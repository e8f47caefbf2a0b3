/*
 * Draws a screen's panels and controls with ImGui and answers its questions about keys, gamepad
 * buttons and the mouse, one object per drawn frame. The constructor samples the gamepads and the
 * destructor keeps that sample as the previous one, so a button press is the difference between
 * two objects' lifetimes. Controls go between panel() and endPanel(), which must be called in
 * pairs. Panel rectangles and mouse drags are fractions of the window's size, so callers never
 * deal in pixels.
 */
#include "engine/window/screen_ui.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <utility>

#include "engine/pad_labels.h"
#include "engine/window/input_names.h"

namespace rw {

namespace {

constexpr float kFontPixels = 64;       // the size the window loads its font at
constexpr float kTextPixelsAt720 = 15;

// Keys by the SDL scancode the window's ImGui backend indexes them by.
int keyOf(const std::string& name) {
    static const std::pair<const char*, int> kKeys[] = {
        {"Z", SDL_SCANCODE_Z},           {"Y", SDL_SCANCODE_Y},
        {"Delete", SDL_SCANCODE_DELETE}, {"Tab", SDL_SCANCODE_TAB},
        {"F5", SDL_SCANCODE_F5},         {"F6", SDL_SCANCODE_F6},
        {"Escape", SDL_SCANCODE_ESCAPE}, {"Up", SDL_SCANCODE_UP},
        {"Down", SDL_SCANCODE_DOWN},     {"V", SDL_SCANCODE_V},
        {"T", SDL_SCANCODE_T},           {"E", SDL_SCANCODE_E},
        {"PageUp", SDL_SCANCODE_PAGEUP}, {"PageDown", SDL_SCANCODE_PAGEDOWN}};
    for (const auto& [n, k] : kKeys)
        if (name == n) return k;
    // A name outside the table gives -1, which pressed() answers with false.
    return -1;
}

// Gamepad buttons by the controller database's place names.
int padOf(const std::string& name) {
    static const std::pair<const char*, int> kPads[] = {{"pad:A", SDL_CONTROLLER_BUTTON_A},
                                                        {"pad:B", SDL_CONTROLLER_BUTTON_B},
                                                        {"pad:X", SDL_CONTROLLER_BUTTON_X},
                                                        {"pad:Y", SDL_CONTROLLER_BUTTON_Y},
                                                        {"pad:Back", SDL_CONTROLLER_BUTTON_BACK},
                                                        {"pad:LB", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
                                                        {"pad:RB", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}};
    for (const auto& [n, k] : kPads)
        if (name == n) return k;
    // Here -1 sends pressed() on to the keyboard table.
    return -1;
}

// The buttons held on any pad the window opened, this frame and the last
// drawn one (a press is down now and up then).
using PadButtons = std::array<bool, SDL_CONTROLLER_BUTTON_MAX>;
PadButtons gHeldBefore{};

// Merges all pads into one set: a button already held on one pad hides a new press of it on
// another.
PadButtons heldNow() {
    PadButtons held{};
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        // Null for a controller that is plugged in but was not opened; it is skipped.
        if (!pad) continue;
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            held[size_t(b)] = held[size_t(b)] || SDL_GameControllerGetButton(pad, SDL_GameControllerButton(b));
    }
    return held;
}

PadButtons gHeldNow{};

}  // namespace

ImGuiScreenUi::ImGuiScreenUi(float width, float height, bool navigable)
    : width_(width), height_(height), navigable_(navigable) {
    gHeldNow = heldNow();
}

// From here on a button still held is no longer a new press. A second object made in the same
// frame would therefore miss the first one's presses.
ImGuiScreenUi::~ImGuiScreenUi() { gHeldBefore = gHeldNow; }

std::string ImGuiScreenUi::padLabel(const std::string& input) { return padInputLabel(input, pluggedPadStyle()); }

// The title is also the ImGui window's identity, so panels shown together need different ones. It
// is drawn as the first line of text, since the title bar is off.
void ImGuiScreenUi::panel(const std::string& title, float x, float y, float w, float h) {
    ImGui::SetNextWindowPos(ImVec2(x * width_, y * height_), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(w * width_, h * height_), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.85f);
    const bool focus = focusNext_ && navigable_;
    if (focus) ImGui::SetNextWindowFocus();
    // The request is used up by the next panel even when the screen is not navigable.
    focusNext_ = false;
    ImGui::Begin(title.c_str(), nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar |
                     ImGuiWindowFlags_NoFocusOnAppearing | (navigable_ ? 0 : ImGuiWindowFlags_NoNav));
    // The window's font is loaded large; a screen's text is small beside the scene.
    ImGui::SetWindowFontScale(kTextPixelsAt720 / kFontPixels * std::max(height_ / 720.0f, 0.75f));
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.55f);
    // The focus ring shows at once where the keys and the pad are, as if
    // the player had moved it there.
    if (focus) {
        // Picks a first control for the focus at once, rather than after the first arrow or D-pad
        // press.
        ImGui::NavInitWindow(ImGui::GetCurrentWindow(), true);
        GImGui->NavDisableHighlight = false;
    }
    ImGui::TextDisabled("%s", title.c_str());
}

// Undoes panel()'s item width before closing the window it was pushed in.
void ImGuiScreenUi::endPanel() {
    ImGui::PopItemWidth();
    ImGui::End();
}

// The line is passed as an argument to "%s", so a percent sign in it prints as it is.
void ImGuiScreenUi::text(const std::string& line, bool warning) {
    if (warning) ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.35f, 1.0f), "%s", line.c_str());
    else ImGui::TextWrapped("%s", line.c_str());
}

bool ImGuiScreenUi::button(const std::string& label, bool enabled) {
    ImGui::BeginDisabled(!enabled);
    const bool hit = ImGui::Button(label.c_str());
    ImGui::EndDisabled();
    return hit && enabled;
}

bool ImGuiScreenUi::selectable(const std::string& label, bool selected, bool warning) {
    if (warning) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.35f, 1.0f));
    const bool hit = ImGui::Selectable(label.c_str(), selected);
    if (warning) ImGui::PopStyleColor();
    return hit;
}

bool ImGuiScreenUi::slider(const std::string& label, float& value, float lo, float hi) {
    return ImGui::SliderFloat(label.c_str(), &value, lo, hi, "%.1f");
}

bool ImGuiScreenUi::checkbox(const std::string& label, bool& value) { return ImGui::Checkbox(label.c_str(), &value); }

void ImGuiScreenUi::sameLine() { ImGui::SameLine(); }

void ImGuiScreenUi::separator() { ImGui::Separator(); }

bool ImGuiScreenUi::pressed(const std::string& input) {
    ImGuiIO& io = ImGui::GetIO();
    // Gamepad names are settled first, so the text input and focus tests below apply to keys
    // alone.
    if (const int pad = padOf(input); pad >= 0) return gHeldNow[size_t(pad)] && !gHeldBefore[size_t(pad)];
    const int k = keyOf(input);
    // Typing into a control does not also command the screen.
    if (k < 0 || io.WantTextInput) return false;
    // The arrows move the focus through a focused panel's controls.
    if ((input == "Up" || input == "Down") && io.NavActive && navigable_) return false;
    // Without key repeat: holding the key counts once.
    return ImGui::IsKeyPressed(k, false);
}

bool ImGuiScreenUi::ctrlHeld() { return ImGui::GetIO().KeyCtrl; }

// Gives the drag as a share of the window: 64 pixels across a 1280 wide window make dx 0.05. When
// the mouse belongs to a panel or the button is up, dx and dy are left untouched.
bool ImGuiScreenUi::sceneDrag(float& dx, float& dy) {
    ImGuiIO& io = ImGui::GetIO();
    if (io.WantCaptureMouse || !ImGui::IsMouseDown(ImGuiMouseButton_Left)) return false;
    dx = io.MouseDelta.x / width_;
    dy = io.MouseDelta.y / height_;
    return dx != 0 || dy != 0;
}

float ImGuiScreenUi::sceneWheel() {
    ImGuiIO& io = ImGui::GetIO();
    // A wheel turned over a panel scrolls that panel and not the scene.
    return io.WantCaptureMouse ? 0.0f : io.MouseWheel;
}

}  // namespace rw
