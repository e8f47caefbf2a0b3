#pragma once
// A declared field whose value is checked before it is stored, so a bad
// scene file is refused with a message instead of loading nonsense.

#include <functional>
#include <string>

#include "engine/class_info.h"

namespace rw::detail {

template <class C, class F>
FieldInfo checkedField(std::string name, F C::*member, std::function<std::string(const F&)> check) {
    using T = FieldTraits<F>;
    return FieldInfo{std::move(name), T::kind, {},
                     [member](const Component& c) { return T::get(static_cast<const C&>(c).*member); },
                     [member, check](Component& c, const Value& v) {
                         F tmp{};
                         std::string err = T::set(tmp, v);
                         if (err.empty()) err = check(tmp);
                         if (err.empty()) static_cast<C&>(c).*member = tmp;
                         return err;
                     }};
}

inline std::function<std::string(const float&)> atLeast(float lo) {
    return [lo](const float& x) {
        return x >= lo ? std::string() : "must be at least " + std::to_string(lo);
    };
}

inline std::function<std::string(const float&)> positive() {
    return [](const float& x) { return x > 0 ? std::string() : std::string("must be greater than 0"); };
}

}  // namespace rw::detail
