/*
 * Keeps a value in range by clamping it on every write, including when either limit moves.
 */
#pragma once
// A slider widget: a value kept within [minValue, maxValue].

#include <algorithm>

#include "engine/class_info.h"
#include "engine/component.h"

namespace rw {

class Slider : public Component {
    RW_COMPONENT(Slider)
public:
    float value() const { return value_; }
    // std::clamp requires the upper limit to be no less than the lower. The inner max ensures
    // that: with minimum 5 and maximum 1, the value becomes 5.
    void setValue(float v) { value_ = std::clamp(v, minValue_, std::max(minValue_, maxValue_)); }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void setMinValue(float v) { minValue_ = v; setValue(value_); }
    // Clamping here is lasting: lowering the maximum to 1 turns a value of 3 into 1, and raising
    // it again does not bring 3 back.
    void setMaxValue(float v) { maxValue_ = v; setValue(value_); }

    static void declare(ClassBuilder<Slider>& c) {
        c.property("minValue", &Slider::minValue, &Slider::setMinValue)
            .property("maxValue", &Slider::maxValue, &Slider::setMaxValue)
            .property("value", &Slider::value, &Slider::setValue);
    }

private:
    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
};

}  // namespace rw
