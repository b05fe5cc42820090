// A loopback settings server for end-to-end runs of the game.
// Usage: config_server BODY_FILE PORT_FILE REQUEST_LOG
// Serves BODY_FILE's text at /settings (404 elsewhere), writes the port it listens on to
// PORT_FILE once it listens, appends every requested path to REQUEST_LOG, and stops on
// SIGTERM or SIGINT.
#include "packages/remoteconfig/loopback_server.hpp"

#include <csignal>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: config_server BODY_FILE PORT_FILE REQUEST_LOG\n";
        return 2;
    }
    std::ifstream bodyFile(argv[1]);
    if (!bodyFile) {
        std::cerr << "config_server: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::stringstream body;
    body << bodyFile.rdbuf();
    const std::string settings = body.str();
    const std::string logPath = argv[3];
    std::mutex logLock;

    // Block the stop signals before the server thread starts, so only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    using Server = test_support::LoopbackServer;
    Server server([&](Server&, int client, const std::string& path) {
        {
            std::lock_guard lock(logLock);
            std::ofstream(logPath, std::ios::app) << path << "\n";
        }
        if (path == "/settings") Server::sendAll(client, Server::answer(200, settings, "Content-Type: application/json\r\n"));
        else Server::sendAll(client, Server::answer(404, "not here"));
    });
    if (!server.listening()) {
        std::cerr << "config_server: cannot listen on the loopback address\n";
        return 1;
    }
    {
        // Written whole, then renamed, so a reader never sees half a number.
        const std::string partial = std::string(argv[2]) + ".part";
        std::ofstream(partial) << server.port() << "\n";
        std::rename(partial.c_str(), argv[2]);
    }
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
