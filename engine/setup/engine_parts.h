#pragma once
// Puts the engine together: every component class and part (physics, sound,
// ad networks) of the engine's subfolders, in the registry a program starts
// its engines with. Each subfolder offers its own registration; this is the
// one place that calls them all.

namespace rw {

class ClassRegistry;

void registerEngineParts(ClassRegistry& classes);

}  // namespace rw
