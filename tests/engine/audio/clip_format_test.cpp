/*
 * Checks what readClipFormat reports for WAV and Ogg Vorbis files assembled in memory, both sound
 * ones and ones with a single defect. The helpers build a file or alter a good one, and the table
 * pairs the bytes with the expected format or a piece of the error text. Each case goes through a
 * real file on disk, because the reader takes a path.
 */
#include "audio_test_support.hpp"

#include "audio/clip_format.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::put32;
using testing::putText;
using testing::wavBytes;

// One Ogg page holding one whole packet: the fixed header, the table of segment lengths, then the
// data.
std::vector<unsigned char> oggPage(unsigned char type, std::uint64_t granule, std::uint32_t serial,
                                   const std::vector<unsigned char>& packet) {
    std::vector<unsigned char> page;
    putText(page, "OggS");
    page.push_back(0);  // version
    page.push_back(type);
    // The 64-bit position goes out as two little-endian halves, low half first.
    put32(page, static_cast<std::uint32_t>(granule));
    put32(page, static_cast<std::uint32_t>(granule >> 32));
    put32(page, serial);
    put32(page, 0);  // sequence number
    put32(page, 0);  // checksum: not checked when reading the format
    // A length below 255 marks the end of a packet. 300 bytes give the lengths 255 and 45, and
    // exactly 255 bytes give 255 and 0, hence the extra segment.
    std::size_t segments = packet.size() / 255 + 1;
    page.push_back(static_cast<unsigned char>(segments));
    for (std::size_t i = 0; i + 1 < segments; ++i) page.push_back(255);
    page.push_back(static_cast<unsigned char>(packet.size() % 255));
    page.insert(page.end(), packet.begin(), packet.end());
    return page;
}

std::vector<unsigned char> vorbisIdentification(std::uint32_t rate, unsigned char channels) {
    std::vector<unsigned char> packet{1};
    putText(packet, "vorbis");
    put32(packet, 0);  // version
    packet.push_back(channels);
    put32(packet, rate);
    // The fields written so far take 16 bytes. The rest, up to the 30 of this header, stays zero.
    packet.resize(30, 0);
    return packet;
}

// In Vorbis the position on a page counts samples, so the last page of the stream gives the
// length: 88200 at 44100 Hz is 2 s. Counting the page of the other stream would give over 22 s.
std::vector<unsigned char> oggFile(std::vector<unsigned char> firstPacket, std::vector<std::uint64_t> granules) {
    constexpr std::uint32_t kSerial = 0x1234;
    std::vector<unsigned char> file = oggPage(2, 0, kSerial, firstPacket);
    for (std::uint64_t granule : granules) {
        auto page = oggPage(0, granule, kSerial, std::vector<unsigned char>(300, 0x55));
        file.insert(file.end(), page.begin(), page.end());
    }
    // A page of another stream at the end does not count.
    auto stranger = oggPage(4, 999999, kSerial + 1, std::vector<unsigned char>(10, 0));
    file.insert(file.end(), stranger.begin(), stranger.end());
    return file;
}

std::vector<unsigned char> withChunkBeforeFormat(std::vector<unsigned char> wav) {
    std::vector<unsigned char> chunk;
    putText(chunk, "LIST");
    put32(chunk, 3);
    chunk.insert(chunk.end(), {'a', 'b', 'c', 0});  // odd size, padded
    // Offset 12 is just behind "WAVE". The chunk claims 3 bytes but occupies 4, so a reader that
    // ignores the padding misses the format chunk by one byte.
    wav.insert(wav.begin() + 12, chunk.begin(), chunk.end());
    return wav;
}

std::vector<unsigned char> withBlockAlign(std::vector<unsigned char> wav, unsigned char block) {
    // Byte 32 is the low byte of the block size. 16-bit mono needs 2 there, so 3 contradicts the
    // other fields.
    wav[32] = block;
    return wav;
}

// Cutting at 36 keeps everything up to the end of the format chunk, and cutting at 12 keeps only
// the RIFF header.
std::vector<unsigned char> cut(std::vector<unsigned char> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// In the truncated case the data chunk claims 16000 bytes, which would be 1 s, but only 1600 are
// present, so 0.1 s is expected.
TEST(ClipFormat, ReadsLengthAndFormatOrSaysWhatIsWrong) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        double length;  // negative: expect an error containing `error`
        int frequency;
        int channels;
        const char* error;
    } cases[] = {
        {"mono 16-bit", wavBytes(4000, 8000), 0.5, 8000, 1, ""},
        {"stereo 8-bit", wavBytes(2205, 22050, 2, 8), 0.1, 22050, 2, ""},
        {"float", wavBytes(441, 44100, 1, 32, 3), 0.01, 44100, 1, ""},
        {"chunk before the format", withChunkBeforeFormat(wavBytes(800, 8000)), 0.1, 8000, 1, ""},
        {"truncated data counts what is there", wavBytes(800, 8000, 1, 16, 1, 16000), 0.1, 8000, 1, ""},
        {"ogg vorbis", oggFile(vorbisIdentification(44100, 2), {44100, 88200}), 2.0, 44100, 2, ""},
        {"compressed wav", wavBytes(800, 8000, 1, 16, 2), -1, 0, 0, "unsupported WAV encoding 2"},
        {"no channels", wavBytes(800, 8000, 0), -1, 0, 0, "channel count 0"},
        {"absurd rate", wavBytes(800, 5), -1, 0, 0, "sample rate 5"},
        {"block size mismatch", withBlockAlign(wavBytes(800, 8000), 3), -1, 0, 0, "inconsistent WAV sample size"},
        {"no data chunk", cut(wavBytes(800, 8000), 36), -1, 0, 0, "no data chunk"},
        {"no samples", wavBytes(0, 8000), -1, 0, 0, "no samples"},
        {"only the riff header", cut(wavBytes(800, 8000), 12), -1, 0, 0, "no format chunk"},
        {"opus in ogg", oggFile({'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0, 0, 0x80, 0xbb, 0, 0, 0, 0, 0}, {48000}),
         -1, 0, 0, "does not start with a Vorbis stream"},
        {"ogg with headers only", oggFile(vorbisIdentification(44100, 2), {}), -1, 0, 0, "no samples"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n'}, -1, 0, 0, "neither a WAV nor an Ogg"},
        {"tiny", {'R', 'I', 'F'}, -1, 0, 0, "too short"},
    };
    testing::SoundFolder folder("clip-format");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file. Its extension names no sound format, so the kind has
        // to be recognised from the content.
        auto path = folder.write("clip.bin", c.bytes);
        std::string error;
        std::optional<ClipFormat> format = readClipFormat(path, error);
        if (c.length < 0) {
            EXPECT_FALSE(format);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        // Ends the test on a missing result, since the lines below dereference it.
        ASSERT_TRUE(format) << error;
        EXPECT_NEAR(format->length, c.length, 1e-9);
        EXPECT_EQ(format->frequency, c.frequency);
        EXPECT_EQ(format->channels, c.channels);
    }
    std::string error;
    EXPECT_FALSE(readClipFormat(folder.root() / "sounds" / "missing.wav", error));
    EXPECT_FALSE(readClipFormat(folder.root() / "sounds", error)) << "a folder is not a clip";
}

}  // namespace
}  // namespace engine
