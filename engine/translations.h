#pragma once
// The player's language: texts are written in English everywhere (scenes,
// code, the driver's answers, the log) and translated only where they are
// shown, through gettext catalogs (LOCALE/CODE/LC_MESSAGES/DOMAIN.mo, made
// from po/CODE.po). A shown text that is not in the catalog as it stands is
// looked up once more with each number in it written "{}" ("Levels 1-5" as
// "Levels {}-{}", "Best 0:12.3" as "Best {}"), and the numbers are put back
// into the translation in their order. So code that composes a text says
// so with fill(marked("Best {}"), time) and stays readable in English.
//
// The state is gettext's own (the bound folder, the language in LANGUAGE):
// one language for the whole program, as the player has one.

#include <string>
#include <string_view>
#include <vector>

namespace rw {

// Marks an English text for the template (po/) without translating it:
// the code keeps it in English, the screen translates it when shown.
constexpr const char* marked(const char* english) { return english; }

// Binds the program's catalogs in `localeDir` as the texts to show.
void bindTranslations(const std::string& domain, const std::string& localeDir);

// "en" and every language with a catalog in the bound folder, sorted.
std::vector<std::string> shippedLanguages();

// The first of the system's languages (LANGUAGE as the program found it,
// LC_ALL, LC_MESSAGES, LANG) that `shipped` holds, else "en".
std::string systemLanguage(const std::vector<std::string>& shipped);

// Shows texts in `setting` ("auto": the system's language); one without a
// catalog shows English. Returns the language now shown.
std::string useLanguage(const std::string& setting);
std::string shownLanguage();

// The language's name in itself ("Français"), else its code.
std::string languageName(const std::string& code);

// The text as shown in the player's language (see the note above).
std::string translate(std::string_view english);
// `pattern` with each "{}" replaced by the next of `values`.
std::string fill(std::string_view pattern, const std::vector<std::string>& values);

}  // namespace rw
