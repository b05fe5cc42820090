#pragma once
// Opening web addresses with the desktop's handler (xdg-open), started by argv (no shell).
#include <string>
#include <string_view>

namespace engine {

/// True for an http:// or https:// address without spaces or control characters.
bool isOpenableUrl(std::string_view url);

/// Opens the address in the background; false (with a warning) for an address that is not
/// http/https or when the handler cannot be started.
bool openUrl(std::string_view url);

/// The program openUrl starts with the address as its only argument (default "xdg-open";
/// tests put a recorder here). Found through PATH unless it holds a slash.
void setUrlOpener(std::string program);

}  // namespace engine
