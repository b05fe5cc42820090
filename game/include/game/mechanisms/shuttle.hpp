#pragma once
// A shuttle or a spinner. With markers it travels between them at `speed` world units per
// second, and when a character is revived it is put back at `pos2` (still heading where it
// was), so a revived player never finds it in the middle of its run. Without `pos1` it spins
// by `z` degrees every frame (a per-frame step, not scaled by time) and ignores revivals.
#include "game/core/event_bus.hpp"
#include "game/mechanisms/marker_shuttle.hpp"

namespace game {

class Shuttle final : public MarkerShuttle {
public:
    int z = 0;
    float speed = 1.0f;

    bool spins() const { return m_spins; }

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

private:
    void playerRevived(engine::Component* sender, const EventParameter& parameter);

    bool m_spins = false;
};

}  // namespace game
