/*
 * Answers the driver's language and translate commands. Bad arguments throw a DriverError before
 * anything changes, and both forms of language end in the same answer.
 */
#include "app/language_commands.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/player_config.h"
#include "engine/translations.h"

namespace {

rw::DriverAnswer languageAnswer(rw::Engine& engine) {
    rw::ValueList shipped;
    for (const std::string& code : rw::shippedLanguages()) shipped.push_back(code);
    rw::DriverAnswer a;
    a.set("language", rw::shownLanguage());
    // The configured choice, which may differ from the language shown, for instance after a
    // language command.
    a.set("setting", engine.config().settings().language);
    a.set("languages", shipped);
    return a;
}

rw::DriverAnswer languageCommand(rw::Engine& engine, const std::vector<std::string>& args) {
    if (args.size() > 1) throw rw::DriverError("usage: language | language CODE");
    if (args.size() == 1) {
        // A throwaway config checks the code by the settings' own rules, leaving the engine's
        // config untouched; set returns an empty text when it accepts the value.
        rw::PlayerConfig probe;
        if (!probe.set("language", args[0]).empty())
            throw rw::DriverError("language takes auto or a language's code (en, fr, de), not " + args[0]);
        engine.log().write("Language: " + rw::useLanguage(args[0]));
    }
    return languageAnswer(engine);
}

rw::DriverAnswer translateCommand(rw::Engine&, const std::vector<std::string>& args) {
    if (args.empty()) throw rw::DriverError("usage: translate TEXT");
    std::string text;
    // Rejoins the words with single spaces, so the arguments "Main" and "menu" are looked up as
    // "Main menu".
    for (const std::string& w : args) text += (text.empty() ? "" : " ") + w;
    rw::DriverAnswer a;
    a.set("text", rw::translate(text));
    return a;
}

}  // namespace

rw::DriverCommands languageDriverCommands() {
    return {{"language", languageCommand}, {"translate", translateCommand}};
}
