// The kit's stress target: a track of ordinary pieces as long as asked, up
// to the kit's most pieces, that never crosses itself and is laid as any
// other track is.

#include <gtest/gtest.h>

#include <string>

#include "trackkit/track_kit.h"

TEST(StressTrack, IsAsLongAsAskedUpToTheKitsMostPieces) {
    struct Case {
        double km;
        size_t pieces;
        double lo, hi;  // the road's length in km
    };
    // Rows of five pieces and a finish: 39 rows (asked for 52 km, laid 53.5)
    // are the most the kit lays; past that the track stays the longest one.
    for (const Case c : {Case{1, 6, 1.2, 1.5}, Case{5, 21, 5.3, 5.7}, Case{50, 191, 51, 53},
                         Case{52, 196, 53, 54}, Case{60, 196, 53, 54}}) {
        SCOPED_TRACE(std::to_string(c.km) + " km");
#ifdef RW_SANITIZED_BUILD
        if (c.km > 5) continue;  // the long layouts take seconds in the sanitizer build; the release build lays them
#endif
        const trackkit::Track t = trackkit::stressTrack(c.km);
        EXPECT_EQ(t.pieces.size(), c.pieces);
        const trackkit::Layout lay = trackkit::layOut(t, {});
        EXPECT_TRUE(lay.finished);
        EXPECT_GE(lay.length / 1000, c.lo);
        EXPECT_LE(lay.length / 1000, c.hi);
        for (const trackkit::Finding& f : lay.findings) {
            EXPECT_EQ(f.text.find("runs into itself"), std::string::npos) << f.text;
            EXPECT_EQ(f.text.find("pieces"), std::string::npos) << f.text;
        }
        EXPECT_NE(lay.sceneJson.find("\"RacingLine\""), std::string::npos);
    }
}
