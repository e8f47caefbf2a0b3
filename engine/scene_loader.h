#pragma once
// Authored scenes: JSON files under assets/scenes/. A file (a regular file
// of at most kMaxSceneFileBytes, nested at most kMaxSceneNesting deep) is
// read whole and staged; only when every object, field and reference checks out is it
// handed to the scene. A bad file is refused with a message naming the
// file, the object path and the field, and nothing of it is left behind.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class ClassRegistry;
class Scene;
class SceneObject;

inline constexpr size_t kMaxSceneFileBytes = size_t(64) << 20;
inline constexpr size_t kMaxSceneNesting = 128;

struct StagedScene {
    std::vector<SceneObject*> roots;  // not yet live
    std::string error;                // set when the file was refused
};

StagedScene stageSceneFile(Scene& scene, const ClassRegistry& classes, const std::string& path);
StagedScene stageSceneText(Scene& scene, const ClassRegistry& classes, std::string_view json,
                           const std::string& sourceName);

}  // namespace rw
