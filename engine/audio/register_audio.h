#pragma once
// The sound mix as an engine part, for the class registry.

namespace rw {
class ClassRegistry;
void registerAudio(ClassRegistry& classes);
}  // namespace rw
