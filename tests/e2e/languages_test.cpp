// The shown language: the game starts in each language shipped, takes the
// system's by default, shows English for one it has no texts of, and
// translates a shown text with numbers in it by its pattern.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

std::string run(const std::string& env, const std::string& args, const std::string& commands, int& code) {
    // A clean locale environment, then the case's own.
    std::string cmd = "printf '" + commands + "' | env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " + env + " '" +
                      std::string(RW_BINARY) + "' --headless " + args + " 2>&1";
    std::string out;
    std::FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

bool has(const std::string& out, const std::string& part) { return out.find(part) != std::string::npos; }

TEST(Languages, TheGameStartsInEachLanguageShippedAndShowsItsTexts) {
    struct Case {
        const char* language;
        const char* play;       // the menu's "Play"
        const char* levels;     // "Levels 6-10", numbers put back into the pattern
        const char* replay;     // "Replay: level 3, 0:12.3"
    } cases[] = {
        {"en", "Play", "Levels 6-10", "Replay: level 3, 0:12.3"},
        {"fr", "Jouer", "Niveaux 6 à 10", "Revoir : niveau 3, 0:12.3"},
        {"de", "Spielen", "Level 6–10", "Wiederholung: Level 3, 0:12.3"},
    };
    for (const Case& c : cases) {
        int code = -1;
        std::string out = run("", std::string("--language=") + c.language,
                              "scene\\nlanguage\\ntranslate Play\\ntranslate Levels 6-10\\n"
                              "translate Replay: level 3, 0:12.3\\ntranslate Nothing shows this 42\\nquit\\n",
                              code);
        EXPECT_EQ(code, 0) << out;
        EXPECT_TRUE(has(out, "\"scene\":\"GUI\"")) << out;
        EXPECT_TRUE(has(out, std::string("\"language\":\"") + c.language + "\"")) << out;
        EXPECT_TRUE(has(out, "\"languages\":[\"de\",\"en\",\"fr\"]")) << out;
        EXPECT_TRUE(has(out, std::string("{\"ok\":true,\"text\":\"") + c.play + "\"}")) << c.language << out;
        EXPECT_TRUE(has(out, std::string("{\"ok\":true,\"text\":\"") + c.levels + "\"}")) << c.language << out;
        EXPECT_TRUE(has(out, std::string("{\"ok\":true,\"text\":\"") + c.replay + "\"}")) << c.language << out;
        // A text no catalog holds is shown as it is.
        EXPECT_TRUE(has(out, "{\"ok\":true,\"text\":\"Nothing shows this 42\"}")) << c.language << out;
    }
}

TEST(Languages, TheSystemsLanguageIsTheDefaultAndOneWithoutTextsShowsEnglish) {
    struct Case {
        const char* env;
        const char* args;
        const char* shown;
    } cases[] = {
        {"LANG=de_DE.UTF-8", "", "de"},
        {"LC_MESSAGES=fr_CA.UTF-8 LANG=de_DE.UTF-8", "", "fr"},
        {"LANGUAGE=es:fr LANG=de_DE.UTF-8", "", "fr"},  // the first shipped of the list
        {"LANG=es_ES.UTF-8", "", "en"},
        {"LANG=C", "", "en"},
        {"", "", "en"},
        {"LANG=de_DE.UTF-8", "--language=auto", "de"},
        {"LANG=de_DE.UTF-8", "--language=fr", "fr"},
        {"LANG=de_DE.UTF-8", "--language=es", "en"},
    };
    for (const Case& c : cases) {
        int code = -1;
        std::string out = run(c.env, c.args, "language\\nlog\\nquit\\n", code);
        EXPECT_EQ(code, 0) << c.env << " " << c.args << ": " << out;
        EXPECT_TRUE(has(out, std::string("\"language\":\"") + c.shown + "\"")) << c.env << " " << c.args << ": " << out;
        EXPECT_TRUE(has(out, std::string("Language: ") + c.shown)) << c.env << " " << c.args << ": " << out;
    }
    // The driver switches it for the run; a code that is no code is refused.
    int code = -1;
    std::string out = run("", "", "language de\\ntranslate Play\\nlanguage D\\nlanguage\\nquit\\n", code);
    EXPECT_TRUE(has(out, "{\"ok\":true,\"text\":\"Spielen\"}")) << out;
    EXPECT_TRUE(has(out, "\"ok\":false,\"error\":\"language takes auto or a language's code")) << out;
    EXPECT_TRUE(has(out, "\"language\":\"de\",\"setting\":\"auto\"")) << out;
}

}  // namespace
