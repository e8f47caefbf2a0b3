#include "objectives/objective_helpers.h"

#include <limits>

#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/visual/animator.h"
#include "progress/progress_keys.h"

namespace objectives {

int32_t addClamped(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

int32_t creditCoins(rw::PreferenceStore& prefs, int32_t amount) {
    const int32_t balance = addClamped(prefs.getInt(progress::kCashin), amount);
    prefs.setInt(progress::kCashin, balance);
    return balance;
}

void openOuterAnimation(rw::Engine& e, rw::ObjectRef& outerr) {
    rw::SceneObject* outer = e.scene().findNamed("Outer");
    outerr = outer ? outer->ref() : rw::ObjectRef{};
    if (!outer) return;
    if (auto* a = outer->component<rw::Animator>()) a->setEnabled(true);
}

}  // namespace objectives
