/*
 * Feeds a stored Replay back into the engine through the session tap callbacks. begin() has to
 * come first: it matches the input names, restores the start state and loads the scene. From then
 * on the callbacks walk the press, action and input lists with cursors that only move forward.
 * frame_ counts finished frames and point_ counts input points, the same two counts the recorder
 * stamped its entries with. The first mismatch found stays in divergence_, which playHeadless()
 * turns into its verdict.
 */
#include "replays/run_player.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/action_input.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/translations.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "replays/panel_text.h"
#include "replays/run_recorder.h"
#include "replays/run_watch.h"

namespace replays {

RunPlayer::RunPlayer(rw::Engine& engine, RunWatch& watch, Replay replay)
    : engine_(engine), watch_(watch), replay_(std::move(replay)) {}

std::string RunPlayer::trackName() const {
    // Exceptions are off here, so empty or broken track text yields a discarded value that fails
    // is_object(), and the name comes out as "".
    const auto doc = nlohmann::json::parse(replay_.track, nullptr, false);
    return doc.is_object() && doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : "";
}

std::string RunPlayer::begin() {
    inputSlots_.clear();
    const auto& names = rw::VehicleController::kInputNames;
    // Inputs are matched by name, so a replay whose names stand in another order still reaches the
    // right ones: names {a, b} against a car order of {b, a} give slots {1, 0}. An unknown name
    // returns before any engine state has been touched.
    for (const std::string& n : replay_.inputNames) {
        auto it = std::find(names.begin(), names.end(), n);
        if (it == names.end()) return "the replay holds a car input \"" + n + "\" that this game's cars do not take";
        inputSlots_.push_back(size_t(it - names.begin()));
    }
    // Must come before the load, so that the scene starts from the recorded preferences, random
    // state and clock.
    restoreStart(engine_, replay_);
    watch_.reset();
    std::string err = engine_.loadSceneNow(replay_.scene);
    // The setup runs only after a clean load. Without one, a replay that carries track text is
    // refused, because the loaded scene alone lacks the track that was driven.
    if (err.empty() && setup_) err = setup_(engine_, replay_);
    else if (err.empty() && !replay_.track.empty()) err = "a run of a player's track: this player cannot lay the track";
    return err;
}

void RunPlayer::frameStarting(double) {
    if (done()) return;
    playActions();
    // A press is stamped with the number of frames finished when it was made, so one stamped 3 is
    // made before the fourth frame runs. The loop makes several presses with the same stamp in
    // their recorded order.
    while (nextPress_ < replay_.presses.size() && replay_.presses[nextPress_].frame <= frame_) {
        const Press& p = replay_.presses[nextPress_++];
        rw::SceneObject* o = engine_.scene().findPath(p.path);
        rw::Button* b = o ? o->component<rw::Button>() : nullptr;
        // Raised only around this call, so that buttonPressing() lets the replay's own press
        // through.
        ownPress_ = true;
        const bool pressed = b && b->press();
        ownPress_ = false;
        // A tap that finds no button does not stop playback; it is noted only if nothing diverged
        // earlier.
        if (!pressed && divergence_.empty())
            divergence_ = "frame " + std::to_string(frame_) + ": the recorded tap on " + p.path + " found no button to take it";
    }
}

// The recording holds changes only, so the last change of each action is kept in actionsNow_ and
// applied again in every frame until a newer one replaces it.
void RunPlayer::playActions() {
    while (nextAction_ < replay_.actions.size() && replay_.actions[nextAction_].frame <= frame_) {
        const ActionChange& c = replay_.actions[nextAction_++];
        auto now = std::find_if(actionsNow_.begin(), actionsNow_.end(),
                                [&](const ActionChange& a) { return a.action == c.action; });
        if (now == actionsNow_.end()) actionsNow_.push_back(c);
        else *now = c;
    }
    // The player's own keys and pads do not steer a replay.
    rw::ActionInput& input = engine_.input();
    input.release();
    // A press is repeated while the action's last change has it set: a change with it at frame 5
    // and one without it at frame 6 give a press in frame 5 only.
    for (const ActionChange& a : actionsNow_) {
        input.setState(a.action, a.held, a.axis);
        if (a.pressed) input.press(a.action);
    }
}

bool RunPlayer::buttonPressing(rw::Button&) { return ownPress_ || done(); }

void RunPlayer::vehicleInput(rw::VehicleController& car, rw::InputPoint) {
    if (done()) return;
    // Counts every input point while the replay plays, whether or not a sample changes there, as
    // the recorder does; skipping one would shift all later samples.
    const uint64_t k = point_++;
    while (nextInput_ < replay_.inputs.size() && replay_.inputs[nextInput_].point <= k) ++nextInput_;
    if (nextInput_ == 0) return;  // nothing recorded yet: the input as the game left it
    // The cursor stands one past the sample in force. With samples at points 0 and 5, point 3
    // still uses the first, and point 5 moves on to the second.
    const InputSample& s = replay_.inputs[nextInput_ - 1];
    for (size_t i = 0; i < inputSlots_.size() && i < s.values.size(); ++i) car.setInputValue(inputSlots_[i], s.values[i]);
}

void RunPlayer::physicsStepped() {
    if (done() || !inRun_) return;
    // Poses are sampled from step 0 of the run, before the step count rises, in the same order as
    // in the recorder; otherwise index i would name another moment.
    if (runSteps_ % Replay::kPoseEvery == 0) {
        const size_t i = size_t(runSteps_ / Replay::kPoseEvery);
        rw::VehicleController* car = engine_.physics().firstRunningVehicle();
        Pose now;
        if (car) {
            rw::Vec3 p = car->object().transform().position();
            rw::Quat q = car->object().transform().rotation();
            now = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        }
        // A run that goes on past the last recorded pose also counts as parted; the message then
        // gives only the current place.
        if (divergence_.empty() && (i >= replay_.poses.size() || !(replay_.poses[i] == now))) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%.2f s into the run the car is at (%.3f, %.3f, %.3f)",
                          double(runSteps_) * double(rw::GameClock::kPhysicsStep), double(now.x), double(now.y),
                          double(now.z));
            divergence_ = buf;
            if (i < replay_.poses.size()) {
                const Pose& w = replay_.poses[i];
                std::snprintf(buf, sizeof buf, ", recorded at (%.3f, %.3f, %.3f)", double(w.x), double(w.y),
                              double(w.z));
                divergence_ += buf;
            }
        }
    }
    ++runSteps_;
}

void RunPlayer::frameEnded() {
    if (done()) return;
    // Tried once, before frame_ leaves 0. Without a canvas the replay simply goes unlabelled.
    // Levels count from 0, so level 0 is shown as 1.
    if (frame_ == 0 && label_)
        if (rw::SceneObject* canvas = engine_.scene().findPath("/Canvas"))
            if (rw::Text* t = addPanelText(engine_, *canvas, "ReplayLabel", {0.3f, 0.02f, 0}, {0.4f, 0.07f, 0}, 28,
                                           {1.0f, 0.9f, 0.4f}))
                t->text = !replay_.track.empty()
                              ? (replay_.finished ? rw::fill(rw::marked("Replay: track {}, {}"),
                                                             {trackName(), formatRunTime(replay_.runSeconds)})
                                                  : rw::fill(rw::marked("Replay: track {}, a fail"), {trackName()}))
                          : replay_.finished ? rw::fill(rw::marked("Replay: level {}, {}"),
                                                        {std::to_string(replay_.level + 1),
                                                         formatRunTime(replay_.runSeconds)})
                                             : rw::fill(rw::marked("Replay: level {}, a fail"),
                                                        {std::to_string(replay_.level + 1)});
    // Raised before the start check because the recorder does so too: a mission that starts during
    // the very first frame has start frame 1 in both.
    ++frame_;
    RunStatus st = watch_.status(engine_);
    if (!inRun_ && st.started) {
        inRun_ = true;
        runSteps_ = 0;
        if (frame_ != replay_.runStartFrame && divergence_.empty())
            divergence_ = "the mission started in frame " + std::to_string(frame_) + ", recorded in frame " +
                          std::to_string(replay_.runStartFrame);
    }
}

std::string RunPlayer::playHeadless(rw::Engine& engine, RunWatch& watch, Replay replay, std::string& problem,
                                    std::function<std::string(rw::Engine&, const Replay&)> setup) {
    RunPlayer player(engine, watch, std::move(replay));
    player.setSceneSetup(std::move(setup));
    // The player is a local object, so the earlier tap has to be put back on both ways out, or the
    // engine would keep a pointer to a destroyed one.
    rw::SessionTap* before = engine.sessionTap();
    engine.setSessionTap(&player);
    problem = player.begin();
    if (!problem.empty()) {
        engine.setSessionTap(before);
        return "{}";
    }
    std::string loadError;
    // Frame lengths come from the recording and not from the wall clock. A scene that fails to
    // load during a frame ends the loop early.
    while (!player.done() && loadError.empty()) {
        engine.runFrame(player.nextFrameSeconds());
        loadError = engine.takeLoadError();
    }
    engine.setSessionTap(before);
    std::string figures = watch.figures(engine);
    // A load error is reported before a divergence, and a divergence before differing figures,
    // since the earlier ones can cause the later.
    if (!loadError.empty())
        problem = loadError;
    else if (!player.divergence().empty())
        problem = "the replay parted from the recorded run: " + player.divergence();
    else if (figures != player.replay().run)
        problem = "the replay reached other figures than the recorded run: " + player.replay().run;
    return figures;
}

}  // namespace replays
