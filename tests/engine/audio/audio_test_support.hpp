/*
 * Builds small WAV files byte by byte in memory and stores them in the "sounds" folder of a
 * temporary directory that lives as long as its SoundFolder. The byte helpers append to a vector
 * and also serve tests that assemble other formats.
 */
#pragma once
// A temporary asset folder with small generated sound files, for the audio tests.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::testing {

// Low byte first, as WAV and Ogg store numbers: 8000 (0x1F40) becomes 40 1F. Bits above the lower
// 16 are dropped.
inline void put16(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value & 0xffu));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xffu));
}

inline void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    put16(out, value & 0xffffu);
    put16(out, value >> 16);
}

inline void putText(std::vector<unsigned char>& out, const std::string& text) {
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
}

/// A PCM WAV file of `frames` silent frames. `dataBytes` overrides the size the data chunk
/// claims (to fake a truncated file).
inline std::vector<unsigned char> wavBytes(std::uint32_t frames, std::uint32_t rate = 8000, std::uint32_t channels = 1,
                                           std::uint32_t bits = 16, std::uint32_t encoding = 1,
                                           std::int64_t dataBytes = -1) {
    // Bytes per frame over all channels: 2 channels of 16 bits make 4.
    std::uint32_t block = channels * bits / 8;
    std::uint32_t bytes = frames * block;
    std::vector<unsigned char> out;
    putText(out, "RIFF");
    // 36 is what follows this field before the samples: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data header.
    put32(out, 36 + bytes);
    putText(out, "WAVE");
    putText(out, "fmt ");
    put32(out, 16);
    put16(out, encoding);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * block);
    put16(out, block);
    put16(out, bits);
    putText(out, "data");
    put32(out, dataBytes >= 0 ? static_cast<std::uint32_t>(dataBytes) : bytes);
    out.resize(out.size() + bytes, 0);
    return out;
}

// Owns its directory. The process id separates test programs running at once, but two folders with
// one label in the same process would share a directory, and the first destroyed would delete it.
class SoundFolder {
public:
    explicit SoundFolder(const std::string& label)
        : m_root(std::filesystem::temp_directory_path() / (label + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_root / "sounds");
    }
    ~SoundFolder() { std::filesystem::remove_all(m_root); }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    const std::filesystem::path& root() const { return m_root; }

    std::filesystem::path write(const std::string& fileName, const std::vector<unsigned char>& bytes) const {
        std::filesystem::path path = m_root / "sounds" / fileName;
        // The stream is a temporary, so the file is closed before the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    /// sounds/<name>.wav lasting `seconds` at 8 kHz.
    void addClip(const std::string& name, double seconds) const {
        write(name + ".wav", wavBytes(static_cast<std::uint32_t>(seconds * 8000)));
    }

private:
    std::filesystem::path m_root;
};

}  // namespace engine::testing
