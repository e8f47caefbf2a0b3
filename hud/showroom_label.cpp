/*
 * Copies the shown car's name and ownership into two text widgets on every frame. The model number
 * comes from PlayGame, and without one the texts keep what they last said.
 */
#include "hud/showroom_label.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/preference_store.h"
#include "engine/translations.h"
#include "engine/widgets/text.h"
#include "gameplay/play_game.h"
#include "progress/progress_keys.h"

// Skips `index` commas, then takes the text up to the next one. With "a,b,c" and index 1, start
// becomes 2 and end 3, giving "b"; index 3 runs out of commas and gives "".
std::string nthName(const std::string& names, int index) {
    if (index < 0) return {};
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = names.find(',', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    size_t end = names.find(',', start);
    return names.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void ShowroomLabel::declare(rw::ClassBuilder<ShowroomLabel>& c) {
    c.field("names", &ShowroomLabel::names).field("Name", &ShowroomLabel::nameText).field("Status", &ShowroomLabel::statusText);
}

void ShowroomLabel::frameStep() {
    PlayGame* game = engine().scene().latest<PlayGame>();
    if (!game) return;
    int model = game->modelShown();
    if (rw::Text* t = nameText.get())
        t->text = nthName(names, model);
    // Model 0 counts as owned without a stored key; the others need a stored 1.
    bool owned = model == 0 || engine().prefs().getInt(progress::carKey(model)) == 1;
    if (rw::Text* t = statusText.get()) {
        t->text = owned ? rw::marked("Owned") : rw::marked("Locked");
        t->color = owned ? rw::Vec3{0.35f, 0.85f, 0.45f} : rw::Vec3{0.95f, 0.6f, 0.3f};
    }
}
