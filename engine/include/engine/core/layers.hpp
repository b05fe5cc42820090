#pragma once
// Named object layers (0..31) and masks over them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask of(int layer) {
        return {layer >= 0 && layer < 32 ? (1u << layer) : 0u};
    }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    constexpr LayerMask operator|(LayerMask other) const { return {bits | other.bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

/// The project's layer names. Layer 0 is "Default"; unnamed layers have empty names.
class LayerTable {
public:
    static constexpr int kCount = 32;
    LayerTable();

    /// Names a layer; returns false for an index outside 0..31.
    bool setName(int layer, std::string name);
    /// The layer index for a name, or -1 when no layer has it.
    int layerFromName(std::string_view name) const;
    std::string_view nameOf(int layer) const;

private:
    std::array<std::string, kCount> m_names;
};

}  // namespace engine
