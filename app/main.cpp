// emberfrost: the game, its headless runner and its tools' entry point.
#include "application.hpp"
#include "command_line.hpp"

#include <csignal>

int main(int argc, char** argv) {
    // A file-size limit makes writes fail with an error the save store reports, instead of
    // ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    app::ParseOutcome outcome = app::parseCommandLine(argc, argv);
    if (!outcome.options) return outcome.exitCode;
    return app::runApplication(*outcome.options);
}
