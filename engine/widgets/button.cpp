/*
 * Carries out a button press and converts a button's bindings between field values and typed form.
 * pressShortcut picks a button by its shortcut name and goes through press, so both routes share
 * the same checks, tick and calls. The bindings that press walks are those the onTap field's
 * setter stored, each naming its operation by text that is looked up at the moment of the press.
 */
#include "engine/widgets/button.h"

#include "engine/audio/sound_mixer.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/session_tap.h"

namespace rw {

namespace {
// The widget kit's tap: a short, soft tick that falls in pitch.
std::vector<float> tapClip() {
    constexpr int rate = SoundMixer::kClipRate;
    std::vector<float> s;
    synth::addTone(s, rate, {.seconds = 0.05f, .freq = 1400, .freqEnd = 700, .amp = 0.5f, .attack = 0.001f,
                             .release = 0.03f, .decay = true});
    std::vector<float> click = synth::noise(0.008f, rate, 3);
    synth::fade(click, rate, 0.001f, 0.006f);
    synth::mixInto(s, click, rate, 0, 0.25f);
    return s;
}
}  // namespace

bool Button::press() {
    if (!running() || !interactable) return false;
    // Asked before the tick and the operations, so a press the session tap turns down neither
    // sounds nor calls anything.
    if (SessionTap* tap = engine().sessionTap(); tap && !tap->buttonPressing(*this)) return false;
    SoundMixer& mix = engine().audio();
    mix.ensureClip("tap", tapClip);
    mix.play("tap", {.bus = SoundBus::Interface});
    // Copy: a handler may change the bindings or leave the scene.
    std::vector<ButtonBinding> calls = bindings;
    for (const ButtonBinding& b : calls) {
        Component* target = b.target.get();
        // A binding whose target is gone or whose operation is not found is passed over; the later
        // ones still run and the press still counts as true.
        if (!target || !target->classInfo()) continue;
        if (const OpInfo* op = target->classInfo()->op(b.op)) op->call(*target, b.arg);
    }
    return true;
}

bool pressShortcut(Engine& engine, std::string_view shortcut) {
    // A button's shortcut is empty unless set, so an empty name would otherwise match one that has
    // none.
    if (shortcut.empty()) return false;
    std::vector<Component*> buttons = engine.scene().instancesOf("Button");
    // Walked from the back to reach the topmost button first. The first match settles the answer:
    // if its press is refused, no button beneath it is tried.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        auto* b = static_cast<Button*>(*it);
        if (b->shortcut == shortcut && b->running() && b->interactable) return b->press();
    }
    return false;
}

void Button::declare(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable);
    c.field("shortcut", &Button::shortcut);
    c.field("defaultFocus", &Button::defaultFocus);
    // Bindings travel as [target component, op name, arg or null]; the
    // loader has checked that the op exists and takes the argument given.
    c.custom(FieldInfo{
        "onTap", FieldKind::Bindings, {},
        [](const Component& self) {
            ValueList out;
            for (auto& b : static_cast<const Button&>(self).bindings)
                out.push_back(ValueList{Value(b.target), Value(b.op),
                                        b.hasArg ? Value(int64_t(b.arg)) : Value()});
            return Value(std::move(out));
        },
        [](Component& self, const Value& v) -> std::string {
            auto* list = v.as<ValueList>();
            if (!list) return "expected an array of bindings";
            // Filled on the side and moved in only after the last entry is read, so a malformed
            // entry leaves the button's old bindings whole.
            std::vector<ButtonBinding> out;
            for (auto& e : *list) {
                auto* t = e.as<ValueList>();
                if (!t || t->size() != 3) return "malformed binding";
                ButtonBinding b;
                if (auto* r = (*t)[0].as<AnyCompRef>()) b.target = *r;
                if (auto* s = (*t)[1].as<std::string>()) b.op = *s;
                // A null third element leaves hasArg false, and the getter writes null back for
                // it, so "no argument" stays distinct from an argument of 0.
                if (auto* i = (*t)[2].as<int64_t>()) {
                    b.hasArg = true;
                    b.arg = int32_t(*i);
                }
                out.push_back(std::move(b));
            }
            static_cast<Button&>(self).bindings = std::move(out);
            return {};
        }});
}

}  // namespace rw
