// Opening a URL: headless only logs it; with a window it hands the URL to
// the desktop's opener as one argument of a direct exec, never a shell.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"

TEST(Platform, HeadlessOnlyLogsAndRecordsTheUrl) {
    rw::Log log;
    // The second argument is what internetReachable() reports and the third makes the platform
    // headless. The URL is recorded and logged below even though the internet is reported as out
    // of reach.
    rw::Platform p(rw::PlatformKind::Android, false, true, log);
    EXPECT_TRUE(p.isAndroid());
    EXPECT_FALSE(p.internetReachable());
    p.openUrl("market://details?id=com.example.game");
    EXPECT_EQ(p.openedUrls(), std::vector<std::string>{"market://details?id=com.example.game"});
    EXPECT_EQ(log.since(0), std::vector<std::string>{"Would open URL market://details?id=com.example.game"});
}

TEST(Platform, ADesktopOpensAStoreLinkAsTheStoresWebPageOrNotAtAll) {
    rw::Log log;
    rw::Platform p(rw::PlatformKind::Desktop, true, true, log);
    // Asked before the store's web page is set, so there is nothing to turn the link into and it
    // is refused. Moving setStoreWebPage() above this line would change the first log entry.
    p.openUrl("market://details?id=dev.example.game");
    p.setStoreWebPage("https://store.example/");
    p.openUrl("market://search?q=pub:Someone");
    p.openUrl("https://example.org/privacy");  // not a store link: as it is
    p.openUrl("market:/details");              // not quite one either
    EXPECT_EQ(log.since(0), (std::vector<std::string>{"No app store on this desktop; not opening market://details?id=dev.example.game",
                                                      "Would open URL https://store.example/search?q=pub:Someone",
                                                      "Would open URL https://example.org/privacy",
                                                      "Would open URL market:/details"}));
    EXPECT_EQ(p.openedUrls().size(), 4u);  // what the game asked for, as it asked
}

TEST(Platform, AnIdentifierWithShellCharactersStaysOneHarmlessArgument) {
    // A stand-in opener on PATH that records how many arguments it got and what they were.
    char tmpl[] = "/tmp/rw-opener-XXXXXX";
    // mkdtemp writes the final name into its argument, which is why the template is a writable
    // array.
    std::string dir = mkdtemp(tmpl);
    std::string out = dir + "/args";
    std::string canary = dir + "/pwned";
    {
        std::ofstream f(dir + "/xdg-open");
        // The script writes to a temporary name and then renames it, so the wait below cannot find
        // a half-written file.
        f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out << ".tmp'\nmv '" << out << ".tmp' '" << out
          << "'\n";
    }
    chmod((dir + "/xdg-open").c_str(), 0755);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Put first, so this opener is found before any installed one.
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

    rw::Log log;
    rw::Platform p(rw::PlatformKind::Desktop, true, false, log);
    // A shell would split this at the spaces and run touch, creating the canary file. Passed
    // straight to exec, it stays one argument.
    std::string url = "https://rampwright.example/?id=a b; touch " + canary + " $(touch " + canary + ")";
    p.openUrl(url);
    setenv("PATH", oldPath.c_str(), 1);

    // The opener runs as its own process, so the test polls for up to 200 x 10 ms = 2 s. If
    // nothing appears, both strings stay empty and the comparisons fail.
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string argc, arg;
    std::getline(in, argc);
    std::getline(in, arg);
    EXPECT_EQ(argc, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(std::filesystem::exists(canary));
    std::filesystem::remove_all(dir);
}

TEST(Random, RangeIsSeededUniformAndExclusiveAtTheTop) {
    rw::Random a(7), b(7), c(8);
    int counts[3] = {};
    bool differs = false;
    for (int i = 0; i < 30000; ++i) {
        int x = a.range(0, 3);
        ASSERT_EQ(x, b.range(0, 3));
        // Two generators still agree on about one draw in three, so a single difference anywhere
        // in the run is enough.
        differs |= x != c.range(0, 3);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 3);
        ++counts[x];
    }
    EXPECT_TRUE(differs);
    // Each value is expected 30000 / 3 = 10000 times with a standard deviation of about 82, so 500
    // is a wide margin. The seed is fixed, so the result does not vary between runs.
    for (int n : counts) EXPECT_NEAR(n, 10000, 500);
    EXPECT_EQ(a.range(5, 5), 5);  // empty range
    for (int i = 0; i < 1000; ++i) {
        int t = a.range(20, 101);
        ASSERT_TRUE(t >= 20 && t <= 100);
    }
}
