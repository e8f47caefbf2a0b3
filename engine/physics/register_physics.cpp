#include "engine/builtin_components.h"
#include "engine/class_info.h"

namespace rw {

void registerPhysicsComponents(ClassRegistry&) {}

}  // namespace rw
