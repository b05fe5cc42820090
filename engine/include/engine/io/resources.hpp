#pragma once
// Files of the runtime asset folder, by relative path or by resource name.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    /// Text files larger than this are refused (a broken or hostile asset, not content).
    static constexpr std::size_t kMaxTextBytes = 16u * 1024u * 1024u;

    explicit Resources(std::filesystem::path root) : m_root(std::move(root)) {}

    /// Where the assets are: the override when given (it must be a folder), else the baked
    /// folder `assets` next to the executable, else the source tree's `assets`. Empty when
    /// none exists.
    static std::optional<std::filesystem::path> locateRoot(const std::optional<std::filesystem::path>& override,
                                                           const std::filesystem::path& executableDir);

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path pathOf(std::string_view relative) const { return m_root / relative; }

    /// Reads a file below the root. Relative paths that leave the root are refused. A
    /// missing or unreadable file gives nullopt and `error` says why.
    std::optional<std::string> readText(std::string_view relative, std::string& error) const;

    /// A text resource by name ("ItemInfo", "Language"): text/<name>.json, .xml, .txt or .csv.
    std::optional<std::string> loadText(std::string_view name, std::string& error) const;

private:
    std::filesystem::path m_root;
};

}  // namespace engine
