/*
 * Keeps the shared journal, the coroutine bodies and the class registry that the engine tests use.
 * A started routine runs up to its first co_await, so whatever it then adds to the journal or to
 * count shows when the engine resumed it.
 */
#include "tests/engine/probe_components.h"

#include "engine/setup/engine_parts.h"

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

rw::CompRef<Keeper> Keeper::Instance;

rw::Routine Probe::waitThenLog() {
    journal().push_back(object().name() + ":routine-start");
    co_await rw::wait(3);
    journal().push_back(object().name() + ":routine-end");
}

rw::Routine Probe::chain() {
    co_await rw::wait(0.5);
    ++count;
    co_await rw::wait(0.5);
    ++count;
}

rw::Routine Probe::twoWaits() {
    co_await rw::wait(1);
    journal().push_back(object().name() + ":waited-1");
    co_await rw::wait(2);
    journal().push_back(object().name() + ":waited-2");
}

rw::Routine Probe::waitZero() {
    co_await rw::wait(0);
    journal().push_back(object().name() + ":after-zero");
}

rw::Routine Probe::activateOther() {
    co_await rw::wait(0.001);
    if (rw::SceneObject* o = other.get()) o->setActive(true);
}

rw::ClassRegistry& probeClasses() {
    // Built on first use and never deleted here, so the returned reference stays valid until the
    // process ends.
    static rw::ClassRegistry* reg = [] {
        auto* r = new rw::ClassRegistry;
        rw::registerEngineParts(*r);
        r->add<Probe>();
        r->add<Idle>();
        r->add<Keeper>();
        return r;
    }();
    return *reg;
}
