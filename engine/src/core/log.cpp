/*
 * Sends each message to one shared spdlog logger and to every live LogCapture. A single mutex
 * guards the logger and the capture list, while each capture has its own mutex for its lines.
 * write takes the shared mutex first and the capture's second; code that needs both must keep that
 * order to avoid a deadlock.
 */
#include "engine/core/log.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::vector<LogCapture*> captures;
};

LogState& state() {
    static LogState instance;
    return instance;
}

// Creates the logger on first use without locking, so the caller must already hold s.mutex.
spdlog::logger& logger(LogState& s) {
    if (!s.logger) {
        auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        s.logger = std::make_shared<spdlog::logger>("emberfrost", console);
        s.logger->set_pattern("[%l] %v");
        s.logger->set_level(spdlog::level::info);
    }
    return *s.logger;
}

spdlog::level::level_enum toSpdlog(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

namespace log_detail {
void write(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // The message is passed as an argument, not as the format string, so braces in it are printed
    // literally.
    logger(s).log(toSpdlog(level), "{}", message);
    for (LogCapture* capture : s.captures) capture->append(level, message);
}
}  // namespace log_detail

namespace log {

bool addFileSink(const std::string& path) {
    LogState& s = state();
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        // The pattern set in logger() reached only the sinks present at that time, so a later sink
        // needs its own.
        sink->set_pattern("[%l] %v");
        std::lock_guard lock(s.mutex);
        logger(s).sinks().push_back(sink);
        return true;
    } catch (const spdlog::spdlog_ex& failure) {
        // The lock belongs to the try block and is released before this handler runs, so the
        // warning can take the mutex again.
        warn("Log: cannot open log file {}: {}", path, failure.what());
        return false;
    }
}

void setConsoleLevel(LogLevel minimum) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    auto& sinks = logger(s).sinks();
    // The console sink is created with the logger and file sinks are appended, so the front one is
    // the console. File sinks and captures keep their own filtering.
    if (!sinks.empty()) sinks.front()->set_level(toSpdlog(minimum));
}

}  // namespace log

LogCapture::LogCapture() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = state();
    // Waits for a write in progress, so no append can reach a capture whose members are being
    // destroyed.
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

void LogCapture::append(LogLevel level, std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool LogCapture::contains(std::string_view fragment, LogLevel level) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const LogLine& line) {
        // Here level is a minimum, whereas count asks for an exact match.
        return line.level >= level && line.text.find(fragment) != std::string::npos;
    });
}

std::size_t LogCapture::count(LogLevel level) const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_lines.begin(), m_lines.end(),
                                                  [&](const LogLine& line) { return line.level == level; }));
}

void LogCapture::clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

}  // namespace engine
