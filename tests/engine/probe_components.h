/*
 * Gives tests a component whose fields, operations and routines can be reached by name, and whose
 * lifecycle hooks leave a readable trail. Scene JSON fills the fields, a test starts a routine or
 * an operation by its string name, and the hooks append to the shared journal, from which the
 * order of events is read back. The journal outlives a single world, so a test that cares about
 * position in it clears it first.
 */
#pragma once
// Test components that record what the engine does to them.

#include <string>
#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene_object.h"

// Every probe appends "<object>:<event>" to one shared journal.
std::vector<std::string>& journal();

class Probe : public rw::Component {
    RW_COMPONENT(Probe)
public:
    int32_t count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    rw::ObjectRef other;
    std::vector<rw::ObjectRef> list;
    rw::CompRef<Probe> peer;
    // Silences the frame, late and physics entries only; created, first and ending are journalled
    // regardless.
    bool logSteps = true;

    void bump() { ++count; }
    void add(int32_t n) { count += n; }
    rw::Routine waitThenLog();
    rw::Routine chain();
    rw::Routine twoWaits();
    rw::Routine waitZero();
    rw::Routine activateOther();

    // These strings are what scene files, startRoutine and invokeAfter look up, so a renamed entry
    // fails when a test runs, not when it compiles.
    static void declare(rw::ClassBuilder<Probe>& c) {
        c.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("label", &Probe::label)
            .field("other", &Probe::other)
            .field("list", &Probe::list)
            .field("peer", &Probe::peer)
            .field("logSteps", &Probe::logSteps)
            .op("bump", &Probe::bump)
            .op("add", &Probe::add)
            .routine("waitThenLog", &Probe::waitThenLog)
            .routine("chain", &Probe::chain)
            .routine("twoWaits", &Probe::twoWaits)
            .routine("waitZero", &Probe::waitZero)
            .routine("activateOther", &Probe::activateOther);
    }

protected:
    void created() override { note("created"); }
    void beforeFirstFrame() override { note("first"); }
    void frameStep() override { if (logSteps) note("frame"); }
    void lateStep() override { if (logSteps) note("late"); }
    void physicsStep() override { if (logSteps) note("physics"); }
    void ending() override { note("ending"); }

private:
    void note(const std::string& what) { journal().push_back(object().name() + ":" + what); }
};

// A component with no stepping hooks at all.
class Idle : public rw::Component {
    RW_COMPONENT(Idle)
public:
    static void declare(rw::ClassBuilder<Idle>&) {}
};

// Survives scene loads and keeps a class-wide reference to its latest instance.
class Keeper : public rw::Component {
    RW_COMPONENT(Keeper)
public:
    static rw::CompRef<Keeper> Instance;
    static void declare(rw::ClassBuilder<Keeper>&) {}

protected:
    // A second Keeper takes over Instance while the first lives on, as both outlast loads.
    void created() override {
        Instance = refAs<Keeper>();
        object().markSurvivesLoads();
    }
};

rw::ClassRegistry& probeClasses();
