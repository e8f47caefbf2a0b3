// The game's track kit and the level tool lay out the same road: every
// level file, laid out by the kit here, gives the very road boxes, pits and
// nitro pickups the tool wrote into the driving scene (up to the level's
// end, which the tool solves onto the layout table's end pose, and a fork,
// which only the tool lays out).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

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
        // Up to the first piece only the tool lays out.
        auto& pieces = tf.track.pieces;
        bool cut = false;
        for (size_t k = 0; k < pieces.size(); ++k)
            if (!trackkit::pieceRule(pieces[k].type)) {
                pieces.resize(k);
                cut = true;
                break;
            }
        ASSERT_GE(pieces.size(), 5u);
        trackkit::LayoutOptions opt;
        opt.emit = false;
        opt.takeOffTolerance = trackkit::takeOffTolerance(n);
        const trackkit::Layout lay = trackkit::layOut(tf.track, opt);
        // Every piece is laid (a level's reset points and ground are the
        // tool's to place, so the track-wide findings do not count here).
        ASSERT_FALSE(lay.chords.empty());
        EXPECT_EQ(lay.chords.back().piece, int(pieces.size()) - 1);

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
        // Pits under the gaps and bridges, the nitro pickups, the arrows
        // before the kickers and the lamps beside the landings, in order.
        for (const char* kind : {"FailZone", "Nitro", "Chevron", "LandingLamp"}) {
            const auto placed = children(*root, std::string(kind) + "[0-9]+");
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
            if (!cut) EXPECT_EQ(j, placed.size()) << kind;
        }
        EXPECT_GT(k, 5u);
        // Every jump forgives a take-off as crooked as the level asks.
        for (const trackkit::JumpFigures& j : lay.jumps) EXPECT_GE(j.tolerance, opt.takeOffTolerance) << j.label;
    }
}

}  // namespace
