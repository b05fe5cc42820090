#include "engine/platform/open_url.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace engine {
namespace {

// The opener must get the address as one argument, untouched, with no shell in between.
TEST(OpenUrl, HandsTheAddressOverAsOneArgumentOrRefusesIt) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("open_url_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path recorder = folder / "opener";
    const std::filesystem::path record = folder / "argv";
    {
        std::ofstream script(recorder);
        // The argument count comes first, so an address split in two would record 2 instead of 1.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string() << "'\n";
    }
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    setUrlOpener(recorder.string());

    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/game?id=1&x=2", true},
        {"https://example.org/\"quoted\"'single'", true},
        {"https://example.org/;reboot", true},
        {"https://example.org/$(touch${IFS}pwned)`id`", true},
        {"https://example.org/a b", false},
        {"https://example.org/a\tb", false},
        {"https://example.org/a\nb", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.org/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A record left by the previous case would otherwise pass for this one's.
        std::filesystem::remove(record);
        EXPECT_EQ(openUrl(c.url), c.opened);
        if (!c.opened) {
            EXPECT_FALSE(std::filesystem::exists(record));
            continue;
        }
        std::ifstream in(record);
        std::stringstream argv;
        argv << in.rdbuf();
        EXPECT_EQ(argv.str(), "1\n" + std::string(c.url) + "\n");
    }
    // Had a shell expanded the address, touch would have made this file in its working directory.
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    setUrlOpener("xdg-open");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine
