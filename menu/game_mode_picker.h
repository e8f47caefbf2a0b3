#pragma once
// The menu's choice of game mode (progress/game_mode.h): the Game mode
// panel's rows each pick one, the main panel's Game mode button says which
// is picked, and the picked row carries a mark. The panel opens and closes
// through its buttons' panel switches; this component only stores the
// choice and shows it.

#include <cstdint>
#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/widgets/text.h"

class GameModePicker : public rw::Component {
    RW_COMPONENT_AS(GameModePicker, "GameModes")
public:
    rw::CompRef<rw::Text> modeLabel;     // on the main panel: the picked mode's name
    std::vector<rw::ObjectRef> choices;  // one row a mode, in the modes' order; child "Chosen" marks it

    // Stores mode `mode` (0 to 2; any other value changes nothing) and shows it.
    void choose(int32_t mode);

    static void declare(rw::ClassBuilder<GameModePicker>& c);

protected:
    void beforeFirstFrame() override;

private:
    void show();
};
