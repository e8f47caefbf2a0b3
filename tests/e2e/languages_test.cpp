// The shown language: the game starts in each language shipped, takes the
// system's by default, shows English for one it has no texts of, and
// translates a shown text with numbers in it by its pattern.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The window opens in each language (its font holds their letters) and
// draws its first frames; the log says which language it shows.
TEST(Languages, TheWindowOpensInEachLanguageShipped) {
#ifndef RW_GAME_HAS_WINDOW
    GTEST_SKIP() << "this build has no window";
#endif
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rw_languages_" + std::to_string(::getpid()));
    for (const char* language : {"fr", "de"}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string shot = (dir / "shot.png").string(), log = (dir / "log").string();
        std::string cmd = "RW_FRAME_DT=0.05 RW_SCREENSHOT='" + shot +
                          "' RW_SCREENSHOT_FRAME=8 xvfb-run -a -s '-screen 0 640x360x24' '" + std::string(RW_BINARY) +
                          "' --windowed --resolution 640x360 --language " + language + " --data-dir '" +
                          (dir / "data").string() + "' --config '" + (dir / "settings.conf").string() +
                          "' --log-file '" + log + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << language;
        EXPECT_TRUE(fs::exists(shot)) << language;
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(has(text.str(), std::string("Language: ") + language)) << language << ": " << text.str();
    }
    fs::remove_all(dir);
}

}  // namespace
