#pragma once
// Spins the fins or propellers of a plane model about their own z axes,
// `speed` degrees per second of game time. Only the first four entries of
// `finObjects` are used; empty ones are skipped.

#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"

class PlaneFinSpinner : public rw::Component {
    RW_COMPONENT_AS(PlaneFinSpinner, "PlaneFinzRot")
public:
    std::vector<rw::ObjectRef> finObjects;
    float speed = 0;

    static constexpr size_t kFins = 4;

    static void declare(rw::ClassBuilder<PlaneFinSpinner>& c) {
        c.field("Finzz", &PlaneFinSpinner::finObjects).field("speed", &PlaneFinSpinner::speed);
    }

protected:
    void frameStep() override;
};
