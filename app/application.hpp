#pragma once
#include "command_line.hpp"

namespace app {

/// Wires the engine, the save store and the assets, then runs the chosen scene headless or
/// in a window. Returns the process exit status.
int runApplication(const Options& options);

}  // namespace app
