// emberfrost: the game, its headless runner and its tools' entry point.
#include "application.hpp"
#include "command_line.hpp"

int main(int argc, char** argv) {
    app::ParseOutcome outcome = app::parseCommandLine(argc, argv);
    if (!outcome.options) return outcome.exitCode;
    return app::runApplication(*outcome.options);
}
