#pragma once
// Engine-wide logging: three channels (log, warning, error) over spdlog.
// Lines are "[channel] message" with no time stamp, so that two runs with the same seed
// produce the same log. Tests capture lines with LogCapture.
#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace log_detail {
void write(LogLevel level, std::string_view message);
}

namespace log {

template <typename... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
    log_detail::write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
    log_detail::write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
    log_detail::write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

/// Sends log lines to a file as well as stderr (the headless runner's --log option).
/// Returns false and warns when the file cannot be opened.
bool addFileSink(const std::string& path);

/// Silences stderr output below the given level (tests and benchmarks keep quiet).
void setConsoleLevel(LogLevel minimum);

}  // namespace log

struct LogLine {
    LogLevel level;
    std::string text;
};

/// Collects every line logged while it lives (from any thread). Nested captures each see
/// the lines logged during their own lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    /// True when some captured line of at least `level` contains `fragment`.
    bool contains(std::string_view fragment, LogLevel level = LogLevel::Info) const;
    std::size_t count(LogLevel level) const;
    void clear();

    void append(LogLevel level, std::string_view text);

private:
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

}  // namespace engine
