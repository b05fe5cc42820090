/*
 * Lays out a WAV file in memory: a fixed header whose size fields are computed from the sample
 * count, then the samples in their existing interleaved order. The buffer gets its full size
 * first, and a cursor fills it front to back, so the order of the writes is the file layout.
 */
#include "soundgen/wav_writer.hpp"

namespace soundgen {
namespace {

// Writes little-endian fields into a buffer sized up front (growing it field by field
// trips a false GCC 12 overflow warning in optimised builds).
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(&out) {}
    // Takes the low 16 bits only. There is no bounds check: the buffer must already have room.
    void put16(std::uint32_t value) {
        (*m_out)[m_at++] = static_cast<std::uint8_t>(value & 0xffu);
        (*m_out)[m_at++] = static_cast<std::uint8_t>((value >> 8) & 0xffu);
    }
    void put32(std::uint32_t value) {
        put16(value & 0xffffu);
        put16(value >> 16);
    }
    // The array type admits four-character literals only; their terminating zero is not written.
    void putTag(const char (&tag)[5]) {
        for (int i = 0; i < 4; ++i) (*m_out)[m_at++] = static_cast<std::uint8_t>(tag[i]);
    }

private:
    std::vector<std::uint8_t>* m_out;
    std::size_t m_at = 0;
};

}  // namespace

std::vector<std::uint8_t> encodeWav(const Sound& sound) {
    constexpr std::uint32_t kHeaderBytes = 44;
    constexpr std::uint32_t kBitsPerSample = 16;
    const auto channels = static_cast<std::uint32_t>(sound.channels);
    const auto rate = static_cast<std::uint32_t>(sound.sampleRate);
    // Bytes per frame: 2 for mono, 4 for stereo.
    const std::uint32_t blockAlign = channels * kBitsPerSample / 8;
    const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * sizeof(std::int16_t));

    std::vector<std::uint8_t> out(kHeaderBytes + dataBytes);
    ByteWriter writer(out);
    writer.putTag("RIFF");
    // The RIFF size leaves out the tag and the size field itself, hence 36 plus the data.
    writer.put32(kHeaderBytes - 8 + dataBytes);
    writer.putTag("WAVE");
    writer.putTag("fmt ");
    writer.put32(16);
    writer.put16(1);  // PCM
    writer.put16(channels);
    writer.put32(rate);
    writer.put32(rate * blockAlign);
    writer.put16(blockAlign);
    writer.put16(kBitsPerSample);
    writer.putTag("data");
    writer.put32(dataBytes);
    // The cast keeps the two's complement bits, so -1 is stored as ff ff.
    for (std::int16_t sample : sound.samples) writer.put16(static_cast<std::uint16_t>(sample));
    return out;
}

}  // namespace soundgen
