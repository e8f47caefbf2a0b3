// The game's track kit and the level tool lay out the same road: every
// level file, laid out by the kit here onto the level's end pose, gives the
// very road boxes, pits, nitro pickups, arrows, landing lamps and landmarks
// the tool wrote into the driving scene.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "gameplay/level_layout.h"
#include "progress/progress_keys.h"
#include "trackkit/kit_geometry.h"
#include "trackkit/track_file.h"
#include "trackkit/track_kit.h"

namespace {

using nlohmann::json;

std::string readText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

const json& scene() {
    static const json doc = json::parse(readText(std::string(RW_ASSETS_DIR) + "/scenes/GamePlay.json"));
    return doc;
}

const json* levelRoot(int n) {
    for (const json& o : scene()["objects"])
        if (o["name"] == "Level" + std::to_string(n)) return &o;
    return nullptr;
}

std::vector<const json*> children(const json& root, const std::string& pattern) {
    std::vector<const json*> out;
    const std::regex re(pattern);
    for (const json& c : root["children"])
        if (std::regex_match(c["name"].get<std::string>(), re)) out.push_back(&c);
    return out;
}

trackkit::Vec vec(const json& a) { return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>()}; }

// Level 0 ends on the marker the scene places.
const json& endMarker() {
    for (const json& o : scene()["objects"])
        if (o["name"] == "Endposes")
            for (const json& c : o["children"])
                if (c["name"] == "EndPose0") return c;
    static const json none = {{"position", {0, 0, 0}}, {"euler", {0, 0, 0}}};
    return none;
}

// A level's landmarks: its pylons and its gantries that carry a banner (a
// hammer's gantry carries a beam).
std::vector<const json*> landmarksOf(const json& root) {
    std::vector<const json*> out;
    for (const json* c : children(root, "(Pylons|Gantry)[0-9]+"))
        for (const json& k : (*c).value("children", json::array()))
            if (k["name"] == "Banner" || k["name"] == "Pylon0") out.push_back(c);
    return out;
}

// Angles compared as the same turn.
double angleGap(double a, double b) { return std::abs(trackkit::geo::wrap(a - b)); }

TEST(TrackKitLevels, LaysOutTheSameRoadAsTheLevelTool) {
    constexpr double kTol = 0.03;  // the tool writes two decimals
    for (int n = 0; n < progress::kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        char file[64];
        std::snprintf(file, sizeof file, "/levels/level_%02d.json", n);
        trackkit::TrackFile tf;
        ASSERT_EQ(trackkit::readTrack(readText(std::string(RW_ASSETS_DIR) + file), tf, true), "");
        const auto& pieces = tf.track.pieces;
        for (const trackkit::Piece& p : pieces) ASSERT_NE(trackkit::pieceRule(p.type), nullptr) << p.type;
        trackkit::LayoutOptions opt;
        opt.emit = false;
        opt.takeOffTolerance = trackkit::takeOffTolerance(n);
        opt.solveEnd = true;
        if (const auto end = gameplay::levelEnd(n)) {
            opt.end = {end->position.x, end->position.y, end->position.z};
            opt.endYaw = end->yaw;
        } else {
            opt.end = vec(endMarker()["position"]);
            opt.endYaw = endMarker()["euler"][1].get<double>();
        }
        const trackkit::Layout lay = trackkit::layOut(tf.track, opt);
        // Every piece is laid and the road reaches the end pose (a level's
        // reset points and ground are the tool's to place and the deepest
        // levels lower the scene's boundary, so those findings do not count).
        for (const trackkit::Finding& f : lay.findings)
            EXPECT_TRUE(f.text.find("reset point") != std::string::npos ||
                        f.text.find("open edge") != std::string::npos || f.text.find("below -200 m") != std::string::npos)
                << f.piece << ": " << f.text;
        ASSERT_TRUE(lay.finished);
        EXPECT_NEAR(lay.finish.x, opt.end.x, 1e-3);
        EXPECT_NEAR(lay.finish.z, opt.end.z, 1e-3);

        const json* root = levelRoot(n);
        ASSERT_NE(root, nullptr);
        const auto roads = children(*root, "(Road|Kicker|Landing|Bridge)[0-9]+");
        size_t k = 0;
        for (const trackkit::Chord& c : lay.chords) {
            if (c.kind == "air") continue;
            ASSERT_LT(k, roads.size());
            const json& o = *roads[k++];
            const trackkit::Vec e = trackkit::geo::euler(c);
            const trackkit::Vec up = trackkit::geo::rotate(e, {0, 1, 0});
            const trackkit::Vec mid = trackkit::geo::add(trackkit::geo::point(c, 0.5), up, -0.5);
            const trackkit::Vec p = vec(o["position"]);
            const trackkit::Vec oe = o.contains("euler") ? vec(o["euler"]) : trackkit::Vec{};
            EXPECT_NEAR(p.x, mid.x, kTol) << o["name"];
            EXPECT_NEAR(p.y, mid.y, kTol) << o["name"];
            EXPECT_NEAR(p.z, mid.z, kTol) << o["name"];
            EXPECT_LT(angleGap(oe.x, e.x), kTol) << o["name"];
            EXPECT_LT(angleGap(oe.y, e.y), kTol) << o["name"];
            EXPECT_LT(angleGap(oe.z, e.z), kTol) << o["name"];
            const double len = trackkit::geo::length(c) + 2 * c.ext;
            EXPECT_NEAR(o["components"][0]["size"][2].get<double>(), len, kTol) << o["name"];
            EXPECT_NEAR(o["components"][0]["size"][0].get<double>(), c.width, kTol) << o["name"];
        }
        EXPECT_EQ(k, roads.size());
        // Pits under the gaps and bridges, the nitro pickups, the arrows
        // before the kickers, the lamps beside the landings, the landmarks
        // along empty road and the bars of the braking zones, in order.
        for (const char* kind : {"FailZone", "Nitro", "Chevron", "LandingLamp", "Landmark", "BrakeBar"}) {
            const auto placed = std::string(kind) == "Landmark" ? landmarksOf(*root)
                                                                 : children(*root, std::string(kind) + "[0-9]+");
            size_t j = 0;
            for (const trackkit::ObjectSpot& s : lay.spots) {
                if (s.kind != kind) continue;
                ASSERT_LT(j, placed.size()) << kind;
                const trackkit::Vec p = vec((*placed[j++])["position"]);
                const trackkit::Vec want = s.kind == "Nitro" ? trackkit::Vec{s.at.x, s.at.y + 1.5, s.at.z} : s.at;
                EXPECT_NEAR(p.x, want.x, kTol) << kind << j;
                EXPECT_NEAR(p.y, want.y, kTol) << kind << j;
                EXPECT_NEAR(p.z, want.z, kTol) << kind << j;
            }
            EXPECT_EQ(j, placed.size()) << kind;
        }
        EXPECT_GT(k, 5u);
        // Every jump forgives a take-off as crooked as the level asks.
        for (const trackkit::JumpFigures& j : lay.jumps) EXPECT_GE(j.tolerance, opt.takeOffTolerance) << j.label;
    }
}

}  // namespace
