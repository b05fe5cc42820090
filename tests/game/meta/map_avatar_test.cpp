/*
 * Checks that both avatar types, RotateAvatar and RotateAvatarCamera, stand on the map's active
 * level button and turn upside down in the upper half of the screen. Each test builds and opens a
 * map, puts an avatar on the canvas and steps frames, because a moved button or a changed switch
 * reaches the avatar on the next frame.
 */
#include "world_map_fixture.hpp"

#include "game/meta/map_avatar.hpp"

#include "engine/core/mathf.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace game::testing {
namespace {

class MapAvatarTest : public WorldMapFixture {
protected:
    template <typename Avatar>
    Avatar& avatar() {
        engine::GameObject& group = engine.createObject("Avatar", canvasObject);
        group.addComponent<engine::RectTransform>().pin({0.5f, 0.5f}, {0, 0}, {80, 80});
        auto& marker = group.addComponent<Avatar>();
        // The mask is a child of the avatar, so it needs the opposite local rotation for its
        // picture to stay upright.
        engine::GameObject& mask = engine.createObject("Mask", &group);
        marker.maskRect = &mask.addComponent<engine::RectTransform>();
        return marker;
    }
};

TEST_F(MapAvatarTest, BothTwinsSitOnTheActiveButtonAndTurnOverInTheTopHalf) {
    MapController::topPassedLevel = 3;
    MapParts parts = buildMap({10}, packages::MapType::Horizontal, false);
    open();
    MapAvatar* avatars[] = {&avatar<RotateAvatar>(), &avatar<RotateAvatarCamera>()};
    // Without this the angles below could not be compared exactly; the gradual test leaves it
    // alone and has to allow 5 degrees of sway.
    for (MapAvatar* marker : avatars) marker->rotate = false;
    frame();

    engine::Vec2 pivot = parts.buttons[3]->getComponent<engine::RectTransform>()->screenPoint({0.0f, 0.0f});
    for (MapAvatar* marker : avatars) {
        SCOPED_TRACE(marker->typeName());
        EXPECT_EQ(marker->activeButton.get(), parts.buttons[3]);
        EXPECT_EQ(marker->mainCanvas.get(), canvas);
        engine::Vec2 at = marker->Group->anchoredPosition;
        // The avatar is pinned to the canvas centre, so its position is the button's screen point
        // less half of 1280x720. A button at height 600 gives 600 - 360 = 240, which is above the
        // middle.
        EXPECT_NEAR(at.x, pivot.x - 640.0f, 0.01f);
        EXPECT_NEAR(at.y, pivot.y - 360.0f, 0.01f);
        EXPECT_FALSE(marker->topHalf);
        EXPECT_EQ(marker->transform().localRotation(), 0.0f);
    }

    // The next level moves up the screen: the avatars follow and hang upside down there.
    parts.buttons[3]->getComponent<engine::RectTransform>()->anchoredPosition.y = 600.0f;
    frame();
    for (MapAvatar* marker : avatars) {
        SCOPED_TRACE(marker->typeName());
        EXPECT_NEAR(marker->Group->anchoredPosition.y, 240.0f, 0.01f);
        EXPECT_TRUE(marker->topHalf);
        EXPECT_EQ(marker->transform().localRotation(), 180.0f);
    }
    // The button is still at 600, so it is the switch alone that brings this avatar upright again.
    avatars[0]->flip = false;
    frame();
    EXPECT_FALSE(avatars[0]->topHalf);
    EXPECT_EQ(avatars[0]->transform().localRotation(), 0.0f);
}

TEST_F(MapAvatarTest, TurnsOverGraduallyWhileThePictureStaysUpright) {
    MapController::topPassedLevel = 0;
    MapParts parts = buildMap({4}, packages::MapType::Horizontal, false);
    open();
    parts.buttons[0]->getComponent<engine::RectTransform>()->anchoredPosition.y = 600.0f;
    RotateAvatar& marker = avatar<RotateAvatar>();
    frame();
    EXPECT_GT(marker.groupAngleZ, 0.0f);
    EXPECT_LT(marker.groupAngleZ, 30.0f);
    runSeconds(4.0);
    EXPECT_NEAR(marker.groupAngleZ, 180.0f, 1.0f);
    // Taking the turn of the group away from the whole rotation leaves just the sway.
    float swayed = marker.transform().localRotation() - marker.groupAngleZ;
    EXPECT_LE(std::abs(swayed), 5.0f);
    // The mask lags its avatar by one frame of sway; angles compared on the circle.
    EXPECT_LT(std::abs(engine::mathf::deltaAngle(marker.maskRect->transform().localRotation(),
                                                 -marker.transform().localRotation())),
              0.5f);

    // Without a map there is nothing to follow, and nothing breaks.
    engine.destroy(root);
    frame();
    frame();
}

}  // namespace
}  // namespace game::testing
