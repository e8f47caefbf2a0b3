// The beam's hum as a player hears it: it starts with the beam's flash,
// holds while the beam is on, stops with it, and ends with its object.

#include <gtest/gtest.h>

#include "engine/audio/sound_mixer.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/game_harness.h"
#include "tests/support/sound_measure.h"

namespace {

// A beacon 6 m ahead of the listener: off until 1.9 s, the hum from the
// flash, full width 2.3 to 5.4 s, then off.
constexpr const char* kBeacon = R"({"objects": [
  {"name": "Beacon", "position": [0, 0, 6], "components": [
     {"class": "Beam", "startDelay": 2, "pauseDelay": 2, "beamDuration": 3},
     {"class": "SoundEmitter"}],
   "children": [{"name": "Beam"}]}]})";

bool humming(GameHarness& h) {
    for (const rw::VoiceState& v : h.engine().audio().voices())
        if (v.clip == "beam_hum") return true;
    return false;
}

}  // namespace

TEST(BeamSound, TheHumFollowsTheBeamsCycle) {
    HarnessOptions o;
    o.loopbackAudio = true;
    GameHarness h(o);
    ASSERT_EQ(h.loadJson(kBeacon), "");
    struct Row {
        double until;  // seconds
        bool hum;
    };
    const Row rows[] = {{1.8, false}, {2.2, true}, {5.3, true}, {5.6, false}};
    for (const Row& r : rows) {
        h.engine().audio().takeRendered();
        h.advance(r.until - h.engine().clock().time(), 1.0 / 100);
        EXPECT_EQ(humming(h), r.hum) << r.until << " s";
        h.engine().audio().takeRendered();
        h.step(6, 1.0 / 100);
        const std::vector<float> heard = h.engine().audio().takeRendered();
        if (r.hum) {
            EXPECT_GT(rms(heard), 0.05) << r.until << " s";
            EXPECT_NEAR(fundamentalHz(heard, h.engine().audio().outputRate(), 50, 400), 110, 3) << r.until << " s";
        } else {
            EXPECT_LT(rms(heard), 1e-4) << r.until << " s";
        }
    }
    h.advance(2.0, 1.0 / 100);  // the next flash
    ASSERT_TRUE(humming(h));
    h.path("/Beacon")->transform().setPosition({4, 0, 6});
    h.step(1, 1.0 / 100);
    for (const rw::VoiceState& v : h.engine().audio().voices())
        if (v.clip == "beam_hum") {
            EXPECT_EQ(v.position, (rw::Vec3{4, 0, 6})) << "the hum follows its object";
        }
    h.path("/Beacon")->setActive(false);
    h.step(1);
    EXPECT_FALSE(humming(h)) << "the hum ends with its object";
}
