#pragma once
// The garage's name plate: the name of the model on the turntable and
// whether the player owns it, kept up to date as the player browses or
// buys. The names are authored with the scene, one per model.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace rw {
class Text;
}

// The entry `index` of a comma-separated list ("" when there is none).
std::string nthName(const std::string& names, int index);

class ShowroomLabel : public rw::Component {
    RW_COMPONENT(ShowroomLabel)
public:
    std::string names;  // by model number, separated by commas
    rw::CompRef<rw::Text> nameText;
    rw::CompRef<rw::Text> statusText;    // "Owned" or "Locked"

    static void declare(rw::ClassBuilder<ShowroomLabel>& c);

protected:
    void frameStep() override;
};
