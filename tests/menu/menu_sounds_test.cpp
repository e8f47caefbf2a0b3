// The menu as a player hears it: its music loop plays from the start and
// ends with the scene, and every tap of a button is heard.

#include <gtest/gtest.h>

#include "engine/audio/sound_mixer.h"
#include "tests/support/game_harness.h"
#include "tests/support/sound_measure.h"

namespace {

int count(GameHarness& h, const std::string& clip, rw::SoundBus bus) {
    int n = 0;
    for (const rw::VoiceState& v : h.engine().audio().voices()) n += v.clip == clip && v.bus == bus;
    return n;
}

}  // namespace

TEST(MenuSounds, MusicPlaysInTheMenuAndEndsWithItAndTapsAreHeard) {
    HarnessOptions o;
    o.loopbackAudio = true;
    GameHarness h(o);
    h.load("GUI");
    h.step(30);
    EXPECT_EQ(count(h, "menu_music", rw::SoundBus::Music), 1);
    h.engine().audio().takeRendered();
    h.step(30);
    EXPECT_GT(rms(h.engine().audio().takeRendered()), 0.02) << "the music is heard";

    ASSERT_TRUE(h.press("/Canvas/MainPanel/PlayerModeButton"));
    EXPECT_EQ(count(h, "tap", rw::SoundBus::Interface), 1);
    h.step(10);
    EXPECT_EQ(count(h, "tap", rw::SoundBus::Interface), 0) << "a tap is short";
    // A muted menu keeps its taps: the listener volume is the world's.
    h.engine().setListenerVolume(0);
    ASSERT_TRUE(h.press("/Canvas/LevelPanal/Level0"));
    h.engine().audio().takeRendered();
    h.step(2);
    EXPECT_GT(rms(h.engine().audio().takeRendered()), 0.005) << "the tap, without the music";
    h.step(10);
    h.engine().audio().takeRendered();
    h.step(10);
    EXPECT_LT(rms(h.engine().audio().takeRendered()), 1e-4) << "muted music";

    h.load("GamePlay");
    h.step(1);
    EXPECT_EQ(count(h, "menu_music", rw::SoundBus::Music), 0) << "the driving scene has no menu music";
}
