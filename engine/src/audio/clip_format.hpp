#pragma once
// Format and length of a sound file from its headers, without decoding it: WAV (PCM or
// float samples) and Ogg Vorbis. The silent back end needs the length to know when a clip
// ends; the device back end decodes with SDL_mixer.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct ClipFormat {
    double length = 0.0;  // seconds
    int frequency = 0;
    int channels = 0;
};

/// Sound files larger than this are refused (a broken or hostile asset, not a sound).
inline constexpr std::uintmax_t kMaxClipBytes = 64u * 1024u * 1024u;

/// Reads the format of a .wav or .ogg file (by its content, not its name). Nullopt with
/// `error` saying why when the file is missing, too large, malformed or of another kind.
std::optional<ClipFormat> readClipFormat(const std::filesystem::path& path, std::string& error);

}  // namespace engine
