/*
 * Projects the eight corners of a car's box through a camera given as JSON and returns the
 * rectangle around them, in fractions of the screen with y growing downwards. The wreck check
 * builds on that rectangle: the car must be inside the view, between 0.15 and 0.6 of the screen
 * tall, and end by 0.52 across. Its trace prints the rectangle and both poses when an expectation
 * fails.
 */
#include "tests/support/car_in_view.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math.h"

namespace {

rw::Vec3 vec(const nlohmann::json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

}  // namespace

ScreenBox carOnScreen(const nlohmann::json& camera, const nlohmann::json& car, const nlohmann::json& boxSize,
                      const nlohmann::json& boxCentre, float fovDegrees, float aspect) {
    const rw::Vec3 eye = vec(camera["worldPosition"]);
    const rw::Quat view = rw::Quat::euler(vec(camera["euler"])).inverse();
    const rw::Vec3 at = vec(car["worldPosition"]);
    const rw::Quat turn = rw::Quat::euler(vec(car["euler"]));
    const rw::Vec3 half = vec(boxSize) * 0.5f, centre = vec(boxCentre);
    const float tanY = std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f);
    // The edges start inverted, so the first corner in front of the camera replaces all four.
    ScreenBox box{1e9f, -1e9f, 1e9f, -1e9f, true};
    for (int i = 0; i < 8; ++i) {
        rw::Vec3 corner{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
        rw::Vec3 p = view * (at + turn * (centre + corner) - eye);
        // A corner at or behind the eye would divide by zero or come out mirrored, so it only
        // clears the flag and leaves the edges alone.
        if (p.z < 0.1f) {
            box.inFront = false;
            continue;
        }
        float x = 0.5f + 0.5f * p.x / (p.z * tanY * aspect);
        float y = 0.5f - 0.5f * p.y / (p.z * tanY);
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

void expectWreckInView(const nlohmann::json& camera, const nlohmann::json& car, const nlohmann::json& boxSize,
                       const nlohmann::json& boxCentre, float fovDegrees) {
    ScreenBox box = carOnScreen(camera, car, boxSize, boxCentre, fovDegrees);
    SCOPED_TRACE(testing::Message() << "car on screen x " << box.left << ".." << box.right << ", y " << box.top
                                    << ".." << box.bottom << "; camera " << camera.dump() << "; car " << car.dump());
    EXPECT_TRUE(box.inside());
    EXPECT_GE(box.height(), 0.15f);
    EXPECT_LE(box.height(), 0.6f);
    EXPECT_LE(box.right, 0.52f);
}
