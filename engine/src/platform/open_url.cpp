/*
 * Hands a web address to an external program. openUrl() lets through only what isOpenableUrl()
 * accepts, then starts the program named by opener(), looked up on PATH, with the address as its
 * single argument and no shell in between. It waits for that program to exit.
 */
#include "engine/platform/open_url.hpp"

#include "engine/core/log.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

namespace engine {

namespace {
std::string& opener() {
    static std::string program = "xdg-open";
    return program;
}
}  // namespace

void setUrlOpener(std::string program) { opener() = std::move(program); }

bool isOpenableUrl(std::string_view url) {
    bool scheme = url.starts_with("http://") || url.starts_with("https://");
    if (!scheme || url.size() > 4096) return false;
    for (char c : url) {
        // Without the cast, bytes from 0x80 up could be negative and fail the test below as if
        // they were control characters.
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
    std::string program = opener();
    // A string_view need not end in a null, which argv strings must.
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    int failure = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (failure != 0) {
        log::warn("OpenURL: cannot start {} for {}", program, url);
        return false;
    }
    // The handler detaches quickly; reap it so no zombie stays behind.
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

}  // namespace engine
