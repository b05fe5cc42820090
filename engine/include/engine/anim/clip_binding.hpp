#pragma once
// A clip's curves bound to the objects and components they drive below one root object.
// Binding looks the targets up once; posing then only follows handles, so it allocates
// nothing. A target destroyed since binding is looked up again (once) on the next pose.
#include "engine/anim/anim_targets.hpp"
#include "engine/anim/animation_clip.hpp"
#include "engine/core/object.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;

class ClipBinding {
public:
    /// Resolves the targets of `clip` below `root`. `clip` must outlive the binding (its
    /// owner holds it). Missing objects, colour or sprite targets are logged as warnings
    /// naming `owner` ("Animator on 'Hero'") and their curves are skipped.
    void bind(const AnimationClip& clip, GameObject& root, std::string owner);
    void reset();
    bool isBound() const { return m_clip != nullptr; }
    const AnimationClip* clip() const { return m_clip; }

    /// Poses every bound target at clip time `time` (see AnimationClip::sampleTime).
    void apply(float time);

private:
    struct Target {
        Ref<GameObject> object;
        Ref<Component> colorOwner;
        ColorTarget* color = nullptr;
        Ref<Component> spriteOwner;
        SpriteTarget* sprite = nullptr;
    };
    void resolve(std::size_t index);
    static bool isStale(const Target& target);
    void applyTarget(const ClipTarget& source, Target& target, float time);

    const AnimationClip* m_clip = nullptr;
    Ref<GameObject> m_root;
    std::vector<Target> m_targets;
    std::string m_owner;
};

}  // namespace engine
