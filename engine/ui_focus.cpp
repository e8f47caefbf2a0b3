#include "engine/ui_focus.h"

#include <cmath>

namespace rw {

int firstFocus(const std::vector<FocusTarget>& targets) {
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].preferred) return int(i);
    for (size_t i = 0; i < targets.size(); ++i)
        if (!targets[i].hud) return int(i);
    return targets.empty() ? -1 : 0;
}

int moveFocus(const std::vector<FocusTarget>& targets, int current, FocusMove move) {
    const int n = int(targets.size());
    if (n == 0) return -1;
    if (current < 0 || current >= n) return firstFocus(targets);
    if (move == FocusMove::Next) return (current + 1) % n;
    if (move == FocusMove::Previous) return (current + n - 1) % n;
    // The direction on screen (y grows downwards).
    float dx = move == FocusMove::Left ? -1.0f : move == FocusMove::Right ? 1.0f : 0.0f;
    float dy = move == FocusMove::Up ? -1.0f : move == FocusMove::Down ? 1.0f : 0.0f;
    const UiBox& from = targets[size_t(current)].box;
    float fx = from.x + from.w * 0.5f, fy = from.y + from.h * 0.5f;
    int best = current;
    float bestScore = 0;
    for (int i = 0; i < n; ++i) {
        if (i == current) continue;
        const UiBox& b = targets[size_t(i)].box;
        float cx = b.x + b.w * 0.5f - fx, cy = b.y + b.h * 0.5f - fy;
        float along = cx * dx + cy * dy;
        // Only what lies that way: its near edge beyond the current centre.
        float nearEdge = dx != 0 ? (dx > 0 ? b.x - fx : fx - (b.x + b.w)) : (dy > 0 ? b.y - fy : fy - (b.y + b.h));
        if (along <= 0 || nearEdge < -1e-3f) continue;
        float across = std::fabs(cx * dy - cy * dx);
        // Nothing far off to the side: the corner of the screen is not "up".
        if (across > 2.0f * along) continue;
        // A button straight ahead beats a nearer one off to the side.
        float score = along + 2.0f * across;
        if (best == current || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace rw
