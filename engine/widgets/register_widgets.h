#pragma once
// The widget component classes, for the class registry.

namespace rw {
class ClassRegistry;
void registerWidgets(ClassRegistry& classes);
}  // namespace rw
