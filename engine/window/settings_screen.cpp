/*
 * Draws the player's settings as a centred window over the dimmed game and edits them in place.
 * While the screen is open, draw() runs every frame: the left column changes display, language,
 * sound and play settings, the right one the controls. Most controls write straight into the
 * config's settings, and close() saves them to the file. Rebinding spans several frames: a click
 * in drawControls() stores the slot in capture_, and a later captured() call binds the input and
 * ends the wait. Changes tells the caller when a display setting was touched.
 */
#include "engine/window/settings_screen.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/player_config.h"
#include "engine/translations.h"

namespace rw {

namespace {

// The UI font is rendered at 64 px; this screen's text is about 20 px at 720 high.
constexpr float kFontPixels = 64;
// Scaled with the window in draw(): at 1080 high the factor is 1.5 and the text 31.5 pixels. Below
// 540 high it stops shrinking at 0.75, about 16 pixels.
constexpr float kTextPixelsAt720 = 21;

// Shows a 0 to 1 value as a percentage, 0.35 as "35 %". The value is written back only on a
// change, so the round trip does not alter it by merely being drawn. ImGui lets a number be typed
// into a slider, past its ends too, hence the clamp: 250 becomes 1.
bool slider(const char* label, float& v) {
    float percent = v * 100;
    bool changed = ImGui::SliderFloat(label, &percent, 0, 100, "%.0f %%");
    if (changed) v = std::clamp(percent / 100, 0.0f, 1.0f);
    return changed;
}

// A bound key by what its key shows in the keyboard's layout (a "Z" where
// a French keyboard has the key a US one calls "W").
std::string keyLabel(const std::string& scancodeName) {
    SDL_Scancode code = SDL_GetScancodeFromName(scancodeName.c_str());
    // A name SDL does not know, the empty one of a free slot included, is shown as stored.
    if (code == SDL_SCANCODE_UNKNOWN) return scancodeName;
    const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(code));
    return name && *name ? name : scancodeName;
}

// A gamepad input as the pad shows it: a button's own name stays as
// printed on it ("Back", "Start", "Options"); an input told in words
// ("D-pad up", "L stick left") is translated.
std::string padLabel(const std::string& input, PadStyle style) {
    std::string label = padInputLabel(input, style);
    // A space in the label is what marks it as words.
    return label.find(' ') == std::string::npos ? label : translate(label);
}

}  // namespace

void SettingsScreen::close(Engine& engine) {
    // A wait for a key or a half-given reset must not be there when the screen opens again.
    capture_.reset();
    confirmReset_ = false;
    open_ = false;
    engine.config().save();
    engine.log().write("Settings screen closed");
}

void SettingsScreen::captured(Engine& engine, const std::string& input) {
    // An input that arrives while no slot waits is ignored.
    if (!capture_) return;
    ActionMap& map = engine.config().settings().controls;
    // An empty input empties the slot instead of binding it.
    if (input.empty()) map.clear(capture_->action, capture_->device, capture_->slot);
    else map.bind(capture_->action, capture_->device, capture_->slot, input);
    // Last, because the calls above still read the slot from it.
    capture_.reset();
}

SettingsScreen::Changes SettingsScreen::draw(Engine& engine, float width, float height,
                                             const std::vector<std::string>& resolutions) {
    Changes changes;
    if (!open_) return changes;
    PlayerConfig& config = engine.config();
    PlayerSettings& s = config.settings();

    // Dim the game behind.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(width, height), IM_COL32(0, 0, 0, 150));
    // The pivot of one half puts the window's centre, not its corner, at the middle of the screen.
    ImGui::SetNextWindowPos(ImVec2(width * 0.5f, height * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // A share of the window with an upper limit: 1280 by 720 gives 1100 by 648, the width held by
    // its limit and the height by its share.
    ImGui::SetNextWindowSize(ImVec2(std::min(width * 0.92f, 1100.0f), std::min(height * 0.9f, 660.0f)), ImGuiCond_Always);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings;
    bool keepOpen = true;
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.1f, 0.11f, 0.15f, 0.98f));
    // ImGui takes the identity from "###settings" alone, so the window stays the same one when its
    // title changes with the language. The cross in the title bar sets keepOpen to false.
    bool shown = ImGui::Begin((translate("Settings") + "###settings").c_str(), &keepOpen, flags);
    ImGui::PopStyleColor();
    if (!shown) {
        // ImGui wants End() after every Begin(), even one that returned false.
        ImGui::End();
        return changes;
    }
    ImGui::SetWindowFontScale(kTextPixelsAt720 / kFontPixels * std::max(height / 720.0f, 0.75f));
    float column = ImGui::GetContentRegionAvail().x * 0.37f;

    // A negative height leaves that much free below the column, here 1.4 rows for the Close button
    // and the file's path. The right column uses the same height.
    ImGui::BeginChild("left", ImVec2(column, -ImGui::GetFrameHeightWithSpacing() * 1.4f));
    changes.display = drawDisplayAndPlay(engine, column, resolutions);
    ImGui::EndChild();

    ImGui::SameLine();
    ImGui::BeginChild("right", ImVec2(0, -ImGui::GetFrameHeightWithSpacing() * 1.4f));
    drawControls(s.controls);
    ImGui::EndChild();

    if (ImGui::Button(translate("Close").c_str(), ImVec2(ImGui::GetContentRegionAvail().x * 0.25f, 0)))
        keepOpen = false;
    ImGui::SameLine();
    const std::string where = config.path().empty() ? translate("(nowhere: no settings file)") : config.path();
    ImGui::TextUnformatted(fill(translate("Saved to {}"), {where}).c_str());
    ImGui::End();
    // Closing waits until the window is complete, and the changes of this last frame are still
    // returned.
    if (!keepOpen) close(engine);
    return changes;
}

// The left column: display, sound and play settings, and the progress reset.
// True when a display setting changed.
bool SettingsScreen::drawDisplayAndPlay(Engine& engine, float column, const std::vector<std::string>& resolutions) {
    PlayerConfig& config = engine.config();
    PlayerSettings& s = config.settings();
    // Covers resolution, fullscreen and vertical sync. Quality is left out, since the scene
    // renderer reads it every frame.
    bool display = false;
    ImGui::TextDisabled(translate("Display").c_str());
    std::string current = config.get("resolution");
    ImGui::SetNextItemWidth(column * 0.55f);
    if (ImGui::BeginCombo(translate("Resolution").c_str(), current.c_str())) {
        for (const std::string& r : resolutions)
            if (ImGui::Selectable(r.c_str(), r == current) && r != current) {
                config.set("resolution", r);
                display = true;
            }
        ImGui::EndCombo();
    }
    // The checkbox is drawn by the very call that reports its change. A short-circuiting "or"
    // would leave it out of the frame in which an earlier setting had changed.
    display |= ImGui::Checkbox(translate("Fullscreen (F11)").c_str(), &s.fullscreen);
    display |= ImGui::Checkbox(translate("Vertical sync").c_str(), &s.vsync);
    // Radio buttons work on an integer, so the setting is turned into 0 or 1 here and written back
    // on a click.
    int quality = s.quality == RenderQuality::High ? 1 : 0;
    ImGui::Text(translate("Quality").c_str());
    ImGui::SameLine();
    if (ImGui::RadioButton(translate("Low").c_str(), &quality, 0)) s.quality = RenderQuality::Low;
    ImGui::SameLine();
    if (ImGui::RadioButton(translate("High").c_str(), &quality, 1)) s.quality = RenderQuality::High;
    drawLanguage(engine, column);

    ImGui::Spacing();
    ImGui::TextDisabled(translate("Sound").c_str());
    ImGui::SetNextItemWidth(column * 0.55f);
    slider(translate("Master volume").c_str(), s.masterVolume);
    ImGui::SetNextItemWidth(column * 0.55f);
    slider(translate("Effects volume").c_str(), s.effectsVolume);
    ImGui::SetNextItemWidth(column * 0.55f);
    slider(translate("Music volume").c_str(), s.musicVolume);

    ImGui::Spacing();
    ImGui::TextDisabled(translate("Play").c_str());
    ImGui::Checkbox(translate("Show the ghost of the best run").c_str(), &s.showGhost);
    ImGui::Checkbox(translate("Gamepad rumble").c_str(), &s.rumble);
    ImGui::Checkbox(translate("Pause when the window loses focus").c_str(), &s.pauseOnFocusLoss);
    if (engine.canResetProgress()) {
        ImGui::Spacing();
        // Erasing takes two clicks: the first only swaps this button for the question, which shows
        // from the next frame.
        if (!confirmReset_) {
            if (ImGui::Button(translate("Reset progress...").c_str())) confirmReset_ = true;
        } else {
            ImGui::TextColored(ImVec4(1, 0.55f, 0.4f, 1), translate("Erase coins, unlocked levels and cars?").c_str());
            if (ImGui::Button(translate("Yes, erase").c_str())) {
                confirmReset_ = false;
                engine.resetProgress();
            }
            ImGui::SameLine();
            if (ImGui::Button(translate("No, keep").c_str())) confirmReset_ = false;
        }
    }
    return display;
}

// The language of the texts: the system's, or one of those shipped, each
// named in itself. A choice shows at once.
void SettingsScreen::drawLanguage(Engine& engine, float column) {
    PlayerSettings& s = engine.config().settings();
    const std::vector<std::string> shipped = shippedLanguages();
    // Names a stored setting for the list. "auto" also tells which language the system's choice
    // comes to among the shipped ones.
    auto name = [&](const std::string& setting) {
        return setting == "auto" ? fill(translate("System ({})"), {languageName(systemLanguage(shipped))})
                                 : languageName(setting);
    };
    ImGui::SetNextItemWidth(column * 0.55f);
    if (ImGui::BeginCombo(translate("Language").c_str(), name(s.language).c_str())) {
        std::vector<std::string> choices{"auto"};
        choices.insert(choices.end(), shipped.begin(), shipped.end());
        for (const std::string& c : choices)
            if (ImGui::Selectable(name(c).c_str(), c == s.language) && c != s.language) {
                // Stored as chosen, so "auto" stays "auto" and is not replaced by the language it
                // stands for today.
                s.language = c;
                engine.log().write("Language: " + useLanguage(c));
            }
        ImGui::EndCombo();
    }
}

// The right column: every action of the game with its two keys and two
// gamepad inputs.
void SettingsScreen::drawControls(ActionMap& map) {
    // The heading doubles as the prompt: it follows capture_ and tells what kind of input the
    // waiting slot takes.
    ImGui::TextDisabled("%s", translate(capture_ ? (capture_->device == InputDevice::Key
                                                        ? marked("Press a key (Esc cancels, Delete empties the slot)")
                                                        : marked("Press a gamepad button or move a stick or trigger "
                                                                 "(Esc cancels)"))
                                                 : marked("Controls: pick a slot, then press the key or button"))
                                      .c_str());
    // Five columns are the action and two slots for each of two devices. They must match
    // kBindingSlots, or the cells below wrap into the wrong columns.
    if (ImGui::BeginTable("controls", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn(translate("Action").c_str(), ImGuiTableColumnFlags_WidthStretch, 1.55f);
        ImGui::TableSetupColumn(translate("Key").c_str(), ImGuiTableColumnFlags_WidthStretch, 0.9f);
        ImGui::TableSetupColumn(translate("Key 2").c_str(), ImGuiTableColumnFlags_WidthStretch, 0.9f);
        ImGui::TableSetupColumn(translate("Gamepad").c_str(), ImGuiTableColumnFlags_WidthStretch, 1.1f);
        ImGui::TableSetupColumn(translate("Gamepad 2").c_str(), ImGuiTableColumnFlags_WidthStretch, 1.1f);
        ImGui::TableHeadersRow();
        for (const ActionDefinition& action : map.actions()) {
            const std::string& a = action.name;
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(translate(action.label).c_str());
            for (InputDevice d : {InputDevice::Key, InputDevice::Pad})
                for (size_t i = 0; i < kBindingSlots; ++i) {
                    ImGui::TableNextColumn();
                    // Fixed before the button is drawn: the click below changes capture_, and the
                    // colour pushed for this cell must be popped by the same answer.
                    bool waiting = capture_ && capture_->action == a && capture_->device == d && capture_->slot == i;
                    const std::string& bound = map.bindings(a, d)[i];
                    std::string shown = d == InputDevice::Key ? keyLabel(bound) : padLabel(bound, padStyle_);
                    // The part after "##" is not shown but makes the button's identity unique, as
                    // in "-##" + action + "k0". Without it, all empty slots would share one.
                    std::string label = (waiting ? std::string("...") : bound.empty() ? std::string("-") : shown) +
                                        "##" + a + (d == InputDevice::Key ? "k" : "p") +
                                        std::to_string(i);
                    if (waiting) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.85f, 0.5f, 0.1f, 1));
                    // A click on another slot while one waits moves the wait there. The width of
                    // -1 stretches the button over its cell.
                    if (ImGui::Button(label.c_str(), ImVec2(-1, 0))) capture_ = Slot{a, d, i};
                    if (waiting) ImGui::PopStyleColor();
                }
        }
        ImGui::EndTable();
    }
    // Replaces the whole map, so every action's keys and gamepad inputs go back together.
    if (ImGui::Button(translate("Default controls").c_str())) map = map.defaults();
}

}  // namespace rw
