/*
 * Works out the state of a run from the scene's own objects: the mission dialog, the car's body
 * and the fail texts. status() has to be asked every frame, because it is what notes the start and
 * end times; figures() reports from what it noted.
 */
#include "replays/scene_run_watch.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "gameplay/play_game.h"
#include "objectives/fail_zone.h"
#include "objectives/player_hazard_sensor.h"
#include "progress/progress_keys.h"

namespace replays {

void SceneRunWatch::reset() { *this = SceneRunWatch(); }

RunStatus SceneRunWatch::status(rw::Engine& engine) {
    PlayGame* game = PlayGame::inst.get();
    if (!game) return last_;
    rw::SceneObject* dialog = game->missionDia.get();
    if (!started_) {
        // A dialog not yet opened looks the same as one already closed, so the run starts only
        // after it has been seen open.
        if (dialog && dialog->activeSelf()) dialogSeen_ = true;
        if (dialogSeen_ && dialog && !dialog->activeSelf()) {
            started_ = true;
            startTime_ = engine.clock().time();
        }
    }
    RunStatus s;
    s.started = started_;
    // The first ending is final: once last_ has ended it is no longer updated, whatever the scene
    // shows later.
    if (started_ && !last_.ended()) {
        rw::VehicleController* car = engine.physics().firstRunningVehicle();
        rw::RigidBody* body = car ? car->body() : nullptr;
        s.finished = body && body->isKinematic();
        auto shown = [](const rw::ObjectRef& r) { return r.get() && r.get()->activeSelf(); };
        for (rw::Component* c : engine.scene().instancesOf("FailZone"))
            s.failed = s.failed || shown(static_cast<FailZone*>(c)->FailText);
        for (rw::Component* c : engine.scene().instancesOf("PlayerHazardSensor"))
            s.failed = s.failed || shown(static_cast<PlayerHazardSensor*>(c)->FailText);
        // A finish wins over a fail text shown in the same frame.
        if (s.finished) s.failed = false;
        if (s.ended()) endTime_ = engine.clock().time();
        last_ = s;
    }
    return last_;
}

std::string SceneRunWatch::figures(rw::Engine& engine) {
    // Keys stay in the order they are added. RunPlayer compares this text as a whole, so a
    // renamed, added or reordered key makes earlier recordings mismatch.
    nlohmann::ordered_json j;
    j["ok"] = true;
    j["level"] = engine.prefs().getInt(progress::kLevelNumber);
    PlayGame* game = PlayGame::inst.get();
    j["car"] = game ? game->modelShown() : 0;
    j["started"] = last_.started;
    j["finished"] = last_.finished;
    j["failed"] = last_.failed;
    // A negative endTime_ means the run has not ended, and the time so far is used.
    const double end = endTime_ >= 0 ? endTime_ : engine.clock().time();
    j["time"] = started_ ? end - startTime_ : 0.0;
    if (rw::VehicleController* car = engine.physics().firstRunningVehicle()) {
        rw::Vec3 p = car->object().transform().position();
        j["position"] = {p.x, p.y, p.z};
    }
    return j.dump();
}

}  // namespace replays
