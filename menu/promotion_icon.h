#pragma once
// A cross-promotion icon: one button opens the promoted application's
// store page, another closes the icon.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"

class PromotionIcon : public rw::Component {
    RW_COMPONENT_AS(PromotionIcon, "MarkIcon")
public:
    std::string packageId;  // the promoted application's store package identifier

    void openPromotedApp();
    void closePromotion();

    static void declare(rw::ClassBuilder<PromotionIcon>& c);
};
