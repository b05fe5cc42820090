/*
 * Fills a level page by copying one grid button for each level in a range and laying the copies
 * out in centred rows. awake() may start this by itself, and create() can also be run as a
 * registered operation. Each copy is placed, handed its level number and then switched on, while
 * m_created counts the copies made.
 */
#include "game/meta/create_level.hpp"

#include "game/meta/select_level.hpp"
#include "game/session/level_names.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <string>

namespace game {

void CreateLevel::awake() {
    // m_created guards only this automatic start; create() does not test it, so a direct call adds
    // another set of buttons.
    if (createOnAwake && m_created == 0) create();
}

void CreateLevel::create() {
    const engine::GameObject* original = levelButton.get();
    if (!original) {
        engine::log::error("CreateLevel on '{}': no grid button to copy", gameObject().name());
        return;
    }
    int first = std::max(startLevel, 1);
    int last = std::min(endLevel, kLevelCount);
    if (first != startLevel || last != endLevel) {
        engine::log::warn("CreateLevel on '{}': levels {}..{} cut to {}..{}", gameObject().name(), startLevel, endLevel,
                          first, last);
    }
    const int count = last - first + 1;
    if (count <= 0) return;
    const int perRow = std::max(columns, 1);
    // Rounded up so that a part-filled row counts: 12 levels in 5 columns give (12 + 4) / 5 = 3
    // rows.
    const int rows = (count + perRow - 1) / perRow;
    for (int level = first; level <= last; ++level) {
        engine::GameObject* copy = engine().instantiate(*original, &transform());
        if (!copy) continue;
        copy->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        copy->transform().setLocalScale({1.0f, 1.0f, 1.0f});
        copy->setName("lv" + std::to_string(level));
        // The rows are centred on the page, the first level at the top left.
        const int slot = level - first;
        const int row = slot / perRow;
        // A short last row is centred on its own width: slots 10 and 11 of those 12 sit at -0.5
        // and +0.5 spacing, not under the first columns.
        const int columnsInRow = std::min(perRow, count - row * perRow);
        const float x = (static_cast<float>(slot % perRow) - static_cast<float>(columnsInRow - 1) * 0.5f) * spacing.x;
        const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * spacing.y;
        if (auto* rect = copy->getComponent<engine::RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
            rect->anchoredPosition = {x, y};
        }
        if (auto* button = copy->getComponent<SelectLevel>()) button->init(level);
        copy->setActive(true);
        ++m_created;
    }
}

void registerCreateLevel(engine::ComponentRegistry& registry) {
    registry.add<CreateLevel>("CreateLevel")
        .field("levelButton", &CreateLevel::levelButton)
        .field("start", &CreateLevel::startLevel)
        .field("end", &CreateLevel::endLevel)
        .field("columns", &CreateLevel::columns)
        .field("spacing", &CreateLevel::spacing)
        .field("createOnAwake", &CreateLevel::createOnAwake)
        .operation("Create", &CreateLevel::create);
}

}  // namespace game
