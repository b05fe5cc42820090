#pragma once
// Loaded clips and controllers by name, each file read once. A file that fails to load logs
// one error line and is remembered as missing, so later requests give null quietly.
#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/io/resources.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AnimationLibrary {
public:
    /// Without resources only clips and controllers added from code or text are known.
    explicit AnimationLibrary(std::optional<Resources> resources = std::nullopt);

    /// The clip anim/<name>.clip.json, or null when it cannot be loaded.
    std::shared_ptr<const AnimationClip> clip(std::string_view name);
    /// The controller anim/<name>.controller.json with its clips, or null.
    std::shared_ptr<const AnimatorController> controller(std::string_view name);

    /// Parses `text` as the named clip or controller file would be and caches the result
    /// under `name` (replacing an earlier one). Null, with an error line, when it is not valid.
    std::shared_ptr<const AnimationClip> addClipText(std::string name, std::string_view text);
    std::shared_ptr<const AnimatorController> addControllerText(std::string name, std::string_view text);

    /// Forgets everything loaded; objects already holding a clip or controller keep it.
    void clear();

    static std::string clipFile(std::string_view name);
    static std::string controllerFile(std::string_view name);

private:
    std::shared_ptr<const AnimationClip> clipOrError(std::string_view name, std::string& error);
    std::optional<std::string> read(const std::string& file, std::string& error) const;

    std::optional<Resources> m_resources;
    // Null entries are files that failed; the text says why for controllers that use them.
    std::map<std::string, std::pair<std::shared_ptr<const AnimationClip>, std::string>, std::less<>> m_clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> m_controllers;
};

}  // namespace engine
