/*
 * Reads an integer or a double as a double; for other kinds, bool included, it returns false and
 * leaves `out` untouched.
 */
#include "engine/value.h"

namespace rw {

bool Value::number(double& out) const {
    if (auto* i = as<int64_t>()) { out = double(*i); return true; }
    if (auto* d = as<double>()) { out = *d; return true; }
    return false;
}

}  // namespace rw
