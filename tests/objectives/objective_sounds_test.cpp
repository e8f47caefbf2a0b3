// A run's outcome as a player hears it, rendered through the loopback
// device on the course: a fail zone or spikes silence the world (the
// engine note is gone once the cue is over) while the fail cue is heard; the finish plays its
// fanfare and the tally a chime for every five coins it counts.

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/sound_mixer.h"
#include "objectives/parking.h"
#include "tests/support/objectives_course.h"
#include "tests/support/sound_measure.h"

namespace {

HarnessOptions heard() {
    HarnessOptions o;
    o.loopbackAudio = true;
    return o;
}

std::vector<float> listen(Course& c, int frames) {
    c.engine().audio().takeRendered();
    c.h.step(frames, Course::kFrame);
    return c.engine().audio().takeRendered();
}

bool playing(Course& c, const std::string& clip, rw::SoundBus bus) {
    for (const rw::VoiceState& v : c.engine().audio().voices())
        if (v.clip == clip && v.bus == bus) return true;
    return false;
}

}  // namespace

TEST(ObjectiveSounds, AFailSilencesTheWorldAndItsCueIsHeard) {
    struct Case {
        const char* what;
        float from;  // where the car starts, driving at 12 m/s
        std::vector<const char*> cues;
    };
    const Case cases[] = {{"fail zone", 90, {"fail_sting"}}, {"spikes", 50, {"spike_blast", "fail_sting"}}};
    for (const Case& k : cases) {
        Course c({}, heard());
        c.object("/Finish").setActive(false);
        c.place(k.from, 12);
        c.controller().setInput(0.3f, 0, 0, false);
        c.h.step(20, Course::kFrame);
        ASSERT_GT(rms(listen(c, 10)), 0.02) << k.what << ": the engine is heard while driving";
        ASSERT_TRUE(c.driveUntil([&] { return c.shown("/Canvas/FailText"); }, 3)) << k.what;
        for (const char* cue : k.cues) EXPECT_TRUE(playing(c, cue, rw::SoundBus::Interface)) << k.what << " " << cue;
        EXPECT_GT(rms(listen(c, 12)), 0.02) << k.what << ": the cue is heard";
        for (const rw::VoiceState& v : c.engine().audio().voices()) {
            if (v.bus == rw::SoundBus::World) {
                EXPECT_EQ(v.gain, 0) << k.what << " " << v.clip;
            }
        }
        c.advance(1.5);  // the cues are over
        EXPECT_LT(rms(listen(c, 30)), 1e-4) << k.what << ": the world stays silent";
    }
}

TEST(ObjectiveSounds, TheFinishPlaysItsFanfareAndTheTallyAChimePerFiveCoins) {
    Course c({}, heard());
    Parking& p = *c.object("/Finish").component<Parking>();
    const int expected = p.timeScore / 5 + p.stuntsScore / 5 + p.bonusScore / 5;
    c.place(110, 12);
    ASSERT_TRUE(c.driveUntil([&] { return c.body().isKinematic(); }, 5));
    EXPECT_TRUE(playing(c, "finish_fanfare", rw::SoundBus::Interface));
    EXPECT_GT(rms(listen(c, 20)), 0.02) << "the fanfare is heard";

    std::set<uint64_t> chimes;
    std::set<float> pitches;
    for (int f = 0; f < 60 * 14 && !c.shown("/Canvas/CompletePanel"); ++f) {
        c.h.step(1, Course::kFrame);
        for (const rw::VoiceState& v : c.engine().audio().voices())
            if (v.clip == "coin_chime") {
                chimes.insert(v.serial);
                pitches.insert(v.pitch);
            }
    }
    EXPECT_EQ(int(chimes.size()), expected);
    EXPECT_EQ(pitches.size(), 3u) << "each phase of the tally its own pitch";
}
