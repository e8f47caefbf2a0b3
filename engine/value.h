#pragma once
// A field value as the scene loader and the driver see it: the one
// representation between authored data and typed component fields.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

namespace rw {

struct Value;
using ValueList = std::vector<Value>;

struct Value {
    std::variant<std::monostate, bool, int64_t, double, std::string, Vec3, ObjectRef, AnyCompRef,
                 ValueList>
        v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int64_t i) : v(i) {}
    Value(int i) : v(int64_t(i)) {}
    Value(double d) : v(d) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(Vec3 x) : v(x) {}
    Value(ObjectRef r) : v(r) {}
    Value(AnyCompRef r) : v(r) {}
    Value(ValueList l) : v(std::move(l)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v); }
    template <class T>
    const T* as() const { return std::get_if<T>(&v); }
    // Numbers read as either kind.
    bool number(double& out) const;
};

}  // namespace rw
