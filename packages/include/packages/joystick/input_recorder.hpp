#pragma once
// Writes joystick axis changes as an input script (see input_script.hpp), one line per
// change. Each line is flushed as it is written, so a run that crashes keeps its recording.
#include "packages/joystick/axis.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace packages {

class InputRecorder {
public:
    /// Creates or truncates `file`. Returns null with `error` naming the file and the reason
    /// when it cannot be written.
    static std::unique_ptr<InputRecorder> open(const std::filesystem::path& file, std::string& error);
    /// Finishes the file (see finish()).
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void write(std::int64_t frame, Axis axis, float value);
    /// Closes the file. False (with an error line logged) when some write failed; later
    /// calls return the same answer.
    bool finish();

    const std::filesystem::path& path() const { return m_path; }

private:
    InputRecorder(std::filesystem::path path, std::FILE* file) : m_path(std::move(path)), m_file(file) {}
    void failed();

    std::filesystem::path m_path;
    std::FILE* m_file;
    bool m_ok = true;
};

}  // namespace packages
