#pragma once
// Bounded HTTP(S) GET for settings and pictures: connect and total timeouts, a size cap, at
// most a few redirects and only to http/https. Blocking; call it from a worker thread.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace packages {

struct HttpLimits {
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds totalTimeout{10000};
    std::size_t maxBytes = 1024 * 1024;
    long maxRedirects = 3;
};

struct HttpResponse {
    bool ok = false;       // a 2xx answer read in full within the limits
    long status = 0;       // the HTTP status, 0 when none arrived
    std::string body;      // what arrived (empty unless ok)
    std::string error;     // why not ok
    bool cancelled = false;
};

/// True for an absolute http:// or https:// address.
bool isFetchableUrl(std::string_view url);

/// Fetches `url`. `cancel`, when given and set from another thread, stops the transfer soon.
HttpResponse httpGet(const std::string& url, const HttpLimits& limits = {}, const std::atomic<bool>* cancel = nullptr);

}  // namespace packages
