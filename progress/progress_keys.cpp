/*
 * Builds the car ownership keys and writes zero over the progress keys, leaving the dialog delay
 * setting as it is.
 */
#include "progress/progress_keys.h"

#include "engine/preference_store.h"

namespace progress {

std::string carKey(int k) { return "car" + std::to_string(k); }

void resetProgress(rw::PreferenceStore& prefs) {
    for (std::string_view key : {kCashin, kCompare, kLevelNumber, kMNum}) prefs.setInt(key, 0);
    for (int k = 1; k < kCarCount; ++k) prefs.setInt(carKey(k), 0);
}

}  // namespace progress
