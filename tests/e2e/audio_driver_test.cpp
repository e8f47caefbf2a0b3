// The sound mix through the driver: `audio` names the voices a player would
// hear (headless there is no device, the mix is still kept), and
// --record-audio renders a session into a WAV file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/driver_process.h"

namespace {

using nlohmann::json;

const std::vector<std::string> kToTheStart = {
    "step 1", "press /Canvas/MainPanel/PlayerModeButton", "press /Canvas/LevelPanal/Level0",
    "until scene=GamePlay 10 scene", "step 1", "press /Canvas/CarSelectionPanel/SelectButton",
    "press /Canvas/MissionDialog/StartButton", "step 30"};

// The loudest of the car's engine loops ("engine_carN_on_low" and the
// like: recorded at 1500 rpm for the low ones, 4500 for the high ones) and
// the engine speed its pitch plays.
const json* engineVoice(const json& audio, double* rpm = nullptr) {
    const json* best = nullptr;
    for (const json& v : audio["voices"]) {
        const std::string name = v["name"];
        if (name.rfind("engine_car0_", 0) != 0) continue;
        if (!best || v["gain"].get<double>() > (*best)["gain"].get<double>()) best = &v;
    }
    if (best && rpm) {
        const std::string name = (*best)["name"];
        *rpm = (*best)["pitch"].get<double>() * (name.ends_with("_low") ? 1500 : 4500);
    }
    return best;
}

}  // namespace

TEST(AudioDriver, AudioAnswersTheVoicesOfTheDrive) {
    std::vector<std::string> cmds = kToTheStart;
    cmds.insert(cmds.end(), {"audio", "drive 1 0 0", "advance 1.5", "audio", "press /Canvas/RcPanel/PauseButton",
                             "step 1", "audio", "config set master_volume 0.5", "config set effects_volume 0.25",
                             "step 1", "audio"});
    DriverRun r = runHeadless({}, cmds);
    ASSERT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
    const json& idle = r.answers[8];
    const json& driving = r.answers[11];
    const json& paused = r.answers[14];
    for (const json* a : {&idle, &driving, &paused, static_cast<const json*>(&r.answers[18])}) ASSERT_TRUE((*a)["ok"].get<bool>()) << a->dump();
    EXPECT_EQ(idle["output"], "none");
    EXPECT_EQ(idle["master"], 1);
    double idleRpm = 0, drivingRpm = 0;
    const json* note = engineVoice(idle, &idleRpm);
    ASSERT_NE(note, nullptr) << idle.dump();
    EXPECT_EQ((*note)["bus"], "world");
    EXPECT_EQ((*note)["position"].size(), 3u);
    EXPECT_GT((*note)["heardGain"].get<double>(), 0);
    EXPECT_LE((*note)["heardGain"].get<double>(), (*note)["gain"].get<double>());
    EXPECT_GT((*note)["distance"].get<double>(), 1) << "the chase camera is behind the car";
    const json* revved = engineVoice(driving, &drivingRpm);
    ASSERT_NE(revved, nullptr) << driving.dump();
    EXPECT_GT(drivingRpm, idleRpm * 2) << driving.dump();
    EXPECT_GT((*revved)["position"][0].get<double>(), (*note)["position"][0].get<double>() + 5)
        << "the note moves with the car";
    const json* muted = engineVoice(paused);
    ASSERT_NE(muted, nullptr) << paused.dump();
    EXPECT_EQ((*muted)["gain"], 0);
    EXPECT_EQ((*muted)["heardGain"], 0);
    // The player's volumes reach the mix on the next frame.
    const json& quieter = r.answers[18];
    EXPECT_EQ(quieter["master"], 0.5) << quieter.dump();
    EXPECT_EQ(quieter["effects"], 0.25);
}

TEST(AudioDriver, RecordAudioWritesTheSessionAsAWavFile) {
    TempDir dir;
    const std::string wav = dir.path + "/drive.wav";
    std::vector<std::string> cmds = kToTheStart;
    cmds.insert(cmds.end(), {"drive 1 0 0", "advance 1", "audio"});
    DriverRun r = runHeadless({"--record-audio", wav}, cmds);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.answers.back()["output"], "loopback");
    // The recording is read only after the game has ended, when its file is complete.
    std::ifstream in(wav, std::ios::binary);
    ASSERT_TRUE(in) << "no " << wav;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // The standard PCM header takes 44 bytes. Stopping here on a shorter file also keeps the
    // unsigned subtraction below from wrapping round.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
    // About seven seconds of stereo 16-bit sound (the level's loading bar,
    // then the drive), and not silence.
    const double seconds = double(bytes.size() - 44) / (44100.0 * 4);
    // Five seconds of loading, 30 frames at 60 a second for 0.5, and `advance 1`: 6.5 seconds, so
    // 6 to 7 pass.
    EXPECT_NEAR(seconds, 5 + 0.5 + 1, 0.5);
    double loudest = 0;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        // WAV samples are little-endian: the low byte comes first, and both go through `uint8_t`
        // so that a negative `char` cannot smear its sign over the other byte.
        const int16_t s = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(double(s)) / 32767.0);
    }
    EXPECT_GT(loudest, 0.1);
}

TEST(AudioDriver, TheStuntViewsSlowMotionLowersTheWorldsPitch) {
    std::vector<std::string> cmds = kToTheStart;
    for (int i = 0; i < 60; ++i) cmds.insert(cmds.end(), {"advance 0.5", "engine", "audio"});
    DriverRun r = runHeadless({"--autopilot"}, cmds);
    ASSERT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
    int slow = 0, normal = 0;
    std::vector<double> slowDistance;
    for (size_t i = kToTheStart.size(); i + 2 < r.answers.size(); i += 3) {
        const json& engine = r.answers[i + 1];
        const json& audio = r.answers[i + 2];
        const double scale = engine["timeScale"].get<double>();
        if (scale == 0.3) {
            ++slow;
            EXPECT_EQ(audio["worldPitch"], 0.65) << audio.dump();
            if (const json* note = engineVoice(audio)) slowDistance.push_back((*note)["distance"].get<double>());
        } else if (scale == 1) {
            ++normal;
            EXPECT_EQ(audio["worldPitch"], 1) << audio.dump();
        }
    }
    EXPECT_GT(slow, 0) << "level 0's stunt zone";
    EXPECT_GT(normal, 0);
    // The stunt camera watches from tens of metres away; the jump is heard
    // from close by.
    ASSERT_FALSE(slowDistance.empty());
    std::sort(slowDistance.begin(), slowDistance.end());
    EXPECT_LT(slowDistance[slowDistance.size() / 2], 12) << "the listener follows the car";
}
