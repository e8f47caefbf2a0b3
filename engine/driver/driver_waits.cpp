// The driver's waits: advance frame by frame until something holds or a
// budget of real seconds runs out. `until-log` watches the log; `until`
// asks a query command each frame and watches one field of its answer, so
// a script waits on the game's state (a panel shown, a run finished)
// rather than on the wording of a log line.

#include <charconv>
#include <string>

#include "engine/driver/driver_impl.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace rw {

namespace {

constexpr int64_t kMaxFrames = 100'000'000;

// `until`'s condition: KEY=VALUE or KEY!=VALUE over one field of an answer.
struct Condition {
    std::string key;
    std::string value;
    bool equal = true;

    static Condition parse(const std::string& text) {
        Condition c;
        size_t at = text.find("!=");
        size_t len = 2;
        if (at == std::string::npos) {
            at = text.find('=');
            len = 1;
        } else {
            c.equal = false;
        }
        if (at == std::string::npos || at == 0 || at + len >= text.size())
            throw DriverError("expected a condition KEY=VALUE or KEY!=VALUE, got '" + text + "'");
        c.key = text.substr(0, at);
        c.value = text.substr(at + len);
        return c;
    }

    // A refused answer, or one without the key, never holds. A number
    // compares as a number (3 is 3.0), text as it reads, anything else as
    // its JSON form (true, null).
    bool holds(const Json& answer) const {
        if (!answer.value("ok", false) || !answer.contains(key)) return false;
        const Json& v = answer[key];
        bool same = false;
        if (double n = 0; v.is_number() && parsesAsNumber(n)) {
            same = v.get<double>() == n;
        } else {
            same = (v.is_string() ? v.get<std::string>() : v.dump()) == value;
        }
        return same == equal;
    }

    bool parsesAsNumber(double& n) const {
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        return ec == std::errc() && p == value.data() + value.size();
    }
};

// Commands that move time on, end the session or wait themselves cannot be
// the asked command: it runs once a frame and must only look.
bool movesTime(const std::string& name) {
    return name == "step" || name == "advance" || name == "until" || name == "until-log" ||
           name == "load" || name == "quit";
}

}  // namespace

void addWaitCommands(Driver::Impl& d) {
    d.commands["until-log"] = [](Driver::Impl& d, const CommandLine& c) {
        if (c.args.size() < 2) throw DriverError("usage: until-log TEXT MAXSECONDS");
        double maxS = parseNumber(c.args.back(), 0, kMaxFrames * d.frameDt, "seconds");
        std::string text;
        for (size_t i = 0; i + 1 < c.args.size(); ++i) text += (i ? " " : "") + c.args[i];
        // Each frame looks only at the lines written since the last look.
        uint64_t unseen = d.engine.log().end();
        double start = d.engine.clock().realTime();
        bool found = false;
        while (true) {
            if (d.engine.log().containsSince(unseen, text)) {
                found = true;
                break;
            }
            unseen = d.engine.log().end();
            if (d.engine.clock().realTime() - start >= maxS - 1e-9) break;
            d.stepFrames(1);
            if (d.engine.quitRequested()) break;
        }
        return Json{{"found", found}, {"realtime", d.engine.clock().realTime()}};
    };

    d.commands["until"] = [](Driver::Impl& d, const CommandLine& c) {
        if (c.args.size() < 3) throw DriverError("usage: until KEY=VALUE MAXSECONDS COMMAND [ARGS...]");
        const Condition cond = Condition::parse(c.args[0]);
        const double maxS = parseNumber(c.args[1], 0, kMaxFrames * d.frameDt, "seconds");
        CommandLine asked;
        asked.name = c.args[2];
        asked.args.assign(c.args.begin() + 3, c.args.end());
        for (size_t i = 1; i < asked.args.size(); ++i) asked.rest += (i > 1 ? " " : "") + asked.args[i];
        auto it = d.commands.find(asked.name);
        if (it == d.commands.end()) throw DriverError("unknown command " + asked.name);
        if (movesTime(asked.name)) throw DriverError("until asks a query each frame; " + asked.name + " is not one");

        const double start = d.engine.clock().realTime();
        Json answer;
        bool found = false;
        while (true) {
            answer = d.ask(it->second, asked);
            if (cond.holds(answer)) {
                found = true;
                break;
            }
            if (d.engine.clock().realTime() - start >= maxS - 1e-9) break;
            d.stepFrames(1);
            if (d.engine.quitRequested()) break;
        }
        return Json{{"found", found}, {"realtime", d.engine.clock().realTime()}, {"answer", answer}};
    };
}

}  // namespace rw
