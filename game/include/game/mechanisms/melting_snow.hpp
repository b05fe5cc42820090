#pragma once
// Snow that melts away: once told to melt, the water under it is shown and its picture widens
// by 0.07 units per frame (not scaled by time) until it reaches its full width; the snow's
// collider is then switched off and the snow goes. Hot light rays start it through melt(true).
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class SpriteRenderer;
}

namespace game {

class MeltingSnow final : public engine::Component {
public:
    static constexpr float kGrowthPerFrame = 0.07f;

    /// The water shown when the snow melts (usually inactive at first). It is moved out of
    /// the snow's tree when the snow goes, so that it stays.
    engine::Ref<engine::GameObject> water;
    /// Melting in progress; cleared before the first frame.
    bool melting = false;
    /// The water picture's full width, taken before the first frame.
    float waterSize = 0.0f;

    /// Starts (true) or halts (false) the melting.
    void melt(bool value) { melting = value; }
    /// Name-based form of melt for animation events and messages: non-zero melts.
    void meltByNumber(int value) { melt(value != 0); }

    /// The water picture drawn at a growing width (the first one on `water` or below it).
    engine::SpriteRenderer* waterSprite() const { return m_waterSprite.get(); }

    void start() override;
    void update() override;

private:
    engine::Ref<engine::SpriteRenderer> m_waterSprite;
};

}  // namespace game
