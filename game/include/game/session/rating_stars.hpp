#pragma once
// The five-star rating popup. A star lights itself and every star before it and closes the
// popup; four or five stars also open the game's store page.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <functional>
#include <vector>

namespace game {

class RatingStars final : public engine::Component {
public:
    static constexpr int kStoreFrom = 3;  // the fourth star and up open the store

    /// The five lit-star pictures, in order.
    std::vector<engine::Ref<engine::GameObject>> starObj;
    /// The pointing hand that hints at the stars.
    engine::Ref<engine::GameObject> hand;
    /// Opens the store page; the game's store link by default (tests watch it here).
    std::function<void()> openStore;

    RatingStars();

    void start() override;
    /// Bound to the star buttons, `index` 0 to 4. Other values are a binding mistake: they
    /// are reported and change nothing.
    void clickStar(int index);
    /// Bound to the close button: hides the hand and goes back to the previous page.
    void closePopUp();
};

}  // namespace game
