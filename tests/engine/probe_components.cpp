#include "tests/engine/probe_components.h"

#include "engine/builtin_components.h"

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

rw::ClassRegistry& probeClasses() {
    static rw::ClassRegistry* reg = [] {
        auto* r = new rw::ClassRegistry;
        rw::registerEngineComponents(*r);
        r->add<Probe>();
        r->add<Idle>();
        r->add<Keeper>();
        return r;
    }();
    return *reg;
}
