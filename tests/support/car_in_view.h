#pragma once
// Where the player's car lies on the screen, from the driver's answers: the
// camera rig's and the car's poses (`get`), the car's body box (its
// collider's `size` and `center` fields) and the main camera's field of view
// (`engine`). The box's eight corners are projected as the renderer does
// (the camera looks along its +z, vertical field of view) for a screen of
// the given shape; x runs left to right and y top to bottom, 0 to 1.

#include <nlohmann/json.hpp>

struct ScreenBox {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool inFront = false;  // every corner ahead of the camera

    float height() const { return bottom - top; }
    float width() const { return right - left; }
    bool inside() const { return inFront && left >= 0 && right <= 1 && top >= 0 && bottom <= 1; }
};

ScreenBox carOnScreen(const nlohmann::json& camera, const nlohmann::json& car, const nlohmann::json& boxSize,
                      const nlohmann::json& boxCentre, float fovDegrees, float aspect = 16.0f / 9.0f);

// The fail panel's view: the whole car on screen, a good size (its box 15 %
// to 60 % of the screen's height), left of the panel (which starts at 0.52
// of the width).
void expectWreckInView(const nlohmann::json& camera, const nlohmann::json& car, const nlohmann::json& boxSize,
                       const nlohmann::json& boxCentre, float fovDegrees);
