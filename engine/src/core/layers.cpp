/*
 * Maps layer numbers to names and back; slots without a name, such as 3 after construction, hold
 * an empty string.
 */
#include "engine/core/layers.hpp"

namespace engine {

LayerTable::LayerTable() {
    m_names[0] = "Default";
    m_names[1] = "TransparentFX";
    m_names[2] = "Ignore Raycast";
    m_names[4] = "Water";
    m_names[5] = "UI";
}

bool LayerTable::setName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) return false;
    m_names[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

int LayerTable::layerFromName(std::string_view name) const {
    // Without this check an empty name would match the first unnamed slot. For duplicate names the
    // lowest layer wins.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (m_names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string_view LayerTable::nameOf(int layer) const {
    if (layer < 0 || layer >= kCount) return {};
    return m_names[static_cast<std::size_t>(layer)];
}

}  // namespace engine
