#pragma once
// Opening web addresses with the desktop's handler (xdg-open), started by argv (no shell).
#include <string_view>

namespace engine {

/// True for an http:// or https:// address without spaces or control characters.
bool isOpenableUrl(std::string_view url);

/// Opens the address in the background; false (with a warning) for an address that is not
/// http/https or when the handler cannot be started.
bool openUrl(std::string_view url);

}  // namespace engine
