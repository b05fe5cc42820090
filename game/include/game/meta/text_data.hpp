#pragma once
// Counter labels: the gold or a pet count, redrawn whenever UpdateCoin is posted on the event
// bus (and when the label is enabled).
#include "game/core/event_bus.hpp"

#include "engine/core/component.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/object.hpp"

#include <vector>

namespace engine {
class Text;
}

namespace game {

enum class DataType { Gold = 0, PetI = 1, PetF = 2 };

class TextData : public engine::Component {
public:
    /// The label written; the object's own Text when not set.
    engine::Ref<engine::Text> textData;
    DataType dataType = DataType::Gold;

    /// The counter created most recently, or null once it is gone.
    static TextData* getInstance() { return s_instance.get(); }
    /// Redraws every live counter. Code that changes gold without posting UpdateCoin calls
    /// this, so no label on screen keeps an old balance.
    static void refreshAll();

    /// Writes the value into the label: gold shortened (toKMB), pets capped (toPlus).
    void updateData();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void onCoinChanged(engine::Component* sender, const EventParameter& parameter);
    engine::Text* label();

    static inline engine::Ref<TextData> s_instance;
    static inline std::vector<engine::Ref<TextData>> s_live;
    bool m_listening = false;
};

void registerTextData(engine::ComponentRegistry& registry);

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::DataType> {
    static constexpr std::pair<std::string_view, game::DataType> names[] = {
        {"Gold", game::DataType::Gold}, {"PetI", game::DataType::PetI}, {"PetF", game::DataType::PetF}};
};
}  // namespace engine
