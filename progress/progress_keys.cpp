#include "progress/progress_keys.h"

namespace progress {

std::string carKey(int k) { return "car" + std::to_string(k); }

}  // namespace progress
