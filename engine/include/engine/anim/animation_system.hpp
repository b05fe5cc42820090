#pragma once
// The animation layer's hook into the frame: after Update and the routines, before
// LateUpdate, it advances every enabled Animator (scaled or unscaled time, per its mode) and
// every ClipPlayer playing a clip (unscaled time, clamped to the maximum frame time). It owns
// the library the components load their clips and controllers from. Add it to the engine
// before animated objects are created:
//
//     engine.addSystem<AnimationSystem>(Resources(assetRoot));
#include "engine/anim/animation_library.hpp"
#include "engine/core/engine.hpp"

#include <optional>
#include <vector>

namespace engine {

class Animator;
class ClipPlayer;

class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(std::optional<Resources> resources = std::nullopt);

    AnimationLibrary& library() { return m_library; }

    void afterUpdate(Engine& engine) override;

    /// Enabled animators and clip players on active objects.
    std::size_t animatorCount() const { return m_animators.size() - m_animatorHoles; }
    std::size_t clipPlayerCount() const { return m_players.size() - m_playerHoles; }

    // Called by the components as they are enabled and disabled.
    void addAnimator(Animator& animator);
    void removeAnimator(Animator& animator);
    void addClipPlayer(ClipPlayer& player);
    void removeClipPlayer(ClipPlayer& player);

private:
    template <typename T>
    static void add(std::vector<T*>& list, T& item);
    template <typename T>
    static void remove(std::vector<T*>& list, std::size_t& holes, T& item);
    template <typename T>
    static void compact(std::vector<T*>& list, std::size_t& holes);

    AnimationLibrary m_library;
    // Removal leaves a hole (null) so that lists can change while they are walked; holes are
    // closed after the walk.
    std::vector<Animator*> m_animators;
    std::vector<ClipPlayer*> m_players;
    std::size_t m_animatorHoles = 0;
    std::size_t m_playerHoles = 0;
};

}  // namespace engine
