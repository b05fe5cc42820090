#pragma once
// How a world map runs: its biomes stacked bottom to top (Vertical) or left to right
// (Horizontal). The numbers are what scene files may give instead of the names.
#include <cstdint>
#include <string_view>
#include <utility>

namespace packages {

enum class MapType : std::uint8_t { Vertical = 0, Horizontal = 1 };

}  // namespace packages

namespace engine {

template <typename Enum>
struct EnumNames;

template <>
struct EnumNames<packages::MapType> {
    static constexpr std::pair<std::string_view, packages::MapType> names[] = {
        {"Vertical", packages::MapType::Vertical}, {"Horizontal", packages::MapType::Horizontal}};
};

}  // namespace engine
