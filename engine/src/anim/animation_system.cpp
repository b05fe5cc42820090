/*
 * Advances the registered animators, then the clip players, on each afterUpdate. Components store
 * their own slot in the list, so removal needs no search. A removed one leaves a null hole, which
 * keeps indices steady while callbacks run, and the holes are squeezed out at the end.
 */
#include "engine/anim/animation_system.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_player.hpp"

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem(std::optional<Resources> resources) : m_library(std::move(resources)) {}

template <typename T>
void AnimationSystem::add(std::vector<T*>& list, T& item) {
    item.m_slot = list.size();
    list.push_back(&item);
}

template <typename T>
void AnimationSystem::remove(std::vector<T*>& list, std::size_t& holes, T& item) {
    // Checking that the slot still holds this item makes a repeated removal harmless to whichever
    // component now uses that slot.
    if (item.m_slot < list.size() && list[item.m_slot] == &item) {
        list[item.m_slot] = nullptr;
        ++holes;
    }
    item.m_system = nullptr;
}

template <typename T>
void AnimationSystem::compact(std::vector<T*>& list, std::size_t& holes) {
    if (holes == 0) return;
    std::erase(list, nullptr);
    // Erasing shifts the later entries, so their stored slots must be renumbered or remove would
    // miss them.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->m_slot = i;
    holes = 0;
}

void AnimationSystem::addAnimator(Animator& animator) { add(m_animators, animator); }
void AnimationSystem::removeAnimator(Animator& animator) { remove(m_animators, m_animatorHoles, animator); }
void AnimationSystem::addClipPlayer(ClipPlayer& player) { add(m_players, player); }
void AnimationSystem::removeClipPlayer(ClipPlayer& player) { remove(m_players, m_playerHoles, player); }

void AnimationSystem::afterUpdate(Engine& engine) {
    const Time& time = engine.time();
    const float scaled = time.deltaTime();
    const float unscaled = time.unscaledDeltaTime();
    // By index and up to the count at the start: callbacks may enable (append) or disable
    // (leave a hole) components; ones enabled now start next frame.
    const std::size_t animatorCount = m_animators.size();
    for (std::size_t i = 0; i < animatorCount; ++i) {
        Animator* animator = m_animators[i];
        if (!animator || animator->destroyRequested() || !animator->isActiveAndEnabled()) continue;
        animator->advance(animator->updateMode == AnimatorUpdateMode::Unscaled ? unscaled : scaled);
    }
    const std::size_t playerCount = m_players.size();
    for (std::size_t i = 0; i < playerCount; ++i) {
        ClipPlayer* player = m_players[i];
        if (!player || player->destroyRequested() || !player->isActiveAndEnabled()) continue;
        // Clip players take unscaled time, with no mode to choose otherwise.
        player->advance(unscaled);
    }
    // Must wait until both loops are done, since a callback in either can leave holes in both
    // lists.
    compact(m_animators, m_animatorHoles);
    compact(m_players, m_playerHoles);
}

}  // namespace engine
