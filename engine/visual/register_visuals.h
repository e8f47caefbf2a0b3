#pragma once
// The visual component classes, for the class registry.

namespace rw {
class ClassRegistry;
void registerVisuals(ClassRegistry& classes);
}  // namespace rw
