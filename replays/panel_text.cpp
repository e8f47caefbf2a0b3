/*
 * Builds a positioned and styled text under a panel and hands it back without setting the words it
 * shows.
 */
#include "replays/panel_text.h"

#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_rect.h"

namespace replays {

rw::Text* addPanelText(rw::Engine& engine, rw::SceneObject& panel, const std::string& name, rw::Vec3 pos,
                       rw::Vec3 size, float fontSize, rw::Vec3 color) {
    if (rw::SceneObject* old = panel.childNamed(name)) engine.scene().destroy(*old);
    const rw::ClassInfo* rect = engine.classes().find(rw::UiRect::kClassName);
    const rw::ClassInfo* text = engine.classes().find(rw::Text::kClassName);
    // Both classes are looked up before the child is created, so a null return leaves no
    // half-built object behind. The old child of that name has already been destroyed by then.
    if (!rect || !text) return nullptr;
    rw::SceneObject& o = engine.scene().createObject(name, &panel);
    auto& r = static_cast<rw::UiRect&>(engine.scene().addComponent(o, *rect));
    r.position = pos;
    r.size = size;
    auto& t = static_cast<rw::Text&>(engine.scene().addComponent(o, *text));
    t.fontSize = fontSize;
    t.color = color;
    return &t;
}

}  // namespace replays
