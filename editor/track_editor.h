#pragma once
// The track editor in the window, opened from the menu: the player's track
// laid into the driving scene and seen from above or from the car's
// height, a palette of the kit's pieces, the selected piece's parameters on
// sliders, undo and redo, the look of a level to borrow, the kit's live
// checks shown on the piece that breaks them (its road drawn red and its
// row marked), a finish the player places, a test drive and back to the
// piece where the car was, "prove it" and save. Its second page is the
// player's tracks: the proven ones, each with its proof's time and best
// time, driven against its best run's ghost.
//
// Keys: on the menu E opens the editor and T the tracks page (the gamepad:
// Y and X). In the editor the focus is in one panel at a time (the palette
// first): arrows, Tab and the d-pad move through its controls, Space,
// Return and A press them, PageDown / PageUp (RB / LB) go to the next or
// previous panel. Ctrl+Z / Ctrl+Y undo and redo (Y undoes), Up/Down pick a
// piece when no panel has the focus, Delete removes it, V (X) switches the
// view, F5 test-drives, F6 comes back from a drive (the pause panel's home
// too), Escape (B, Back) closes. The pointer drags the view from above and
// its wheel zooms.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/window/game_screen.h"
#include "playertracks/track_drive.h"
#include "trackkit/track_kit.h"

namespace playertracks {
class TrackSession;
}

namespace editor {

// A message as the player reads it: its pattern, subject and arguments
// each in the player's language.
std::string shownText(const trackkit::Message& m);

class TrackEditor : public rw::GameScreen {
public:
    explicit TrackEditor(std::shared_ptr<playertracks::TrackSession> session);

    bool isOpen() const override { return mode_ == Mode::Editing || mode_ == Mode::Tracks; }
    // What the screen is doing, for tests.
    enum class Mode { Closed, Editing, Driving, Tracks, TrackDrive, Watching };
    Mode mode() const { return mode_; }
    int selected() const { return selected_; }
    // What the last action said, in English.
    std::string status() const { return status_.text(); }
    void beforeDraw(rw::Engine& engine) override;
    void draw(rw::Engine& engine, rw::ScreenUi& ui) override;

    // For the window's checks (RW_EDITOR): open straight in the editor on
    // track `name` (a new one when it is not stored).
    void openOn(rw::Engine& engine, const std::string& name);

private:

    void drawMenuEntry(rw::Engine& engine, rw::ScreenUi& ui);
    void drawEditor(rw::Engine& engine, rw::ScreenUi& ui);
    void drawPalette(rw::Engine& engine, rw::ScreenUi& ui);
    void drawPieces(rw::ScreenUi& ui);
    void drawParameters(rw::ScreenUi& ui);
    void drawBar(rw::Engine& engine, rw::ScreenUi& ui);
    void drawTracks(rw::Engine& engine, rw::ScreenUi& ui);
    void drawDriving(rw::Engine& engine, rw::ScreenUi& ui);
    void drawWatching(rw::Engine& engine, rw::ScreenUi& ui);
    // A drive of a player's track follows the driving scene: the scene's
    // own restart loads it bare (the track is laid again), its Next and
    // Home load the menu (the drive is over), and the completion panel
    // offers what a player's track has.
    void followDrive(rw::Engine& engine);
    void leaveDrive(rw::Engine& engine);
    void watchRun(rw::Engine& engine, const std::string& bytes);
    void stopWatching(rw::Engine& engine);
    void keys(rw::Engine& engine, rw::ScreenUi& ui);

    void rebuild(rw::Engine& engine);
    void testDrive(rw::Engine& engine);
    void nextView();
    void backToEditing(rw::Engine& engine);
    void driveStored(rw::Engine& engine, const std::string& name);
    void close(rw::Engine& engine);
    void openTracks(rw::Engine& engine);
    std::string findingOf(int piece) const;
    // The panel that has the keyboard's and the gamepad's focus (palette,
    // track, piece, bar), handed to the window before the panel is drawn.
    enum Panel { Palette, Pieces, Parameters, Bar, PanelCount };
    void focus(int panel);
    void takeFocus(rw::ScreenUi& ui, int panel);
    int panel_ = Palette;
    bool focusPending_ = true;
    // A message with no pattern of its own (a file's or a replay's error).
    static trackkit::Message asIs(const std::string& english);

    std::shared_ptr<playertracks::TrackSession> session_;
    Mode mode_ = Mode::Closed;
    int selected_ = -1;
    bool fromAbove_ = true;
    bool wholeTrack_ = false;  // from above, the whole track in view
    float zoom_ = 260;       // metres above the road, seen from above
    float panX_ = 0, panZ_ = 0;
    std::string built_;      // the pieces and theme the scene was laid from
    trackkit::Layout layout_;
    trackkit::Message status_;
    std::string dragging_;   // the parameter a slider is changing
    bool draggedThisFrame_ = false;
    int car_ = 0;
    // Where the car was when a test drive came back, seen from its height.
    bool carView_ = false;
    trackkit::Vec carAt_;
    double carHeading_ = 0;
    // The tracks page: each stored track as checked when the page opened.
    struct Entry {
        std::string name, error;
        trackkit::Finding refusal;  // the kit's, when the kit refuses it (piece -2: not the kit)
        bool proven = false;
        double proofTime = 0, bestTime = -1;
    };
    std::vector<Entry> entries_;
    // The track being driven (the edited one on a test drive, a stored one
    // from the tracks page) and the replay being watched.
    trackkit::Track driving_;
    std::string drivingName_;
    std::unique_ptr<playertracks::TrackReplayWatch> watching_;
    int watchOverFrames_ = 0;
    // The stored progress a drive of a player's track may change (the
    // finish's coins and level), put back when the drive is left.
    std::vector<std::pair<std::string, int32_t>> progressBefore_;
    void keepProgress(rw::Engine& engine);
    void restoreProgress(rw::Engine& engine);
};

}  // namespace editor
