#pragma once
// A label that shows one hint, picked at random when it starts: "小提示 :\n" and the hint.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace game {

class RandomTip : public engine::Component {
public:
    std::vector<std::string> tip;
    /// The label written; the object's own Text when not set.
    engine::Ref<engine::Text> textTip;

    /// The tip label created most recently, or null once it is gone.
    static RandomTip* instance() { return s_instance.get(); }

    /// Shows a hint drawn from the engine's seeded generator. Without hints the label keeps
    /// its text (a warning says so).
    void randomTip();

    void awake() override;
    void start() override;

private:
    static inline engine::Ref<RandomTip> s_instance;
};

void registerRandomTip(engine::ComponentRegistry& registry);

}  // namespace game
