/*
 * Writes axis values to a text file, one line per call, in the form InputScript::parse reads. open
 * creates the file and its heading, write appends, and finish closes it and reports whether all
 * writes succeeded. The first failure clears m_ok, which stops later writes and makes the final
 * result false.
 */
#include "packages/joystick/input_recorder.hpp"

#include "engine/core/log.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace packages {

std::unique_ptr<InputRecorder> InputRecorder::open(const std::filesystem::path& file, std::string& error) {
    std::FILE* handle = std::fopen(file.c_str(), "w");
    if (handle == nullptr) {
        error = fmt::format("{}: cannot be written: {}", file.string(), std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, handle));
    if (std::fputs("# Recorded input: <frame> <axis> <value>; frame 0 is the first recorded frame\n", handle) < 0 ||
        std::fflush(handle) != 0) {
        error = fmt::format("{}: cannot be written: {}", file.string(), std::strerror(errno));
        // The caller learns of this failure through error; clearing m_ok first keeps finish from
        // logging it as well.
        recorder->m_ok = false;
        recorder->finish();
        return nullptr;
    }
    return recorder;
}

InputRecorder::~InputRecorder() { finish(); }

void InputRecorder::write(std::int64_t frame, Axis axis, float value) {
    if (m_file == nullptr || !m_ok) return;
    // fmt writes the shortest text that reads back as the same float.
    const std::string line = fmt::format("{} {} {}\n", frame, axisName(axis), value);
    // Flushing each line makes a write error show up here rather than at close.
    if (std::fputs(line.c_str(), m_file) < 0 || std::fflush(m_file) != 0) failed();
}

void InputRecorder::failed() {
    engine::log::error("InputRecorder: writing {} failed: {}; the recording is incomplete", m_path.string(),
                       std::strerror(errno));
    m_ok = false;
}

bool InputRecorder::finish() {
    // A second call, such as the destructor's after an explicit finish, only repeats the result.
    if (m_file == nullptr) return m_ok;
    if (std::fclose(m_file) != 0 && m_ok) failed();
    m_file = nullptr;
    return m_ok;
}

}  // namespace packages
