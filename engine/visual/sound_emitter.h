#pragma once
// A sound source on an object: played from the start or stopped.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"

namespace rw {

class SoundEmitter : public Component {
    RW_COMPONENT(SoundEmitter)
public:
    std::string clip;
    bool playing = false;

    void playFromStart() { playing = true; ++plays_; }
    void stop() { playing = false; }
    int plays() const { return plays_; }

    static void declare(ClassBuilder<SoundEmitter>& c) {
        c.field("clip", &SoundEmitter::clip)
            .field("playing", &SoundEmitter::playing)
            .op("playFromStart", &SoundEmitter::playFromStart)
            .op("stop", &SoundEmitter::stop);
    }

private:
    int plays_ = 0;
};

}  // namespace rw
