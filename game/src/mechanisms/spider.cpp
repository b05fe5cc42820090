/*
 * Moves a spider between two markers and draws the thread it hangs from as a two-point line. Each
 * update moves first and redraws second, so the thread ends at the new position. Arrivals turn the
 * spider over and switch its animator, off at the first marker and on at the second.
 */
#include "game/mechanisms/spider.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/line_renderer.hpp"

#include <algorithm>

namespace game {

engine::Animator* Spider::animator() const { return m_animator.get(); }

void Spider::start() {
    m_animator = getComponent<engine::Animator>();
    prepareMarkers("SpiderMove");
    m_thread = getComponent<engine::LineRenderer>();
    if (engine::LineRenderer* thread = m_thread.get()) {
        thread->useWorldSpace = true;
        thread->setPointCount(2);
    }
    drawThread();
}

void Spider::update() {
    advance(kSpeed * engine().time().deltaTime());
    drawThread();
}

void Spider::drawThread() {
    engine::LineRenderer* thread = m_thread.get();
    if (!thread) return;
    float top = transform().position().y;
    for (const engine::Ref<engine::GameObject>& marker : {pos1, pos2}) {
        // The highest of the spider and the markers that are set wins: with the spider at 1 and
        // markers at 3 and -2, top is 3.
        if (const engine::GameObject* stop = marker.get()) top = std::max(top, stop->transform().position().y);
    }
    const engine::Vec3 at = transform().position();
    // Both points use the spider's own x, which keeps the thread vertical.
    thread->setPoint(0, {at.x, top + kThreadAbove, at.z});
    thread->setPoint(1, at);
}

void Spider::arrivedAtFirst() {
    flip();
    if (engine::Animator* animation = m_animator.get()) animation->setEnabled(false);
}

void Spider::arrivedAtSecond() {
    flip();
    if (engine::Animator* animation = m_animator.get()) animation->setEnabled(true);
}

void Spider::flip() {
    engine::Vec3 scale = transform().localScale();
    transform().setLocalScale({scale.x, -scale.y, scale.z});
}

}  // namespace game
