/*
 * Works out the channel count, sample rate and duration of a WAV or Ogg Vorbis file from its
 * headers and, for Ogg, the last 64 KiB. readClipFormat checks the file's kind and size, reads its
 * first 12 bytes and hands the open stream to readWav or readOgg according to the magic found
 * there. Both fetch their bytes through readAt, which seeks to an absolute offset on each call, so
 * no step depends on where an earlier one left the stream. A failure at any stage returns nullopt
 * with the reason in error.
 */
#include "audio/clip_format.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Assembles the value byte by byte, so the result is little-endian whatever the host's byte order,
// and the pointer needs no alignment: 0x44 0xAC gives 0xAC44 = 44100.
std::uint32_t read16(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8);
}

std::uint32_t read32(const unsigned char* bytes) {
    return read16(bytes) | (read16(bytes + 2) << 16);
}

std::uint64_t read64(const unsigned char* bytes) {
    return static_cast<std::uint64_t>(read32(bytes)) | (static_cast<std::uint64_t>(read32(bytes + 4)) << 32);
}

bool readAt(std::ifstream& in, std::uint64_t offset, unsigned char* out, std::size_t count) {
    // A previous short read leaves the fail bit set, and a seek on a failed stream does nothing.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    // When the seek failed the read takes nothing, so a bad offset and a short read are both
    // caught by the count.
    return static_cast<std::size_t>(in.gcount()) == count;
}

// Both readers call this before they divide by the frequency, so the lower bound also rules out a
// division by zero. A stored rate of 2^31 or more turns negative when cast to int and fails the
// same test.
bool checkFormat(int frequency, int channels, std::string& error) {
    constexpr int kMinFrequency = 1000;
    constexpr int kMaxFrequency = 384000;
    constexpr int kMaxChannels = 8;
    if (channels < 1 || channels > kMaxChannels) {
        error = "unsupported channel count " + std::to_string(channels);
        return false;
    }
    if (frequency < kMinFrequency || frequency > kMaxFrequency) {
        error = "unsupported sample rate " + std::to_string(frequency);
        return false;
    }
    return true;
}

// RIFF/WAVE: walks the chunks to "fmt " and "data". A data chunk that claims more than the
// file holds (a truncated file) counts as long as what is there.
std::optional<ClipFormat> readWav(std::ifstream& in, std::uint64_t fileSize, std::string& error) {
    constexpr std::uint32_t kPcm = 1;
    constexpr std::uint32_t kFloat = 3;
    constexpr std::uint32_t kExtensible = 0xfffe;
    constexpr std::uint64_t kFirstChunk = 12;
    constexpr std::size_t kChunkHeader = 8;
    constexpr std::size_t kFormatBytes = 16;

    std::optional<ClipFormat> format;
    std::uint32_t blockAlign = 0;
    std::uint64_t at = kFirstChunk;
    unsigned char header[kChunkHeader];
    // The sizes in the file are 32-bit and the offset is 64-bit, so a chunk claiming to reach past
    // the end makes the loop stop instead of wrapping around.
    while (at + kChunkHeader <= fileSize && readAt(in, at, header, kChunkHeader)) {
        std::uint64_t size = read32(header + 4);
        std::uint64_t body = at + kChunkHeader;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            unsigned char fmt[kFormatBytes];
            // Only the first 16 bytes are used; a longer chunk is accepted and its remainder
            // skipped with the chunk size.
            if (size < kFormatBytes || !readAt(in, body, fmt, kFormatBytes)) {
                error = "WAV format chunk is too short";
                return std::nullopt;
            }
            std::uint32_t encoding = read16(fmt);
            if (encoding != kPcm && encoding != kFloat && encoding != kExtensible) {
                error = "unsupported WAV encoding " + std::to_string(encoding);
                return std::nullopt;
            }
            ClipFormat found;
            found.channels = static_cast<int>(read16(fmt + 2));
            found.frequency = static_cast<int>(read32(fmt + 4));
            blockAlign = read16(fmt + 12);
            std::uint32_t bits = read16(fmt + 14);
            if (!checkFormat(found.frequency, found.channels, error)) return std::nullopt;
            // Two channels of 16 bits need a block of 2 * 16 / 8 = 4 bytes. Passing this test also
            // means blockAlign is at least 1, which the division in the data branch relies on.
            if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
                blockAlign != static_cast<std::uint32_t>(found.channels) * bits / 8) {
                error = "inconsistent WAV sample size (" + std::to_string(bits) + " bits, block of " +
                        std::to_string(blockAlign) + " bytes)";
                return std::nullopt;
            }
            format = found;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!format) {
                error = "WAV data comes before its format";
                return std::nullopt;
            }
            // The loop condition keeps body within the file, so the subtraction cannot wrap below
            // zero.
            std::uint64_t bytes = std::min(size, fileSize - body);
            // A partial frame at the end is dropped: 176403 bytes in blocks of 4 are 44100 frames,
            // one second at 44100 Hz.
            std::uint64_t frames = bytes / blockAlign;
            if (frames == 0) {
                error = "WAV file holds no samples";
                return std::nullopt;
            }
            format->length = static_cast<double>(frames) / format->frequency;
            return format;
        }
        // A 5-byte chunk at offset 12 has its body at 20 and the next header at 20 + 5 + 1 = 26.
        at = body + size + (size & 1u);  // chunks are padded to an even size
    }
    error = format ? "WAV file has no data chunk" : "WAV file has no format chunk";
    return std::nullopt;
}

// Ogg Vorbis: the sample rate is in the identification header of the first page, and the
// granule position of the last page counts the samples of the whole stream.
std::optional<ClipFormat> readOgg(std::ifstream& in, std::uint64_t fileSize, std::string& error) {
    constexpr std::size_t kPageHeader = 27;
    constexpr std::size_t kIdentification = 16;
    constexpr std::size_t kTail = 64 * 1024;
    constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};

    // The segment count is a single byte, so the segment table after the fixed header is at most
    // 255 bytes long and the buffer fits the largest case.
    std::array<unsigned char, kPageHeader + 255 + kIdentification> first{};
    std::size_t firstBytes = static_cast<std::size_t>(std::min<std::uint64_t>(first.size(), fileSize));
    if (!readAt(in, 0, first.data(), firstBytes) || firstBytes < kPageHeader) {
        error = "Ogg file is too short";
        return std::nullopt;
    }
    std::size_t segments = first[26];
    std::size_t packet = kPageHeader + segments;
    // The packet starts right after the segment table. With one segment that is offset 28: the
    // type byte is there, "vorbis" at 29, the channel count at 39 and the rate at 40. The length
    // test has to come first, as it guards the reads after it.
    if (packet + kIdentification > firstBytes || first[packet] != 1 ||
        std::memcmp(first.data() + packet + 1, "vorbis", 6) != 0) {
        error = "Ogg file does not start with a Vorbis stream";
        return std::nullopt;
    }
    ClipFormat format;
    format.channels = first[packet + 11];
    format.frequency = static_cast<int>(read32(first.data() + packet + 12));
    if (!checkFormat(format.frequency, format.channels, error)) return std::nullopt;
    // Pages of other streams in the same file carry another serial number and are passed over in
    // the search below.
    std::uint32_t serial = read32(first.data() + 14);

    std::size_t tailBytes = static_cast<std::size_t>(std::min<std::uint64_t>(kTail, fileSize));
    std::vector<unsigned char> tail(tailBytes);
    if (!readAt(in, fileSize - tailBytes, tail.data(), tailBytes)) {
        error = "Ogg file cannot be read";
        return std::nullopt;
    }
    // Goes backwards from the last offset where a whole page header fits, so the first match is
    // the stream's last usable page and the header reads stay inside the buffer. For a tail of 100
    // bytes the body first runs with at = 73. Decrementing in the condition lets the unsigned
    // index reach 0 without wrapping.
    for (std::size_t at = tailBytes >= kPageHeader ? tailBytes - kPageHeader + 1 : 0; at-- > 0;) {
        const unsigned char* page = tail.data() + at;
        // "OggS" can also turn up by chance inside compressed data; the version byte and the
        // serial number make a false match unlikely.
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 || read32(page + 14) != serial) continue;
        std::uint64_t granule = read64(page + 6);
        if (granule == kNoGranule) continue;  // no packet ends on this page
        if (granule == 0) break;
        // A granule of 88200 at 44100 Hz is 2 seconds.
        format.length = static_cast<double>(granule) / format.frequency;
        return format;
    }
    error = "Ogg file holds no samples (or its end is damaged)";
    return std::nullopt;
}

}  // namespace

std::optional<ClipFormat> readClipFormat(const std::filesystem::path& path, std::string& error) {
    std::error_code code;
    // The overloads taking an error code report a missing or unreadable path through their result
    // instead of throwing.
    if (!std::filesystem::is_regular_file(path, code)) {
        error = "not a file";
        return std::nullopt;
    }
    std::uintmax_t fileSize = std::filesystem::file_size(path, code);
    if (code) {
        error = code.message();
        return std::nullopt;
    }
    if (fileSize > kMaxClipBytes) {
        error = "larger than " + std::to_string(kMaxClipBytes / (1024 * 1024)) + " MiB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    unsigned char magic[12] = {};
    if (!in || !readAt(in, 0, magic, sizeof magic)) {
        error = "too short to be a sound file";
        return std::nullopt;
    }
    // RIFF is a container for other kinds of content too, so the form type at byte 8 has to match
    // as well.
    if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
        return readWav(in, fileSize, error);
    }
    if (std::memcmp(magic, "OggS", 4) == 0) return readOgg(in, fileSize, error);
    error = "neither a WAV nor an Ogg file";
    return std::nullopt;
}

}  // namespace engine
