#pragma once
// A sound file of the asset folder, known by name: sounds/<name>.wav or sounds/<name>.ogg.
// The clip knows its format and length from the file's headers; decoding for playback is
// the audio system's business.
#include <filesystem>
#include <string>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, std::filesystem::path path, double length, int frequency, int channels)
        : m_name(std::move(name)), m_path(std::move(path)), m_length(length), m_frequency(frequency),
          m_channels(channels) {}

    const std::string& name() const { return m_name; }
    const std::filesystem::path& path() const { return m_path; }
    /// Seconds of sound.
    double length() const { return m_length; }
    /// Sample frames per second.
    int frequency() const { return m_frequency; }
    int channels() const { return m_channels; }

private:
    std::string m_name;
    std::filesystem::path m_path;
    double m_length;
    int m_frequency;
    int m_channels;
};

}  // namespace engine
