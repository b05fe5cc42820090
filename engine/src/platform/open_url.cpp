#include "engine/platform/open_url.hpp"

#include "engine/core/log.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

namespace engine {

bool isOpenableUrl(std::string_view url) {
    bool scheme = url.starts_with("http://") || url.starts_with("https://");
    if (!scheme || url.size() > 4096) return false;
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log::warn("OpenURL: refusing '{}' (only http and https addresses are opened)", url);
        return false;
    }
    std::string program = "xdg-open";
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    int failure = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (failure != 0) {
        log::warn("OpenURL: cannot start xdg-open for {}", url);
        return false;
    }
    // The handler detaches quickly; reap it so no zombie stays behind.
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

}  // namespace engine
