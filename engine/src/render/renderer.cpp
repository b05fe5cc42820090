/*
 * Keeps a renderer listed with the render system exactly while it is enabled, with m_enrolledWith
 * as the guard against enrolling twice.
 */
#include "engine/render/renderer.hpp"

#include "engine/core/engine.hpp"
#include "engine/render/render_system.hpp"

namespace engine {

// A copy does not take over m_enrolledWith: it is not in the system's list until its own onEnable.
Renderer::Renderer(const Renderer& other)
    : Component(other), sortingLayer(other.sortingLayer), sortingOrder(other.sortingOrder) {}

Renderer::~Renderer() {
    if (m_enrolledWith) m_enrolledWith->withdraw(*this);
}

void Renderer::onEnable() {
    if (m_enrolledWith) return;
    if (RenderSystem* system = engine().system<RenderSystem>()) {
        system->enrol(*this);
        m_enrolledWith = system;
    }
}

void Renderer::onDisable() {
    if (m_enrolledWith) m_enrolledWith->withdraw(*this);
    m_enrolledWith = nullptr;
}

}  // namespace engine
