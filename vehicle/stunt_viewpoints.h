#pragma once
// Frames the stunt shot for one jump. It sits on a stunt zone's trigger
// (the one tagged "start_stunt"); when the player's car enters it, the
// shared viewpoints that the car's stunt camera glides between (`points`,
// in stage order) are moved onto this zone's own children, one child per
// point. A level with several stunt jumps so gets a shot framed for each.

#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"

class StuntViewpoints : public rw::Component {
    RW_COMPONENT(StuntViewpoints)
public:
    std::vector<rw::ObjectRef> points;

    static void declare(rw::ClassBuilder<StuntViewpoints>& c) { c.field("points", &StuntViewpoints::points); }

protected:
    void triggerEntered(const rw::TriggerContact& c) override;
};
