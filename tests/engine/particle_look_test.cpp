// Particle effects described as data: the game's file describes every
// effect its scenes name, each look is drawn where it belongs (snow in a
// box that follows the camera, a flame streaming back from its jets, sparks
// thrown up and falling, confetti squares), colour and opacity follow the
// particle's age, and a file that asks for more than a look may hold, or
// for a setting there is not, is refused with a message.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/particle_look.h"

namespace {

using rw::Vec3;
using Json = nlohmann::json;

// A file that cannot be opened reads as an empty string here, not as an error; the failure then
// shows up in whichever JSON reader is given the text.
std::string readText(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The static is filled on the first call and shared by the later ones, so the file is read once
// per process. A read error is recorded with EXPECT, so it counts against the test that happens to
// call first, and that test carries on with whatever was read.
const rw::ParticleLooks& gameLooks() {
    static const rw::ParticleLooks looks = [] {
        rw::ParticleLooks l;
        const std::string err = rw::readParticleLooks(readText(std::filesystem::path(RW_ASSETS_DIR) / "particles.json"), l);
        EXPECT_EQ(err, "");
        return l;
    }();
    return looks;
}

// Throws on an unknown name, where find() would hand back the fallback look. A misspelt name
// therefore fails the test instead of quietly checking another effect. The reference stays valid
// because the looks it points into are static.
const rw::ParticleLook& look(const char* name) {
    auto it = gameLooks().effects.find(name);
    if (it == gameLooks().effects.end()) throw std::runtime_error(std::string("no look ") + name);
    return it->second;
}

// Walks the whole tree, because components sit inside children nested to any depth. The set merges
// repeats. A ParticleEffect without a "kind" adds the empty string, which the caller then looks up
// like any other name.
void kindsIn(const Json& j, std::set<std::string>& kinds) {
    if (j.is_object()) {
        if (j.value("class", "") == "ParticleEffect") kinds.insert(j.value("kind", ""));
        for (const auto& [k, v] : j.items()) kindsIn(v, kinds);
    } else if (j.is_array()) {
        for (const Json& v : j) kindsIn(v, kinds);
    }
}

}  // namespace

TEST(ParticleLooks, TheGamesFileDescribesEveryEffectItsScenesName) {
    const rw::ParticleLooks& looks = gameLooks();
    std::set<std::string> kinds;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(RW_ASSETS_DIR) / "scenes"))
        if (e.path().extension() == ".json") kindsIn(Json::parse(readText(e.path())), kinds);
    // Without this floor the loop below could pass by checking nothing, for instance if the scenes
    // renamed the class that kindsIn looks for.
    ASSERT_GE(kinds.size(), 4u);
    for (const std::string& k : kinds) EXPECT_TRUE(looks.effects.count(k)) << "a scene names \"" << k << "\"";
    // The fallback and the two roles are names too, so each has to be a key of the effects map.
    // Pointers let the loop read the members without copying them.
    for (const std::string* role : {&looks.fallback, &looks.slidingWheels, &looks.landing})
        EXPECT_TRUE(looks.effects.count(*role)) << *role;
    // These compare pointers: an unknown name must give the very entry the fallback names. With no
    // effects loaded there is no fallback entry either, so find() gives null and callers have to
    // allow for that.
    EXPECT_EQ(looks.find("no such effect"), looks.find(looks.fallback));
    EXPECT_EQ(rw::ParticleLooks{}.find("snow"), nullptr);
}

TEST(ParticleLooks, SnowFallsThroughABoxThatFollowsTheCamera) {
    const rw::ParticleLook& snow = look("snow");
    ASSERT_GT(snow.cameraBox, 0);
    rw::ParticleSource s;
    // Far from the origin on purpose: flakes placed around the world's origin would miss the
    // bounds below by hundreds of units.
    s.camera = {500, 30, -200};
    std::vector<rw::Particle> a, b;
    // The same look, source and amount are drawn at two moments 0.1 s apart. Index i has to mean
    // the same flake in both lists, which is why the sizes must match before the heights are
    // compared.
    rw::emitParticles(snow, s, 10.0, 1, a);
    rw::emitParticles(snow, s, 10.1, 1, b);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 100u);
    int fell = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        Vec3 d = a[i].pos - s.camera;
        // cameraBox is the distance from the camera to a face, not the full width of the box. The
        // small extra allows for float rounding at positions in the hundreds.
        EXPECT_LE(std::fabs(d.x), snow.cameraBox + 1e-3f);
        EXPECT_LE(std::fabs(d.y), snow.cameraBox + 1e-3f);
        EXPECT_LE(std::fabs(d.z), snow.cameraBox + 1e-3f);
        if (b[i].pos.y < a[i].pos.y) ++fell;
    }
    EXPECT_GT(fell, int(a.size() * 9 / 10));  // all but the few that wrapped to the top
    // Fixed in the world: the camera moving a little does not carry the flakes along.
    std::vector<rw::Particle> moved;
    rw::ParticleSource s2 = s;
    s2.camera = s.camera + Vec3{0.5f, 0, 0};
    rw::emitParticles(snow, s2, 10.0, 1, moved);
    int still = 0;
    // A flake counts as still when its world position is unchanged at the same time value. Those
    // close to the face the camera moved away from may wrap to the opposite side, and the tenth
    // left over by the limit below is for them.
    for (size_t i = 0; i < a.size(); ++i) still += (moved[i].pos - a[i].pos).length() < 1e-3f;
    EXPECT_GT(still, int(a.size() * 9 / 10));
}

TEST(ParticleLooks, EachLookIsDrawnWhereItBelongs) {
    rw::ParticleSource s;
    // The position is off the origin and the two directions lie along single axes, so one
    // coordinate is enough to tell which jet a particle belongs to.
    s.pos = {10, 1, 5};
    s.back = {0, 0, -1};
    s.side = {1, 0, 0};
    // Several moments, time zero among them, so that the limits are not met by luck at one point
    // of the effect's cycle.
    for (double t : {0.0, 0.37, 2.9}) {
        std::vector<rw::Particle> out;
        rw::emitParticles(look("exhaust"), s, t, 1, out);
        ASSERT_FALSE(out.empty());
        int left = 0;
        for (const rw::Particle& p : out) {
            EXPECT_GE(rw::dot(p.pos - s.pos, s.back), -1e-3f);  // streams backwards only
            EXPECT_LT((p.pos - s.pos).length(), 2.5f);          // from the nozzles, not the world's origin
            // Since side points along +x, a smaller x than the source's means the left jet. The
            // comparison adds 0 or 1.
            left += p.pos.x < s.pos.x;
        }
        EXPECT_EQ(left * 2, int(out.size())) << "two jets, one to each side";
        // Emptied before each look, so that no particle of the previous one is held to this one's
        // limits.
        out.clear();
        rw::emitParticles(look("confetti"), s, t, 1, out);
        for (const rw::Particle& p : out) {
            EXPECT_TRUE(p.hard);
            EXPECT_LE(p.pos.y, s.pos.y + 4 + 1e-3f);  // falling from above
        }
        out.clear();
        rw::emitParticles(look("sparks"), s, t, 1, out);
        for (const rw::Particle& p : out) EXPECT_LT((p.pos - s.pos).length(), 12.0f);
    }
    std::vector<rw::Particle> high, low;
    rw::emitParticles(look("smoke"), s, 1, 1, high);
    // Only the fourth argument differs from the call above: at 0.4 the same look at the same
    // moment has to yield fewer particles.
    rw::emitParticles(look("smoke"), s, 1, 0.4f, low);
    EXPECT_LT(low.size(), high.size());
}

TEST(ParticleLooks, ColourAndOpacityFollowEachParticlesAge) {
    // Red fading to the emitter's blue over life, and opaque until half of
    // it, then fading along a square: each particle's red tells its age.
    rw::ParticleLook l;
    l.count = 200;
    l.life = 2;
    // A stop is an age from 0 to 1, a colour and a flag that takes the emitter's colour instead.
    // Here red runs from 1 down to 0 while blue rises from 0 to 1.
    l.colours = {{0, {1, 0, 0}, false}, {1, {}, true}};
    l.fadeFrom = 0.5f;
    l.fadePower = 2;
    l.size = 1;
    l.sizeGrow = 1;
    rw::ParticleSource s;
    s.color = {0, 0, 1};
    std::vector<rw::Particle> out;
    rw::emitParticles(l, s, 3.3, 1, out);
    ASSERT_EQ(out.size(), 200u);
    int young = 0, old = 0;
    for (const rw::Particle& p : out) {
        // Worked through for a red of 0.25: the age is 0.75, so blue is 0.75, the size is 1 + 0.75
        // = 1.75, and the opacity is 1 - (0.25 / 0.5)^2 = 0.75.
        const float age = 1 - p.r;
        EXPECT_NEAR(p.b, age, 1e-5f);
        EXPECT_NEAR(p.size, 1 + age, 1e-5f);
        const float fade = age <= 0.5f ? 1 : 1 - std::pow((age - 0.5f) / 0.5f, 2.0f);
        EXPECT_NEAR(p.a, fade, 1e-4f) << "at age " << age;
        young += age < 0.5f;
        old += age > 0.5f;
    }
    // Both halves of life need a fair share of the 200 particles, or one branch of the fade
    // formula would go unchecked.
    EXPECT_GT(young, 50);
    EXPECT_GT(old, 50);
    // A palette colours the particles in turn, whatever their age.
    l.palette = {{1, 1, 0}, {0, 1, 1}};
    out.clear();
    rw::emitParticles(l, s, 3.3, 1, out);
    // Even indexes take the first entry, with red 1, and odd ones the second, with red 0. The
    // comparison is exact because palette colours are not blended with age.
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].r, i % 2 ? 0.0f : 1.0f);
}

TEST(ParticleLooks, AFileAsksForNoMoreThanALookMayHoldAndNoSettingThereIsNot) {
    // `n` effects, the first with `settings`.
    auto file = [](size_t n, const std::string& settings, const std::string& rest = "") {
        std::string effects;
        // Effects are named e0, e1 and so on, and `rest` lands after the closed effects object.
        // file(2, "\"count\":5") gives {"effects":{"e0":{"count":5},"e1":{}}}.
        for (size_t i = 0; i < n; ++i) effects += (i ? ",\"e" : "\"e") + std::to_string(i) + "\":{" + (i ? "" : settings) + "}";
        return "{\"effects\":{" + effects + "}" + rest + "}";
    };
    // Ages climb in steps of 0.05, so 17 stops end at 0.8, still in order and within life. The
    // number of stops is then the only thing to refuse.
    auto stops = [](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += (i ? ",[" : "[") + std::to_string(double(i) / 20) + ",[1,1,1]]";
        return "\"colours\":[" + s + "]";
    };
    // The text {"effects":{}} is 14 bytes long, so with this padding it comes to exactly the
    // limit. Spaces after the value are still valid JSON, which leaves the size as the only thing
    // tested.
    const std::string big(rw::kMaxLooksFileBytes - 14, ' ');
    struct Case {
        const char* what;
        std::string text;
        // Otherwise a part of the expected message.
        const char* says;  // "" when it must be read
    };
    const Case cases[] = {
        {"the most effects", file(rw::kMaxParticleLooks, ""), ""},
        {"an effect more", file(rw::kMaxParticleLooks + 1, ""), "more than 64 effects"},
        {"the most particles", file(1, "\"count\":2000"), ""},
        {"a particle more", file(1, "\"count\":2001"), "count must be"},
        {"a part of a particle", file(1, "\"count\":10.5"), "whole number"},
        {"the most colour stops", file(1, stops(rw::kMaxLookColours)), ""},
        {"a stop more", file(1, stops(rw::kMaxLookColours + 1)), "at most 16 stops"},
        {"stops out of order", file(1, "\"colours\":[[0.5,[1,1,1]],[0.2,[1,1,1]]]"), "out of order"},
        {"a colour past white", file(1, "\"colours\":[[0,[1.01,1,1]]]"), "must be"},
        {"a setting there is not", file(1, "\"colour\":[1,1,1]"), "no setting \"colour\""},
        {"a life of no time", file(1, "\"life\":0"), "life must be"},
        {"a spread that cannot be", file(1, "\"spreadMin\":2,\"spreadMax\":1"), "spreadMin"},
        {"a role naming no effect", file(1, "", ",\"car\":{\"landing\":\"dust\"}"), "names no effect: dust"},
        {"a fallback", file(1, "", ",\"fallback\":\"e0\""), ""},
        {"a file of the largest size", "{\"effects\":{}}" + big, ""},
        {"a byte larger", "{\"effects\":{}}" + big + " ", "larger than"},
        {"not JSON", "{", "not a JSON object"},
    };
    for (const Case& c : cases) {
        rw::ParticleLooks out;
        // A marker that shows whether a refused read has touched the caller's looks.
        out.fallback = "kept";
        const std::string err = rw::readParticleLooks(c.text, out);
        if (*c.says == 0) {
            EXPECT_EQ(err, "") << c.what;
        } else {
            EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
            EXPECT_EQ(out.fallback, "kept") << c.what << ": a refused file changes nothing";
        }
    }
}
