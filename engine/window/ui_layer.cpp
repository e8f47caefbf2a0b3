#include "engine/window/ui_layer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/translations.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_rect.h"
#include "engine/window/ui_card.h"
#include "engine/window/ui_paint.h"
#include "engine/window/visibility.h"

namespace rw {

// One object's box in screen points and the running widgets found on it. The raw pointers serve
// only the draw call that collected them; what must last until the next tap is stored as handles.
struct UiNode {
    UiBox box;
    float textScale = 1;  // the scale of the object and its parents
    Image* image = nullptr;
    Text* text = nullptr;
    Slider* slider = nullptr;
    Button* button = nullptr;  // on this object
    Button* owner = nullptr;   // this object's or the nearest running one above
    SceneObject* object = nullptr;
};

namespace {

// Text sizes are authored for a screen this many points high.
constexpr float kReferenceHeight = 720;
// An image at most this opaque is treated as not there for taps.
constexpr float kInvisibleAlpha = 0.01f;
// A run is live only while the clock runs at least this fast.
constexpr float kLiveTimeScale = 0.5f;
// The focus ring: the game's accent, a bright rim inside a soft glow.
const Vec3 kFocusColor{1.0f, 0.72f, 0.2f};


// Calls the no-argument operation `op` on every running component of `o`
// that has it.
void tell(const ObjectRef& ref, std::string_view op) {
    // The object may be gone by the time the pointer comes up, so the handle is resolved at each
    // call and an empty or destroyed object is passed over.
    SceneObject* o = ref.get();
    if (!o || o->destroyed()) return;
    for (auto& c : o->components()) {
        if (!c->running() || !c->classInfo()) continue;
        // The operation is looked up by name, and one that takes an int is skipped even when the
        // name matches. The 0 only fills the unused argument.
        if (const OpInfo* info = c->classInfo()->op(op); info && !info->takesInt) info->call(*c, 0);
    }
}

// A widget that is switched off counts as missing, so it is not drawn, and a button in that state
// owns no taps.
template <class T>
T* runningWidget(const SceneObject& o) {
    T* w = o.component<T>();
    return w && w->running() ? w : nullptr;
}

// Walks the tree depth first and adds a parent before its children, which makes list order paint
// order. Box, scale and owner are handed down by value, so siblings do not affect one another. An
// object without a rectangle adds no node but passes its parent's values on.
void collect(SceneObject& o, const UiBox& parentBox, float parentScale, Button* owner, std::vector<UiNode>& out) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    // Returning here leaves out the whole subtree, and with no nodes it gets no tap targets
    // either.
    if (animatedOutOfSight(o)) return;
    UiBox box = parentBox;
    float scale = parentScale;
    // The rectangle places its object and nests its children even when the
    // component itself is switched off; it is a layout, not a drawing.
    if (auto* rect = o.component<UiRect>()) {
        // The object's scale (a pulsing button) grows it about its centre,
        // children and text included.
        Vec3 s = o.transform().localScale();
        // The children nest in the box after scaling, which is how an object's scale reaches
        // everything below it.
        box = scaleUiBox(nestUiBox(parentBox, rect->position, rect->size), s.x, s.y);
        // Text follows the vertical scale alone, and fabs keeps a mirrored object from giving a
        // negative size. Scales multiply down the tree: 1.2 inside 0.5 gives 0.6.
        scale *= std::fabs(s.y);
        UiNode n;
        n.box = box;
        n.textScale = scale;
        n.image = runningWidget<Image>(o);
        n.text = runningWidget<Text>(o);
        n.slider = runningWidget<Slider>(o);
        n.button = runningWidget<Button>(o);
        // Set before the recursion, so this button owns itself and everything below until another
        // running button takes over. One that is switched off leaves the owner from above in
        // place.
        if (n.button) owner = n.button;
        n.owner = owner;
        n.object = &o;
        out.push_back(n);
    }
    for (SceneObject* child : o.children()) collect(*child, box, scale, owner, out);
}

// Moves from a to b by the share t: a channel of 0.5 mixed with white at 0.18 becomes 0.59.
Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

float cardRounding(const UiBox& box) { return std::min(std::min(box.h, box.w) * 0.2f, 14.0f); }

void drawText(UiPainter& paint, const Text& t, const UiBox& box, float scale, float screenHeight, float alpha) {
    if (t.text.empty() || scale <= 0) return;
    const std::string shown = translate(t.text);
    ImFont* font = ImGui::GetFont();
    float px = std::max(1.0f, t.fontSize) * scale * screenHeight / kReferenceHeight;
    ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0, shown.c_str());
    // Too wide for its rectangle: shrink to fit rather than spill over.
    if (size.x > box.w && size.x > 0) {
        px = std::max(6.0f, px * box.w / size.x);
        size = font->CalcTextSizeA(px, FLT_MAX, 0, shown.c_str());
    }
    ImVec2 at(box.x + (box.w - size.x) * 0.5f, box.y + (box.h - size.y) * 0.5f);
    float shadow = std::max(1.0f, px / 20);
    paint.set(UiPaint::Textured);
    ImDrawList* dl = paint.list();
    dl->AddText(font, px, ImVec2(at.x + shadow, at.y + shadow), uiColor({0, 0, 0}, 0.45f * alpha), shown.c_str());
    dl->AddText(font, px, at, uiColor(t.color, alpha), shown.c_str());
}

// The theme: every panel and button a rounded card (engine/window/ui_card.h);
// a hovered button lightens and gets a bright rim, a held one darkens and
// sinks by a few pixels. Some sprites are drawn as what they show: a coin, a
// lock, a level card.
void drawCoin(UiPainter& paint, ImVec2 lo, ImVec2 hi, float alpha) {
    paint.set(UiPaint::Flat);
    ImDrawList* dl = paint.list();
  ImVec2 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    float r = std::min(hi.x - lo.x, hi.y - lo.y) * 0.36f;
    dl->AddCircleFilled(ImVec2(c.x + 1, c.y + 2), r, uiColor({0, 0, 0}, 0.3f * alpha), 24);
    dl->AddCircleFilled(c, r, uiColor({0.85f, 0.6f, 0.08f}, alpha), 24);
    dl->AddCircleFilled(c, r * 0.8f, uiColor({1.0f, 0.8f, 0.2f}, alpha), 24);
    dl->AddCircle(c, r * 0.58f, uiColor({0.85f, 0.6f, 0.08f}, alpha), 24, std::max(1.5f, r * 0.12f));
    dl->AddCircleFilled(ImVec2(c.x - r * 0.3f, c.y - r * 0.35f), r * 0.16f, uiColor({1, 1, 0.85f}, 0.8f * alpha), 12);
}

void drawLock(UiPainter& paint, ImVec2 lo, ImVec2 hi, Vec3 color, float alpha) {
    paint.set(UiPaint::Flat);
    ImDrawList* dl = paint.list();
  float w = hi.x - lo.x, h = hi.y - lo.y, s = std::min(w, h);
    ImVec2 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    ImVec2 bodyLo(c.x - s * 0.36f, c.y - s * 0.05f), bodyHi(c.x + s * 0.36f, c.y + s * 0.42f);
    dl->PathArcTo(ImVec2(c.x, c.y - s * 0.05f), s * 0.24f, 3.14159f, 2 * 3.14159f, 16);
    dl->PathStroke(uiColor(color * 1.3f, alpha), 0, std::max(2.0f, s * 0.1f));
    drawCard(paint, bodyLo, bodyHi, mix(color, {0.9f, 0.75f, 0.3f}, 0.6f), alpha, s * 0.08f, true);
    dl->AddCircleFilled(ImVec2(c.x, c.y + s * 0.15f), s * 0.07f, uiColor({0.1f, 0.1f, 0.12f}, alpha), 12);
}

// A rim in the accent colour inside a glow that breathes, a little outside
// the button so its own rim and face stay readable.
void drawFocusRing(UiPainter& paint, ImVec2 lo, ImVec2 hi, float rounding, float seconds) {
    paint.set(UiPaint::Flat);
    ImDrawList* dl = paint.list();
  float glow = 0.5f + 0.5f * std::sin(seconds * 5.0f);
    dl->AddRect(ImVec2(lo.x - 5, lo.y - 5), ImVec2(hi.x + 5, hi.y + 5), uiColor(kFocusColor, 0.25f + 0.3f * glow),
                rounding + 5, 0, 5.0f);
    dl->AddRect(ImVec2(lo.x - 2, lo.y - 2), ImVec2(hi.x + 2, hi.y + 2), uiColor(kFocusColor, 1), rounding + 2, 0, 3.0f);
}

}  // namespace

void UiLayer::updateFocus(Engine& engine, const std::vector<UiNode>& nodes) {
    focusButtons_.clear();
    focusTargets_.clear();
    bool pauseShown = false, menuScreen = false;
    for (const UiNode& n : nodes) {
        if (!n.button || !n.button->interactable || n.box.w <= 0 || n.box.h <= 0) continue;
        // Only a button that is not covered where the player would look.
        int top = topmostHit(targets_, n.box.x + n.box.w * 0.5f, n.box.y + n.box.h * 0.5f);
        if (top < 0 || owners_[size_t(top)].get() != n.button) continue;
        const std::string& s = n.button->shortcut;
        pauseShown |= s == "pause";
        menuScreen |= n.button->defaultFocus;
        focusButtons_.push_back(n.button->refAs<Button>());
        focusTargets_.push_back({n.box, n.button->defaultFocus, s == "pause" || s == "camera"});
    }
    menuUp_ = menuScreen || !pauseShown || engine.clock().timeScale() < kLiveTimeScale || ads_.fullScreen();
    // A new screen (its first focus changed) takes the focus to its first button.
    int first = firstFocus(focusTargets_);
    CompRef<Button> firstButton = first >= 0 ? focusButtons_[size_t(first)] : CompRef<Button>();
    bool present = std::find(focusButtons_.begin(), focusButtons_.end(), focus_) != focusButtons_.end();
    if (!(firstButton == firstFocus_) || !present) focus_ = firstButton;
    firstFocus_ = firstButton;
}

void UiLayer::moveFocus(FocusMove move) {
    if (!focusShown_) {
        focusShown_ = true;  // the first press shows where the focus is
        return;
    }
    auto it = std::find(focusButtons_.begin(), focusButtons_.end(), focus_);
    int current = it == focusButtons_.end() ? -1 : int(it - focusButtons_.begin());
    int next = rw::moveFocus(focusTargets_, current, move);
    if (next >= 0) focus_ = focusButtons_[size_t(next)];
}

bool UiLayer::pressFocus() {
    focusShown_ = true;
    if (ads_.fullScreen() && engine_) {
        if (adSkip_.w > 0) ads_.skip(engine_->ads());
        else if (adClose_.w > 0) ads_.close(engine_->ads());
        return true;
    }
    Button* b = focus_.get();
    return b && b->press();
}

ObjectRef UiLayer::focused() const {
    Button* b = focusShown_ ? focus_.get() : nullptr;
    return b ? b->object().ref() : ObjectRef();
}

void UiLayer::drawAds(Engine& engine, float width, float height) {
    ads_.update(engine.ads(), engine.clock().unscaledDeltaTime());
    UiPainter paint(ImGui::GetForegroundDrawList());
    ImDrawList* dl = paint.list();
    ImFont* font = ImGui::GetFont();
    auto label = [&](const std::string& english, ImVec2 lo, ImVec2 hi, float px, Vec3 color) {
        paint.set(UiPaint::Textured);
        const std::string t = translate(english);
        ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0, t.c_str());
        if (size.x > hi.x - lo.x && size.x > 0) {
            px *= (hi.x - lo.x) / size.x;
            size = font->CalcTextSizeA(px, FLT_MAX, 0, t.c_str());
        }
        dl->AddText(font, px, ImVec2((lo.x + hi.x - size.x) * 0.5f, (lo.y + hi.y - size.y) * 0.5f), uiColor(color, 1), t.c_str());
    };
    const Vec3 networkColor[3] = {{0.85f, 0.35f, 0.25f}, {0.25f, 0.55f, 0.85f}, {0.45f, 0.7f, 0.3f}};
    auto colorOf = [&](char n) { return networkColor[std::clamp(n - 'A', 0, 2)]; };
    for (const AdScreen::Banner& b : ads_.banners()) {
        ImVec2 lo(b.box.x * width, b.box.y * height), hi((b.box.x + b.box.w) * width, (b.box.y + b.box.h) * height);
        drawCard(paint, lo, hi, colorOf(b.network), 0.95f, 6, false);
        dl->AddRect(lo, hi, uiColor({1, 1, 1}, 0.8f), 6, 0, 2);
        label(b.label, ImVec2(lo.x + 8, lo.y), ImVec2(hi.x - 8, hi.y), (hi.y - lo.y) * 0.42f, {1, 1, 1});
    }
    adClose_ = adSkip_ = adCross_ = UiBox{0, 0, 0, 0};
    const auto& f = ads_.fullScreen();
    if (!f) return;
    // A full-screen placement covers the whole screen, as an interstitial does.
    ImVec2 lo(0, 0), hi(width, height);
    paint.set(UiPaint::Flat);
    dl->AddRectFilled(lo, hi, uiColor(colorOf(f->network) * 0.45f, 1));
    drawCard(paint, ImVec2(width * 0.04f, height * 0.05f), ImVec2(width * 0.96f, height * 0.95f),
             colorOf(f->network) * 0.7f, 1, 18, true);
    float u = height / 720.0f;
    label(f->label, ImVec2(lo.x + 20, lo.y + 30 * u), ImVec2(hi.x - 20, lo.y + 110 * u), 44 * u, {1, 1, 1});
    label(f->rewarded ? marked("A rewarded video of the simulated network")
                      : marked("A full-screen ad of the simulated network"),
          ImVec2(lo.x + 20, lo.y + 120 * u), ImVec2(hi.x - 20, lo.y + 170 * u), 26 * u, {0.9f, 0.9f, 0.9f});
    if (f->rewarded) {
        std::string left = f->secondsLeft > 0
                               ? fill(marked("Reward in {} s"), {std::to_string(int(std::ceil(f->secondsLeft)))})
                               : marked("Reward earned!");
        label(left, ImVec2(lo.x, lo.y + 200 * u), ImVec2(hi.x, lo.y + 300 * u), 56 * u, {1, 0.85f, 0.3f});
        // The video's progress bar.
        float frac = float(1 - f->secondsLeft / AdScreen::kRewardSeconds);
        ImVec2 blo(lo.x + 60 * u, lo.y + 320 * u), bhi(hi.x - 60 * u, lo.y + 340 * u);
        paint.set(UiPaint::Flat);
        dl->AddRectFilled(blo, bhi, uiColor({0, 0, 0}, 0.4f), 8);
        dl->AddRectFilled(blo, ImVec2(blo.x + (bhi.x - blo.x) * frac, bhi.y), uiColor({1, 0.85f, 0.3f}, 1), 8);
    }
    auto button = [&](UiBox& box, const char* caption, float cx, bool live, Vec3 color) {
        box = {cx - 110 * u, hi.y - 110 * u, 220 * u, 70 * u};
        ImVec2 blo(box.x, box.y), bhi(box.x + box.w, box.y + box.h);
        drawCard(paint, blo, bhi, live ? color : color * 0.45f, 1, 12, true);
        if (live && box.contains(px_, py_)) dl->AddRect(blo, bhi, uiColor({1, 1, 1}, 0.8f), 12, 0, 2);
        label(caption, blo, bhi, 32 * u, live ? Vec3{1, 1, 1} : Vec3{0.7f, 0.7f, 0.7f});
        if (!live) box = {0, 0, 0, 0};
    };
    float mid = (lo.x + hi.x) * 0.5f;
    if (f->rewarded && f->canSkip) button(adSkip_, marked("Skip"), mid, true, {0.4f, 0.42f, 0.5f});
    else button(adClose_, marked("Close"), mid, f->canClose, {0.2f, 0.7f, 0.3f});
    // The corner cross of an interstitial.
    if (!f->rewarded && f->canClose) {
        UiBox x{hi.x - 60 * u, lo.y + 12 * u, 48 * u, 48 * u};
        ImVec2 c(x.x + x.w / 2, x.y + x.h / 2);
        paint.set(UiPaint::Flat);
        dl->AddCircleFilled(c, x.w / 2, uiColor({0, 0, 0}, 0.5f), 20);
        float r = x.w * 0.22f;
        dl->AddLine(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), uiColor({1, 1, 1}, 1), 3);
        dl->AddLine(ImVec2(c.x - r, c.y + r), ImVec2(c.x + r, c.y - r), uiColor({1, 1, 1}, 1), 3);
        adCross_ = x;
    }
}

// Returns true whenever a card is up, wherever the tap lands, so nothing beneath reacts. Only the
// release acts on a button; the press is merely swallowed.
bool UiLayer::adTakesTap(float x, float y, bool up) {
    if (!ads_.fullScreen()) return false;
    // engine_ is null until the first draw.
    if (up && engine_) {
        if (adSkip_.contains(x, y)) ads_.skip(engine_->ads());
        else if (adClose_.contains(x, y) || adCross_.contains(x, y)) ads_.close(engine_->ads());
    }
    return true;
}

void UiLayer::draw(Engine& engine, float width, float height) {
    engine_ = &engine;
    engine.ads().setClosedByPlayer(true);
    std::vector<UiNode> nodes;
    UiBox screen{0, 0, width, height};
    for (SceneObject* root : engine.scene().roots()) collect(*root, screen, 1, nullptr, nodes);

    targets_.clear();
    owners_.clear();
    objects_.clear();
    for (const UiNode& n : nodes) {
        // Buttons always catch taps; images only when they can be seen, so
        // a fully transparent overlay does not swallow every tap.
        bool visibleImage = n.image && n.image->alpha > kInvisibleAlpha;
        if (!visibleImage && !n.button) continue;
        targets_.push_back(n.box);
        owners_.push_back(n.owner ? n.owner->refAs<Button>() : CompRef<Button>());
        objects_.push_back(n.object->ref());
    }
    updateFocus(engine, nodes);
    pulse_ += float(engine.clock().unscaledDeltaTime());
    Button* hovered = buttonAt(px_, py_).get();
    Button* held = down_ ? held_.get() : nullptr;
    Button* focused = focusShown_ && menuUp_ ? focus_.get() : nullptr;  // no ring on the road

    // A full-screen backdrop is not drawn where an opaque card drawn later
    // hides it: on a software rasteriser its pixels cost as much as seen ones.
    auto fullScreen = [&](const UiNode& n) { return !n.button && n.box.w >= width * 0.98f && n.box.h >= height * 0.98f; };
    auto hides = [&](const UiNode& n) {
        if (!n.image || n.image->alpha < 0.999f || n.box.w <= 0 || n.box.h <= 0 || fullScreen(n)) return false;
        if (n.button && (!n.button->interactable || n.button == held)) return false;  // dimmed, or sinking
        const std::string_view s = n.image->sprite;
        return s != "coin" && s != "lock" && s != "promo_icon" && s != "clear";
    };
    UiPainter paint(ImGui::GetBackgroundDrawList());
    ImDrawList* dl = paint.list();
    for (size_t at = 0; at < nodes.size(); ++at) {
        const UiNode& n = nodes[at];
        if (n.box.w <= 0 || n.box.h <= 0) continue;
        ImVec2 lo(n.box.x, n.box.y), hi(n.box.x + n.box.w, n.box.y + n.box.h);
        bool dimmed = n.owner && !n.owner->interactable;
        if (n.image || n.button) {
            Vec3 color = n.image ? n.image->color : Vec3{0.22f, 0.42f, 0.78f};
            float alpha = n.image ? n.image->alpha : 0.92f;
            if (n.button) {
                if (!n.button->interactable) {
                    color = color * 0.5f;
                    alpha *= 0.7f;
                } else if (n.button == held && n.button == hovered) {
                    color = color * 0.75f;
                } else if (n.button == hovered || n.button == focused) {
                    color = mix(color, {1, 1, 1}, 0.18f);
                }
            }
            const std::string_view sprite = n.image ? std::string_view(n.image->sprite) : std::string_view();
            bool pressed = n.button && n.button->interactable && n.button == held && n.button == hovered;
            if (pressed) {
                lo.y += 3;
                hi.y += 3;
            }
            const float rounding = cardRounding(n.box);
            if (sprite == "coin") {
                drawCoin(paint, lo, hi, alpha);
            } else if (sprite == "lock") {
                drawLock(paint, lo, hi, color, alpha);
            } else if (sprite == "promo_icon") {
                // Another game's icon: a car leaping off a ramp.
                drawCard(paint, lo, hi, {0.95f, 0.55f, 0.15f}, alpha, rounding, true);
                paint.set(UiPaint::Flat);
                float w = hi.x - lo.x, h = hi.y - lo.y;
                dl->AddTriangleFilled(ImVec2(lo.x + w * 0.1f, lo.y + h * 0.85f), ImVec2(lo.x + w * 0.55f, lo.y + h * 0.85f),
                                      ImVec2(lo.x + w * 0.55f, lo.y + h * 0.55f), uiColor({1, 1, 1}, alpha));
                dl->AddRectFilled(ImVec2(lo.x + w * 0.55f, lo.y + h * 0.2f), ImVec2(lo.x + w * 0.88f, lo.y + h * 0.38f),
                                  uiColor({0.15f, 0.45f, 0.9f}, alpha), 4);
                dl->AddCircleFilled(ImVec2(lo.x + w * 0.62f, lo.y + h * 0.4f), w * 0.05f, uiColor({0.1f, 0.1f, 0.1f}, alpha));
                dl->AddCircleFilled(ImVec2(lo.x + w * 0.82f, lo.y + h * 0.4f), w * 0.05f, uiColor({0.1f, 0.1f, 0.1f}, alpha));
            } else if (sprite == "clear" || (!n.button && alpha < 0.02f)) {
                // nothing to draw
            } else if (fullScreen(n)) {
                // A full-screen backdrop stays flat.
                std::vector<UiBox> holes;
                for (size_t above = at + 1; above < nodes.size(); ++above) {
                    if (!hides(nodes[above])) continue;
                    UiBox cross[2];
                    cardHides(nodes[above].box, cardRounding(nodes[above].box), cross);
                    holes.insert(holes.end(), cross, cross + 2);
                }
                paint.set(UiPaint::Flat);
                for (const UiBox& b : uncovered(n.box, holes))
                    dl->AddRectFilled(ImVec2(b.x, b.y), ImVec2(b.x + b.w, b.y + b.h), uiColor(color, alpha));
            } else {
                drawCard(paint, lo, hi, color, alpha, rounding, n.button != nullptr);
            }
            paint.set(UiPaint::Flat);
            if (n.button && n.button->interactable && n.button == hovered && !pressed)
                dl->AddRect(lo, hi, uiColor({1, 1, 1}, 0.75f), rounding, 0, 2.0f);
            if (n.button && n.button == focused) drawFocusRing(paint, lo, hi, rounding, pulse_);
        }
        if (n.slider) {
            // An image on the slider is its look: the track is that image
            // darkened, the filled part its colour. Else a green bar.
            float f = sliderFraction(n.slider->value(), n.slider->minValue(), n.slider->maxValue());
            float r = n.image ? 0.0f : std::min(n.box.h * 0.5f, 8.0f);
            Vec3 fill = n.image ? n.image->color : Vec3{0.32f, 0.82f, 0.38f};
            float alpha = n.image ? n.image->alpha : 1.0f;
            paint.set(UiPaint::Flat);
            dl->AddRectFilled(lo, hi, uiColor({0.05f, 0.05f, 0.08f}, 0.55f), r);
            if (f > 0) dl->AddRectFilled(lo, ImVec2(lo.x + n.box.w * f, hi.y), uiColor(fill, alpha), r);
        }
        if (n.text) drawText(paint, *n.text, n.box, n.textScale, height, dimmed ? 0.55f : 1.0f);
    }
    paint.set(UiPaint::Textured);  // as ImGui's own windows, drawn after it, expect
    drawAds(engine, width, height);
}

// Empty both when nothing is hit and when the topmost target is a plain image; the search does not
// go on to a button underneath.
CompRef<Button> UiLayer::buttonAt(float x, float y) const {
    int i = topmostHit(targets_, x, y);
    return i >= 0 ? owners_[size_t(i)] : CompRef<Button>();
}

void UiLayer::pointerMoved(float x, float y) {
    if (x != px_ || y != py_) focusShown_ = false;  // the pointer takes over
    px_ = x;
    py_ = y;
}

void UiLayer::pointerDown(float x, float y) {
    pointerMoved(x, y);
    // Returning before down_ and held_ are set means that a press on an ad cannot turn into a
    // button press on release.
    if (adTakesTap(x, y, false)) return;
    down_ = true;
    held_ = buttonAt(x, y);
    int i = topmostHit(targets_, x, y);
    if (i >= 0) {
        // This is the object actually hit, which may be an image inside a button, while held_ is
        // the button that owns it.
        holding_ = objects_[size_t(i)];
        tell(holding_, "pointerDown");
    }
}

void UiLayer::pointerUp(float x, float y) {
    pointerMoved(x, y);
    // A card can come up between press and release. The button press is then dropped, but the
    // object that heard pointerDown still gets its pointerUp.
    if (adTakesTap(x, y, true)) {
        down_ = false;
        held_ = {};
        tell(holding_, "pointerUp");
        holding_ = {};
        return;
    }
    // The press is copied and cleared before any widget code runs, so that code finds no press
    // still pending.
    CompRef<Button> held = held_;
    bool wasDown = down_;
    down_ = false;
    held_ = {};
    tell(holding_, "pointerUp");
    holding_ = {};
    if (!wasDown || !held) return;
    // Handles are compared, so going down on a button's face and coming up on an image inside it
    // still counts.
    if (buttonAt(x, y) == held)
        if (Button* b = held.get()) b->press();  // refuses by itself when not interactable
}

// Ends a press as a release would, but without pressing the button.
void UiLayer::pointerCancelled() {
    tell(holding_, "pointerUp");
    holding_ = {};
    down_ = false;
    held_ = {};
    // Places the pointer off the screen, so nothing on it stays highlighted until the next move.
    px_ = py_ = -1;
}

}  // namespace rw
