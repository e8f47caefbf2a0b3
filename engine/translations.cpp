#include "engine/translations.h"

#include <libintl.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// gettext's documented way to drop the translations it has looked up when
// LANGUAGE changes while the program runs.
extern "C" int _nl_msg_cat_cntr;

namespace rw {

namespace {

constexpr const char* kSystemLanguage = "RAMPWRIGHT_SYSTEM_LANGUAGE";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The language part of a locale name: "fr" of "fr_CA.UTF-8@euro".
std::string languageOf(std::string_view locale) {
    size_t end = locale.find_first_of("_.@");
    return std::string(locale.substr(0, end));
}

}  // namespace

void bindTranslations(const std::string& domain, const std::string& localeDir) {
    // The player's own LANGUAGE, kept aside: useLanguage() sets LANGUAGE
    // to the language shown, and "auto" still means the system's.
    if (!std::getenv(kSystemLanguage)) {
        const char* own = std::getenv("LANGUAGE");
        setenv(kSystemLanguage, own ? own : "", 1);
    }
    // gettext takes LANGUAGE only when the messages' locale is not "C";
    // C.UTF-8 is on every system and changes nothing else (numbers stay
    // as the driver writes them: only LC_MESSAGES is set).
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) std::setlocale(LC_MESSAGES, "");
    bindtextdomain(domain.c_str(), localeDir.c_str());
    bind_textdomain_codeset(domain.c_str(), "UTF-8");
    textdomain(domain.c_str());
}

std::vector<std::string> shippedLanguages() {
    namespace fs = std::filesystem;
    std::vector<std::string> out{"en"};
    const char* domain = textdomain(nullptr);
    const char* dir = domain ? bindtextdomain(domain, nullptr) : nullptr;
    std::error_code ec;
    if (dir && fs::is_directory(dir, ec))
        for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
            std::string code = e.path().filename().string();
            if (code != "en" && fs::is_regular_file(e.path() / "LC_MESSAGES" / (std::string(domain) + ".mo"), ec))
                out.push_back(code);
        }
    std::sort(out.begin(), out.end());
    return out;
}

std::string systemLanguage(const std::vector<std::string>& shipped) {
    auto known = [&](const std::string& code) {
        return std::find(shipped.begin(), shipped.end(), code) != shipped.end();
    };
    const bool kept = std::getenv(kSystemLanguage) != nullptr;
    for (const char* name : {kept ? kSystemLanguage : "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string_view list(v);
        // LANGUAGE is a list ("fr:de"); the others one locale each.
        for (size_t at = 0; at <= list.size();) {
            size_t end = std::min(list.find(':', at), list.size());
            std::string code = languageOf(list.substr(at, end - at));
            if (code == "C" || code == "POSIX") return "en";
            if (known(code)) return code;
            at = end + 1;
        }
    }
    return "en";
}

std::string useLanguage(const std::string& setting) {
    std::vector<std::string> shipped = shippedLanguages();
    std::string code = setting == "auto" || setting.empty() ? systemLanguage(shipped) : setting;
    if (std::find(shipped.begin(), shipped.end(), code) == shipped.end()) code = "en";
    setenv("LANGUAGE", code.c_str(), 1);
    ++_nl_msg_cat_cntr;
    return code;
}

std::string shownLanguage() {
    const char* v = std::getenv("LANGUAGE");
    return v && *v ? std::string(v) : "en";
}

std::string languageName(const std::string& code) {
    struct Name {
        const char* code;
        const char* name;
    };
    constexpr Name names[] = {{"de", "Deutsch"}, {"en", "English"}, {"es", "Español"},
                              {"fr", "Français"}, {"it", "Italiano"}, {"nl", "Nederlands"}};
    for (const Name& n : names)
        if (code == n.code) return n.name;
    return code;
}

std::string fill(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "{}") == 0) {
            if (next < values.size()) out += values[next++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string translate(std::string_view english) {
    if (english.empty()) return {};
    std::string text(english);
    const char* t = gettext(text.c_str());
    if (std::strcmp(t, text.c_str()) != 0) return t;
    // Again with the numbers as "{}": a number is a run of digits, with
    // ':' or '.' between digits ("0:12.3").
    std::string pattern;
    std::vector<std::string> numbers;
    for (size_t i = 0; i < text.size();) {
        if (!isDigit(text[i])) {
            pattern += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() &&
               (isDigit(text[end]) ||
                ((text[end] == ':' || text[end] == '.') && end + 1 < text.size() && isDigit(text[end + 1]))))
            ++end;
        numbers.push_back(text.substr(i, end - i));
        pattern += "{}";
        i = end;
    }
    if (numbers.empty()) return text;
    const char* p = gettext(pattern.c_str());
    if (std::strcmp(p, pattern.c_str()) == 0) return text;
    return fill(p, numbers);
}

}  // namespace rw
