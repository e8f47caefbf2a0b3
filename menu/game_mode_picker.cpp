/*
 * Stores the picked game mode in the preferences and shows it in the menu. The first frame and
 * each accepted choice both end in show(), which reads the mode back from the store, so the label
 * and the marks follow what is stored.
 */
#include "menu/game_mode_picker.h"

#include <string>

#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "progress/game_mode.h"

void GameModePicker::declare(rw::ClassBuilder<GameModePicker>& c) {
    c.field("ModeLabel", &GameModePicker::modeLabel).field("Choices", &GameModePicker::choices);
    c.op("ChooseMode", &GameModePicker::choose);
}

void GameModePicker::beforeFirstFrame() { show(); }

void GameModePicker::choose(int32_t mode) {
    // Checked before the cast, so a number outside the modes is neither stored nor shown.
    if (mode < 0 || mode >= progress::kGameModeCount) return;
    progress::setGameMode(engine().prefs(), progress::GameMode(mode));
    log("Game mode " + std::string(progress::gameModeId(progress::GameMode(mode))));
    show();
}

void GameModePicker::show() {
    const progress::GameMode mode = progress::gameMode(engine().prefs());
    if (rw::Text* t = modeLabel.get()) t->text = std::string(progress::gameModeName(mode));
    for (size_t i = 0; i < choices.size(); ++i) {
        rw::SceneObject* row = choices[i].get();
        if (!row) continue;
        // Rows match modes by position: for mode 1 the mark goes on in row 1 and off in the
        // others.
        for (rw::SceneObject* child : row->children())
            if (child->name() == "Chosen") child->setActive(int(i) == int(mode));
    }
}
