/*
 * Opens the store page built from packageId, or closes the icon by deactivating its own object;
 * declare() binds both actions to names.
 */
#include "menu/mark_icon.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

void MarkIcon::openPromotedApp() { engine().platform().openUrl("market://details?id=" + packageId); }

void MarkIcon::closePromotion() { object().setActive(false); }

void MarkIcon::declare(rw::ClassBuilder<MarkIcon>& c) {
    c.field("IconID1", &MarkIcon::packageId)
        .op("clickonIcon", &MarkIcon::openPromotedApp)
        .op("closethisIcon", &MarkIcon::closePromotion);
}
