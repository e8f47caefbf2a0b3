/*
 * Opens the store page for the authored package identifier, or hides the icon's own object; both
 * are registered as operations.
 */
#include "menu/mark_icon.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

void MarkIcon::clickonIcon() { engine().platform().openUrl("market://details?id=" + IconID1); }

void MarkIcon::closethisIcon() { object().setActive(false); }

void MarkIcon::declare(rw::ClassBuilder<MarkIcon>& c) {
    c.field("IconID1", &MarkIcon::IconID1)
        .op("clickonIcon", &MarkIcon::clickonIcon)
        .op("closethisIcon", &MarkIcon::closethisIcon);
}
