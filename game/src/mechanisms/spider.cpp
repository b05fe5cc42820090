#include "game/mechanisms/spider.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"

namespace game {

engine::Animator* Spider::animator() const { return m_animator.get(); }

void Spider::start() {
    m_animator = getComponent<engine::Animator>();
    prepareMarkers("SpiderMove");
}

void Spider::update() { advance(kSpeed * engine().time().deltaTime()); }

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
