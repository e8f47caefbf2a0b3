/*
 * Opens the store page built from packageId, or deactivates the icon's own object on closing;
 * declare() gives the names by which both are reached.
 */
#include "menu/promotion_icon.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

void PromotionIcon::openPromotedApp() { engine().platform().openUrl("market://details?id=" + packageId); }

void PromotionIcon::closePromotion() { object().setActive(false); }

void PromotionIcon::declare(rw::ClassBuilder<PromotionIcon>& c) {
    c.field("IconID1", &PromotionIcon::packageId)
        .op("clickonIcon", &PromotionIcon::openPromotedApp)
        .op("closethisIcon", &PromotionIcon::closePromotion);
}
