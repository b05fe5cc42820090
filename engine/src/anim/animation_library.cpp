/*
 * Loads clips and controllers by name and caches the outcome, failures included, so a bad file is
 * read and logged once. Loading a controller asks clipOrError for its clips, so controllers and
 * direct callers share the same clip objects. Text can also be added under a name without reading
 * its file, which replaces the cached entry.
 */
#include "engine/anim/animation_library.hpp"

#include "engine/core/log.hpp"

namespace engine {

AnimationLibrary::AnimationLibrary(std::optional<Resources> resources) : m_resources(std::move(resources)) {}

std::string AnimationLibrary::clipFile(std::string_view name) {
    return "anim/" + std::string(name) + ".clip.json";
}

std::string AnimationLibrary::controllerFile(std::string_view name) {
    return "anim/" + std::string(name) + ".controller.json";
}

// Puts the file name in front of the reason, so callers can log or store the error as it is.
std::optional<std::string> AnimationLibrary::read(const std::string& file, std::string& error) const {
    if (!m_resources) {
        error = file + ": no asset folder";
        return std::nullopt;
    }
    std::string reason;
    std::optional<std::string> text = m_resources->readText(file, reason);
    if (!text) error = file + ": " + reason;
    return text;
}

// The cache keeps the error beside the clip, so a second controller using a broken clip gets the
// original reason without another read.
std::shared_ptr<const AnimationClip> AnimationLibrary::clipOrError(std::string_view name, std::string& error) {
    if (auto known = m_clips.find(name); known != m_clips.end()) {
        error = known->second.second;
        return known->second.first;
    }
    const std::string file = clipFile(name);
    std::shared_ptr<AnimationClip> loaded;
    if (std::optional<std::string> text = read(file, error)) loaded = AnimationClip::parse(file, *text, error);
    if (loaded) {
        loaded->setName(std::string(name));
        // The caller's string may hold old text, and it is stored with the clip below.
        error.clear();
    } else {
        log::error("Animation: {}", error);
    }
    m_clips.emplace(std::string(name), std::make_pair(loaded, error));
    return loaded;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::clip(std::string_view name) {
    std::string error;
    return clipOrError(name, error);
}

std::shared_ptr<const AnimatorController> AnimationLibrary::controller(std::string_view name) {
    if (auto known = m_controllers.find(name); known != m_controllers.end()) return known->second;
    const std::string file = controllerFile(name);
    std::string error;
    std::shared_ptr<AnimatorController> loaded;
    if (std::optional<std::string> text = read(file, error)) {
        loaded = AnimatorController::parse(
            file, *text, [this](std::string_view clipName, std::string& reason) { return clipOrError(clipName, reason); },
            error);
    }
    if (loaded) loaded->setName(std::string(name));
    else log::error("Animation: {}", error);
    // A null result is cached too; clear() or addControllerText() is needed to replace it.
    m_controllers.emplace(std::string(name), loaded);
    return loaded;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::addClipText(std::string name, std::string_view text) {
    std::string error;
    // The file name here only labels error messages.
    std::shared_ptr<AnimationClip> parsed = AnimationClip::parse(clipFile(name), text, error);
    if (parsed) parsed->setName(name);
    else log::error("Animation: {}", error);
    // Text that fails to parse replaces even a good entry with null. The name is moved only here,
    // after its last other use.
    m_clips.insert_or_assign(std::move(name), std::make_pair(parsed, error));
    return parsed;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::addControllerText(std::string name, std::string_view text) {
    std::string error;
    std::shared_ptr<AnimatorController> parsed = AnimatorController::parse(
        controllerFile(name), text,
        [this](std::string_view clipName, std::string& reason) { return clipOrError(clipName, reason); }, error);
    if (parsed) parsed->setName(name);
    else log::error("Animation: {}", error);
    m_controllers.insert_or_assign(std::move(name), parsed);
    return parsed;
}

// Shared pointers already handed out keep their clips and controllers alive.
void AnimationLibrary::clear() {
    m_clips.clear();
    m_controllers.clear();
}

}  // namespace engine
