/*
 * Runs the track editor as a state machine over mode_: the menu entry, the editing panels, the
 * list of tracks, a drive and a replay. Edits go to the shared session, and draw compares that
 * track's fingerprint with built_ to decide when rebuild must lay the scene again. rebuild also
 * refreshes layout_, from which the panels take their findings and beforeDraw its camera position.
 * A drive needs the player's progress kept beforehand and restored on the way out, and followDrive
 * learns how the drive is going by looking at the scene each frame.
 */
#include "editor/track_editor.h"

#include <cmath>
#include <cstdio>

#include "engine/camera_view.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/translations.h"
#include "engine/widgets/text.h"
#include "playertracks/track_session.h"
#include "progress/progress_keys.h"
#include "replays/replay_file.h"
#include "replays/run_recorder.h"
#include "trackkit/track_file.h"

namespace editor {

namespace {

using rw::fill;
using rw::marked;
using rw::translate;
using trackkit::ArgValue;
using trackkit::figure;

// The theme level is joined on because a change of look must also rebuild the view, even when the
// pieces stay the same.
std::string fingerprintOf(const trackkit::Track& t) {
    return trackkit::piecesFingerprint(t) + "/" + std::to_string(t.themeLevel);
}

// The track's first chord of piece `p`, or nullptr.
const trackkit::Chord* firstChord(const trackkit::Layout& lay, int p) {
    // Chords of kind "air" are skipped, so a piece made up solely of them gives nullptr and
    // callers need a fallback.
    for (const trackkit::Chord& c : lay.chords)
        if (c.piece == p && c.kind != "air") return &c;
    return nullptr;
}

// Degrees measured from +z towards +x, the yaw the camera takes: a chord from (0, 0, 0) to (10, 0,
// 0) gives atan2(10, 0), which is 90.
double headingOf(const trackkit::Chord& c) { return std::atan2(c.b.x - c.a.x, c.b.z - c.a.z) * 180.0 / M_PI; }

void showCanvas(rw::Engine& engine, bool on) {
    if (rw::SceneObject* c = engine.scene().findPath("/Canvas")) c->setActive(on);
}

}  // namespace

// Arguments are translated before they are put into the translated pattern, so a word passed as an
// argument appears in the player's language too.
std::string shownText(const trackkit::Message& m) {
    std::vector<std::string> args;
    for (const std::string& a : m.args) args.push_back(translate(a));
    const std::string body = fill(translate(m.pattern), args);
    if (m.subject.empty()) return body;
    // "jump: ...", "jump.speed: ...": each name on its own.
    std::string subject;
    // The loop runs while at <= size so that the last name is handled as well. For "jump.speed"
    // the first pass takes "jump" and the dot and moves at to 5; the second finds no separator, so
    // end is 10, and at becomes 11, which stops it.
    for (size_t at = 0; at <= m.subject.size();) {
        const size_t end = std::min(m.subject.find_first_of(".:", at), m.subject.size());
        subject += translate(m.subject.substr(at, end - at));
        if (end < m.subject.size()) subject += m.subject[end];
        at = end + 1;
    }
    return fill(translate("{}: {}"), {subject, body});
}

// Wraps a finished sentence as the one argument of the bare pattern "{}", so status_ can hold it
// like any other message. shownText then looks the whole sentence up for translation.
trackkit::Message TrackEditor::asIs(const std::string& english) { return {"", "{}", {english}}; }

// The session is dereferenced throughout without a check, so the pointer passed in must not be
// null.
TrackEditor::TrackEditor(std::shared_ptr<playertracks::TrackSession> session) : session_(std::move(session)) {}

// Tries the saved track first, then the draft of that name, and starts a new track under the name
// when both report an error. The last piece becomes the selected one, or -1 when the track has
// none.
void TrackEditor::openOn(rw::Engine& engine, const std::string& name) {
    if (!session_->load(engine, name).empty() && !session_->loadDraft(name).empty()) session_->start(name);
    engine.log().write("Track editor opened on " + session_->name());
    focus(Palette);
    mode_ = Mode::Editing;
    selected_ = int(session_->track().pieces.size()) - 1;
    rebuild(engine);
}

void TrackEditor::rebuild(rw::Engine& engine) {
    car_ = engine.prefs().getInt(progress::kMNum);
    // A chosen car whose key in the preferences is not 1 falls back to car 0; car 0 itself needs
    // no key.
    if (car_ > 0 && engine.prefs().getInt(progress::carKey(car_)) != 1) car_ = 0;
    // An empty progressBefore_ means nobody is holding the progress, so it is kept and restored
    // around this one call. testDrive keeps it before calling here, and then it must stay held
    // until the drive ends.
    const bool keep = progressBefore_.empty();
    if (keep) keepProgress(engine);
    std::string err = playertracks::openTrackView(engine, session_->track(), car_, layout_, session_->recorder());
    if (keep) restoreProgress(engine);
    // Recorded even when opening failed; otherwise draw would see a mismatch and try the same
    // failing track again on every frame.
    built_ = fingerprintOf(session_->track());
    // What the last action said (a proof's figures) stays until the next.
    if (!err.empty()) status_ = asIs(err);
    showCanvas(engine, false);
}

// Gives the first finding for the piece, or an empty string, which the panels read as nothing to
// report.
std::string TrackEditor::findingOf(int piece) const {
    for (const trackkit::Finding& f : layout_.findings)
        if (f.piece == piece) return shownText(f.message);
    return {};
}

// Places the camera for the current view, starting from the selected piece's first road chord.
// With no such chord it uses the end of the last chord, and with no chords at all the origin,
// heading 90, which is +x.
void TrackEditor::beforeDraw(rw::Engine& engine) {
    if (mode_ != Mode::Editing) return;
    rw::CameraView* cam = engine.mainCamera();
    if (!cam) return;
    rw::Transform& t = cam->object().transform();
    trackkit::Vec at{0, 0, 0};
    double heading = 90;
    if (const trackkit::Chord* c = firstChord(layout_, selected_)) {
        at = c->a;
        heading = headingOf(*c);
    } else if (!layout_.chords.empty()) {
        at = layout_.chords.back().b;
        heading = headingOf(layout_.chords.back());
    }
    // After a test drive the place where the car stood takes over from the piece, in the
    // car-height view. Choosing another piece clears carView_ and brings the camera back to the
    // selection.
    if (carView_ && !fromAbove_) at = carAt_, heading = carHeading_;
    if (fromAbove_ && wholeTrack_ && !layout_.chords.empty()) {
        // The bounds of the road, fitted into the view with +z up the screen.
        double x0 = 1e18, x1 = -1e18, z0 = 1e18, z1 = -1e18, y = -1e18;
        // The limits start at huge opposite values so that the first point replaces them all. Both
        // ends of each chord count, and y ends as the highest point, so the camera height is
        // measured from the top of the road.
        for (const trackkit::Chord& c : layout_.chords)
            for (const trackkit::Vec& p : {c.a, c.b}) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
                y = std::max(y, p.y);
            }
        const double tanHalf = std::tan(double(cam->fov) / 2 * M_PI / 180.0);
        // The height that fits the longer need, depth or width, for a 16:9 view, with margins.
        // With a field of view of 60, a track 100 deep and 400 wide needs about 126 and 312, so
        // the result is about 352 with the 40 added.
        const double height = std::max((z1 - z0) / (2 * tanHalf) * 1.45, (x1 - x0) / (2 * tanHalf * 16.0 / 9.0) * 1.6) + 40;
        // The camera is moved towards -z by 12% of the depth, which lifts the track on the screen.
        // Small tracks are still seen from at least 60 above their highest point.
        t.setPosition({float((x0 + x1) / 2), float(y + std::max(height, 60.0)), float((z0 + z1) / 2 - (z1 - z0) * 0.12)});
        t.setRotation(rw::Quat::euler({90.0f, 0, 0}));
        return;
    }
    const double h = heading * M_PI / 180.0;
    if (fromAbove_) {
        // Straight down, the piece's heading up the screen.
        const double fx = std::sin(h), fz = std::cos(h);
        // The pan is turned with the view: panZ_ runs along the heading and panX_ to its right. At
        // heading 90, fx is 1 and fz is 0, so panZ_ moves the camera along +x and panX_ along -z.
        const double px = at.x + fx * panZ_ + fz * panX_, pz = at.z + fz * panZ_ - fx * panX_;
        t.setPosition({float(px), float(at.y + zoom_), float(pz)});
        t.setRotation(rw::Quat::euler({90.0f, float(heading), 0}));
    } else {
        // At the car's height, a few metres back, looking along the road.
        t.setPosition({float(at.x - std::sin(h) * 9), float(at.y + 2.6), float(at.z - std::cos(h) * 9)});
        // A positive pitch looks down, as the 90 of the views from above does, so 6 tips the view
        // slightly towards the road.
        t.setRotation(rw::Quat::euler({6.0f, float(heading), 0}));
    }
}

void TrackEditor::draw(rw::Engine& engine, rw::ScreenUi& ui) {
    switch (mode_) {
        case Mode::Closed:
            if (engine.sceneName() == "GUI") drawMenuEntry(engine, ui);
            return;
        case Mode::Editing:
            // Panels and keys change just the session; this comparison picks the change up on the
            // next frame, before any panel reads layout_.
            if (built_ != fingerprintOf(session_->track())) rebuild(engine);
            drawEditor(engine, ui);
            return;
        case Mode::Tracks: drawTracks(engine, ui); return;
        case Mode::Driving:
        case Mode::TrackDrive:
            followDrive(engine);
            // followDrive may have ended the drive and changed mode_, so the mode is tested again
            // before the drive panel is drawn.
            if (mode_ == Mode::Driving || mode_ == Mode::TrackDrive) drawDriving(engine, ui);
            return;
        case Mode::Watching: drawWatching(engine, ui); return;
    }
}

void TrackEditor::drawMenuEntry(rw::Engine& engine, rw::ScreenUi& ui) {
    // The menu keeps the keyboard and the pad: these open by their own keys.
    ui.panel(fill(translate("Your tracks ({}/{}, {}/{})"), {"E", ui.padLabel("y"), "T", ui.padLabel("x")}), 0.005f,
             0.905f, 0.155f, 0.09f);
    const bool edit = ui.button(translate("Track editor")) || ui.pressed("E") || ui.pressed("pad:Y");
    ui.sameLine();
    const bool tracks = ui.button(translate("My tracks")) || ui.pressed("T") || ui.pressed("pad:X");
    ui.endPanel();
    if (edit) {
        // A track already open in the session is taken up again with its edits; a new one is
        // started only when there is none.
        if (!session_->open()) session_->start("my-track");
        engine.log().write("Track editor opened on " + session_->name());
        focus(Palette);
        mode_ = Mode::Editing;
        selected_ = int(session_->track().pieces.size()) - 1;
        rebuild(engine);
    } else if (tracks) {
        openTracks(engine);
    }
}

void TrackEditor::focus(int panel) {
    // Wraps in both directions. The remainder of a negative number is negative in C++, so going
    // back from panel 0 gives -1, and adding PanelCount before the second remainder turns that
    // into the last panel.
    panel_ = (panel % PanelCount + PanelCount) % PanelCount;
    focusPending_ = true;
}

// Must be called just before the panel is begun, since the request applies to the next one. The
// pending flag is cleared by the panel that matches, so focus is asked for once and the player can
// then move it freely.
void TrackEditor::takeFocus(rw::ScreenUi& ui, int panel) {
    if (!focusPending_ || panel_ != panel) return;
    ui.focusNextPanel();
    focusPending_ = false;
}

void TrackEditor::drawEditor(rw::Engine& engine, rw::ScreenUi& ui) {
    draggedThisFrame_ = false;
    drawPalette(engine, ui);
    drawPieces(ui);
    drawParameters(ui);
    drawBar(engine, ui);
    // A frame in which no parameter changed ends the drag, so the next change is treated as a new
    // one. This has to come after drawParameters, which sets the flag.
    if (!draggedThisFrame_) dragging_.clear();
    keys(engine, ui);
    float dx = 0, dy = 0;
    if (fromAbove_ && ui.sceneDrag(dx, dy)) {
        // Scaled by the camera's height, so that a drag moves the ground by a similar amount on
        // the screen at any zoom.
        panX_ -= dx * zoom_ * 1.2f;
        panZ_ += dy * zoom_ * 0.7f;
    }
    // Each turn of the wheel multiplies the height, for example from 100 to 85 going in or 118
    // going out, held between 20 and 2000.
    if (const float w = ui.sceneWheel(); w != 0) zoom_ = std::clamp(zoom_ * (w > 0 ? 0.85f : 1.18f), 20.0f, 2000.0f);
}

void TrackEditor::drawPalette(rw::Engine& engine, rw::ScreenUi& ui) {
    takeFocus(ui, Palette);
    ui.panel(translate("Pieces"), 0.0f, 0.0f, 0.12f, 0.84f);
    ui.text(translate("Add after the selected piece:"));
    for (const trackkit::PieceRule& s : trackkit::pieceRules()) {
        if (s.levelOnly) continue;
        if (ui.selectable(translate(s.type), false)) {
            // With nothing selected, at -1, the piece goes to the front; with piece 2 selected it
            // goes in at 3. The new piece becomes the selection, so repeated clicks build the
            // track forward in order.
            const size_t at = selected_ < 0 ? 0 : size_t(selected_ + 1);
            session_->insert(at, trackkit::defaultPiece(s.type));
            engine.log().write("Track editor: added " + s.type + " as piece " + std::to_string(at));
            selected_ = int(at);
            carView_ = false;
        }
    }
    ui.endPanel();
}

void TrackEditor::drawPieces(rw::ScreenUi& ui) {
    takeFocus(ui, Pieces);
    ui.panel(translate("Track"), 0.86f, 0.0f, 0.14f, 0.84f);
    const auto& pieces = session_->track().pieces;
    ui.text(fill(translate(session_->proven() ? marked("{} (proven)") : marked("{} (draft)")), {session_->name()}));
    for (size_t k = 0; k < pieces.size(); ++k) {
        const std::string finding = findingOf(int(k));
        if (ui.selectable(std::to_string(k) + " " + translate(pieces[k].type) + (finding.empty() ? "" : " !"),
                          int(k) == selected_, !finding.empty())) {
            selected_ = int(k);
            carView_ = false;
        }
    }
    ui.endPanel();
}

void TrackEditor::drawParameters(rw::ScreenUi& ui) {
    takeFocus(ui, Parameters);
    ui.panel(translate("Piece"), 0.12f, 0.5f, 0.3f, 0.34f);
    const auto& pieces = session_->track().pieces;
    // Covers an index past the end as well as no selection, since undo and redo can shorten the
    // track without touching selected_.
    if (selected_ < 0 || size_t(selected_) >= pieces.size()) {
        ui.text(translate("Pick a piece from the palette on the left."));
        ui.endPanel();
        return;
    }
    // A working copy: the sliders change this one, and the session receives it only after a value
    // has passed its check.
    trackkit::Piece piece = pieces[size_t(selected_)];
    const trackkit::PieceRule* rule = trackkit::pieceRule(piece.type);
    ui.text(std::to_string(selected_) + ": " + translate(piece.type) + " - " + (rule ? translate(rule->about) : ""));
    if (const std::string f = findingOf(selected_); !f.empty()) ui.text(f, true);
    bool changed = false;
    std::string which;
    // A piece type without a rule yields an empty list, so the panel shows no controls but the
    // piece can still be removed.
    for (const trackkit::ParamRule& p : rule ? rule->params : std::vector<trackkit::ParamRule>{}) {
        const ArgValue* have = piece.find(p.name);
        ArgValue v = have ? *have : ArgValue{};
        using K = ArgValue::Kind;
        v.kind = p.kind;
        bool hit = false;
        switch (p.kind) {
            case K::Number: {
                // The starting value is the piece's own, else the rule's default, else the middle
                // of the range: limits of 10 and 30 with no default start at 20.
                float f = float(have ? v.number : p.value.empty() ? (p.lo + p.hi) / 2 : p.value[0]);
                // An unset optional number shows a checkbox in place of a slider. Ticking it
                // stores the starting value, and from the next frame the piece has the parameter
                // and gets its slider.
                if (!have && p.optional) {
                    bool on = false;
                    if (ui.checkbox(fill(translate("set {}"), {translate(p.name)}), on)) v.number = f, hit = true;
                    break;
                }
                // A slider's value to the tenth, as a person would type it.
                if (ui.slider(translate(p.name), f, float(p.lo), float(p.hi)))
                    v.number = std::round(double(f) * 10) / 10, hit = true;
                break;
            }
            case K::Pair: {
                float a = float(v.pair[0]), b = float(v.pair[1]);
                if (ui.slider(fill(translate("{} from"), {translate(p.name)}), a, float(p.lo), float(p.hi))) hit = true;
                if (ui.slider(fill(translate("{} to"), {translate(p.name)}), b, float(p.lo), float(p.hi))) hit = true;
                // The upper end is raised to the lower one when they cross, so the pair stays in
                // order: from 12.34 and to 8 become 12.3 and 12.3.
                v.pair = {std::round(double(a) * 10) / 10, std::round(double(std::max(a, b)) * 10) / 10};
                break;
            }
            case K::Flag: hit = ui.checkbox(translate(p.name), v.flag); break;
            case K::Flags: {
                bool l = v.flags[0], r = v.flags[1];
                hit = ui.checkbox(translate("rail left"), l);
                ui.sameLine();
                // The checkbox call stands before "|| hit" on purpose: the other way round, a
                // change on the left would skip drawing the right one for that frame.
                hit = ui.checkbox(translate("rail right"), r) || hit;
                v.flags = {l, r};
                break;
            }
            case K::Points:
                for (size_t i = 0; i < v.points.size(); ++i) {
                    float d = float(v.points[i][0]), x = float(v.points[i][1]);
                    // The slider along the road ends at the piece's own length, or at 100 when the
                    // piece does not state one.
                    const float len = float(piece.find("length") ? piece.find("length")->number : 100);
                    if (ui.slider(fill(translate("along {}"), {std::to_string(i)}), d, 0, len)) hit = true;
                    if (ui.slider(fill(translate("right {}"), {std::to_string(i)}), x, -6, 6)) hit = true;
                    v.points[i] = {std::round(double(d) * 10) / 10, std::round(double(x) * 10) / 10};
                }
                break;
            // These kinds have no control in this panel, so hit stays false and their values are
            // left as they are.
            case K::Text:
            case K::Piece: break;
        }
        // A value the kit's rule refuses is dropped here, and the track keeps its previous one.
        if (hit && trackkit::checkValue(p, v).empty()) {
            piece.set(p.name, v);
            changed = true;
            which = std::to_string(selected_) + "/" + p.name;
        }
    }
    if (changed) {
        // The key names piece and parameter, such as "3/length". The first change under a key goes
        // through replace, and changes on the following frames under the same key go through
        // amend.
        if (which == dragging_) session_->amend(size_t(selected_), piece);
        else session_->replace(size_t(selected_), piece);
        dragging_ = which;
        draggedThisFrame_ = true;
    }
    if (ui.button(translate("Remove piece"))) {
        session_->remove(size_t(selected_));
        // Removing the last of five pieces moves the selection from 4 to 3; removing the only
        // piece leaves it at -1.
        selected_ = std::min(selected_, int(session_->track().pieces.size()) - 1);
    }
    ui.endPanel();
}

void TrackEditor::drawBar(rw::Engine& engine, rw::ScreenUi& ui) {
    takeFocus(ui, Bar);
    ui.panel(translate("Editor"), 0.0f, 0.84f, 1.0f, 0.16f);
    if (ui.button(translate("Undo"))) session_->undo();
    ui.sameLine();
    if (ui.button(translate("Redo"))) session_->redo();
    ui.sameLine();
    if (ui.button(translate(!fromAbove_   ? marked("View: car height")
                            : wholeTrack_ ? marked("View: whole track")
                                          : marked("View: from above"))))
        nextView();
    ui.sameLine();
    const int theme = session_->track().themeLevel;
    if (ui.button(fill(translate("Theme: level {} >"), {std::to_string(theme)}))) {
        // The look of the next level, read from its description.
        const int next = (theme + 1) % progress::kLevelCount;
        char file[32];
        std::snprintf(file, sizeof file, "/levels/level_%02d.json", next);
        trackkit::TrackFile tf;
        std::FILE* f = std::fopen((engine.options().assetsDir + file).c_str(), "rb");
        std::string text;
        if (f) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
            std::fclose(f);
        }
        // The theme changes only if the description was read without error; otherwise the track
        // keeps the look it has.
        if (trackkit::readTrack(text, tf, true).empty()) session_->setTheme(next, tf.track.theme);
    }
    ui.sameLine();
    // A drive asks only that the layout is finished, while a proof below asks for layout_.ok().
    if (ui.button(translate("Test drive"), layout_.finished)) testDrive(engine);
    ui.sameLine();
    if (ui.button(translate("Prove it"), layout_.ok())) {
        playertracks::RunFigures r;
        std::string err = session_->prove(engine, car_, r);
        // The order matters: an error means there are no figures to judge, a clean run is proven,
        // and a run that finished without being clean is told apart from one that never reached
        // the end.
        if (!err.empty()) status_ = asIs(err);
        else if (r.clean())
            status_ = {"",
                       marked("Proven: the autopilot finished in {} s over {} m. Save to keep it."),
                       {figure("%.2f", r.time), figure("%.0f", r.distance)}};
        else if (r.finished) status_ = {"", marked("Not proven: the autopilot's run needed a continue."), {}};
        else status_ = {"", marked("Not proven: the autopilot failed after {} s."), {figure("%.1f", r.time)}};
        // A fingerprint holds at least the slash, so it cannot equal an empty string. Clearing
        // built_ therefore makes the next editing frame lay the view again after the proof,
        // although the track has not changed.
        built_.clear();
    }
    ui.sameLine();
    if (ui.button(translate("Save"))) {
        if (std::string err = session_->save(); !err.empty()) status_ = asIs(err);
        else if (session_->proven()) status_ = {"", marked("Saved, proven: it is on your tracks page."), {}};
        else status_ = {"", marked("Saved as a draft: prove it to play it."), {}};
    }
    ui.sameLine();
    if (ui.button(translate("My tracks"))) openTracks(engine);
    ui.sameLine();
    if (ui.button(translate("Close"))) close(engine);
    if (layout_.ok())
        ui.text(fill(translate("The kit's checks pass: {} m of road, about {} s."),
                     {figure("%.0f", layout_.length), figure("%.0f", layout_.estimate)}));
    // At most three findings are listed, to fit the bar. A negative piece number belongs to no
    // single piece, so its message is shown without a number.
    for (size_t i = 0; i < layout_.findings.size() && i < 3; ++i) {
        const trackkit::Finding& f = layout_.findings[i];
        ui.text(f.piece >= 0 ? fill(translate("piece {}: {}"), {std::to_string(f.piece), shownText(f.message)})
                             : shownText(f.message),
                true);
    }
    if (!status_.empty()) ui.text(shownText(status_));
    ui.endPanel();
}

void TrackEditor::keys(rw::Engine& engine, rw::ScreenUi& ui) {
    const int count = int(session_->track().pieces.size());
    if ((ui.ctrlHeld() && ui.pressed("Z")) || ui.pressed("pad:Y")) session_->undo();
    if (ui.ctrlHeld() && ui.pressed("Y")) session_->redo();
    if (ui.pressed("Up") && selected_ > 0) --selected_, carView_ = false;
    if (ui.pressed("Down") && selected_ + 1 < count) ++selected_, carView_ = false;
    if (ui.pressed("Delete") && selected_ >= 0 && selected_ < count) {
        session_->remove(size_t(selected_));
        // count was taken before the removal, so the last valid index is now count - 2: of five
        // pieces four remain, and the last is 3.
        selected_ = std::min(selected_, count - 2);
    }
    if (ui.pressed("V") || ui.pressed("pad:X")) nextView();
    if (ui.pressed("F5") && layout_.finished) testDrive(engine);
    if (ui.pressed("PageDown") || ui.pressed("pad:RB")) focus(panel_ + 1);
    if (ui.pressed("PageUp") || ui.pressed("pad:LB")) focus(panel_ - 1);
    if (ui.pressed("Escape") || ui.pressed("pad:B") || ui.pressed("pad:Back")) close(engine);
}

void TrackEditor::nextView() {
    // From above on the piece, the whole track, the car's height.
    if (fromAbove_ && !wholeTrack_) wholeTrack_ = true;
    else if (fromAbove_) fromAbove_ = false, wholeTrack_ = false;
    else fromAbove_ = true;
}

// Progress is kept before rebuild, so that rebuild leaves it held for the whole drive. If the
// mission does not start, the progress and the hidden canvas are put back and mode_ is still
// Editing.
void TrackEditor::testDrive(rw::Engine& engine) {
    keepProgress(engine);
    rebuild(engine);
    // followDrive lays the track again from driving_ when the scene restarts.
    driving_ = session_->track();
    drivingName_ = session_->name();
    showCanvas(engine, true);
    if (std::string err = playertracks::startMission(engine); !err.empty()) {
        restoreProgress(engine);
        status_ = asIs(err);
        showCanvas(engine, false);
        return;
    }
    mode_ = Mode::Driving;
}

// Reads the car's position first, because rebuild at the end opens the view anew. Without a
// running vehicle the selection and the view stay as they were.
void TrackEditor::backToEditing(rw::Engine& engine) {
    // The piece under the car, and the view from its height there.
    if (rw::VehicleController* car = engine.physics().firstRunningVehicle()) {
        const rw::Vec3 p = car->object().transform().position();
        double best = 1e18;
        for (const trackkit::Chord& c : layout_.chords) {
            if (c.kind == "air") continue;
            const double mx = (c.a.x + c.b.x) / 2 - p.x, mz = (c.a.z + c.b.z) / 2 - p.z, my = (c.a.y + c.b.y) / 2 - p.y;
            // The squared distance to the chord's middle is enough for comparing: offsets of 3 and
            // 4 give 25. Height is included, so where the road crosses over itself the level the
            // car is on wins.
            const double d = mx * mx + mz * mz + my * my;
            if (d < best) {
                best = d;
                selected_ = c.piece;
                carHeading_ = headingOf(c);
            }
        }
        // The camera adds 2.6 to this height, so it ends up 1.8 above the car object's own
        // position.
        carAt_ = {p.x, p.y - 0.8, p.z};
        carView_ = true;
        fromAbove_ = false;
    }
    // Restored before rebuild, which reads the chosen car from the preferences.
    restoreProgress(engine);
    focus(panel_);
    mode_ = Mode::Editing;
    rebuild(engine);
}

void TrackEditor::close(rw::Engine& engine) {
    engine.log().write("Track editor closed");
    mode_ = Mode::Closed;
    if (replays::RunRecorder* r = session_->recorder()) r->setTrackBest("");
    engine.loadSceneNow("GUI");
}

void TrackEditor::drawDriving(rw::Engine& engine, rw::ScreenUi& ui) {
    // Between the controls button and the run's timer, clear of both and of the coins.
    ui.panel(translate("Drive"), 0.16f, 0.0f, 0.22f, 0.07f);
    const bool back = ui.button(
        translate(mode_ == Mode::Driving ? marked("Back to editing (F6)") : marked("Back to my tracks (F6)")));
    ui.endPanel();
    // The pad's buttons drive the car here: a pad player comes back through the pause panel's home.
    if (back || ui.pressed("F6")) {
        // Going back to editing needs the car still in the scene to find its piece, so no other
        // scene is loaded first. A drive from the tracks page has nothing to look up and returns
        // to the menu scene before leaving.
        if (mode_ == Mode::Driving) {
            backToEditing(engine);
        } else {
            engine.loadSceneNow("GUI");
            leaveDrive(engine);
        }
    }
}

// Called on each frame of a drive. It checks in turn whether the game scene has been left, whether
// the track is gone from it, and whether the completion panel is showing.
void TrackEditor::followDrive(rw::Engine& engine) {
    rw::Scene& scene = engine.scene();
    if (engine.sceneName() != "GamePlay") {
        // The completion panel's Next or Home, or the pause panel's menu.
        leaveDrive(engine);
        return;
    }
    if (!scene.findPath("/PlayerTrack")) {
        // The scene's own restart after a fail or a finish: lay the track again.
        std::string err = playertracks::openTrackDrive(engine, driving_, car_, session_->recorder());
        if (!err.empty()) {
            status_ = asIs(err);
            engine.loadSceneNow("GUI");
            leaveDrive(engine);
        }
        // The completion panel is left for a later frame, once the track is back in the scene.
        return;
    }
    rw::SceneObject* done = scene.findPath("/Canvas/CompletePanel");
    if (!done || !done->activeInHierarchy()) return;
    // A player's track is not a level: no next level, no coins to double.
    auto label = [&](const char* path, const std::string& text) {
        // A missing object or text is passed over. The labels are written on each frame the panel
        // is active, so repeating them must do no harm.
        if (rw::SceneObject* o = scene.findPath(path))
            if (rw::Text* t = o->component<rw::Text>()) t->text = text;
    };
    // The scene's texts stay English: the window translates them as it draws.
    label("/Canvas/CompletePanel/Title", marked("Track complete"));
    label("/Canvas/CompletePanel/NextButton/Label",
          mode_ == Mode::Driving ? marked("Back to editing") : marked("My tracks"));
    label("/Canvas/CompletePanel/ReplayButton/Label", marked("Drive again"));
    if (rw::SceneObject* video = scene.findPath("/Canvas/CompletePanel/VideoButton")) video->setActive(false);
}

// Ends a drive whose scene is already gone or given up. A test drive returns to the editor with
// its former selection, and a drive from the tracks page returns to that page.
void TrackEditor::leaveDrive(rw::Engine& engine) {
    if (replays::RunRecorder* r = session_->recorder()) r->setTrackBest("");
    restoreProgress(engine);
    if (mode_ == Mode::Driving) {
        focus(panel_);
        mode_ = Mode::Editing;
        rebuild(engine);
    } else {
        openTracks(engine);
    }
}

void TrackEditor::watchRun(rw::Engine& engine, const std::string& bytes) {
    replays::Replay r;
    // A replay that does not decode is refused before anything is opened, so the present page
    // simply stays and shows the reason.
    if (std::string e = replays::decode(bytes, r); !e.empty()) {
        status_ = {"", marked("That replay cannot be played: {}"), {e}};
        return;
    }
    watching_ = std::make_unique<playertracks::TrackReplayWatch>(engine);
    // A failed begin goes back through openTracks, unlike a failed decode, because a watch has
    // already been made on the engine.
    if (std::string e = watching_->begin(r); !e.empty()) {
        watching_.reset();
        status_ = {"", marked("That replay cannot be played: {}"), {e}};
        openTracks(engine);
        return;
    }
    // Reset for each replay; a count left from the one before would close this one too early.
    watchOverFrames_ = 0;
    status_ = {};
    mode_ = Mode::Watching;
}

void TrackEditor::drawWatching(rw::Engine& engine, rw::ScreenUi& ui) {
    ui.panel(translate("Replay"), 0.16f, 0.0f, 0.22f, 0.07f);
    const bool back = ui.button(translate("Back to my tracks (F6)"));
    ui.endPanel();
    // Over: a moment to see the finish, then back to the page.
    if (watching_->done()) ++watchOverFrames_;
    if (back || ui.pressed("F6") || ui.pressed("pad:B") || ui.pressed("pad:Back") || watchOverFrames_ > 180)
        stopWatching(engine);
}

void TrackEditor::stopWatching(rw::Engine& engine) {
    // The divergence text comes from the watch, so it must be read into status_ before the reset
    // below destroys it.
    if (watching_ && !watching_->divergence().empty())
        status_ = {"", marked("The replay parted from its run: {}"), {watching_->divergence()}};
    watching_.reset();
    openTracks(engine);
}

}  // namespace editor
