#pragma once
// An animator: a current state and named boolean parameters. What a state
// looks like is the renderer's business; the game only switches them.

#include <map>
#include <string>

#include "engine/class_info.h"
#include "engine/component.h"

namespace rw {

class Animator : public Component {
    RW_COMPONENT(Animator)
public:
    std::string state;  // the state playing now ("" = the default)
    // States, separated by commas, that take the object out of sight (a
    // panel slid away): the renderer draws neither it nor its children.
    std::string hiddenIn;

    void play(const std::string& s) { state = s; ++plays_; }
    void setBool(const std::string& name, bool v) { params_[name] = v; }
    bool getBool(const std::string& name) const {
        auto it = params_.find(name);
        return it != params_.end() && it->second;
    }
    const std::map<std::string, bool>& params() const { return params_; }
    int plays() const { return plays_; }

    static void declare(ClassBuilder<Animator>& c) {
        c.field("state", &Animator::state).field("hiddenIn", &Animator::hiddenIn);
    }

private:
    std::map<std::string, bool> params_;
    int plays_ = 0;
};

}  // namespace rw
