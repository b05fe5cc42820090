// The level camera: the follower keeps its view inside the level at every edge, the zoom
// button eases to the whole-level view and back in game time, and a swap while zoomed out
// never ends with one character's entry pointing at the other. The group rig fits its targets.
#include "game/session/camera_zoom.hpp"
#include "game/session/group_camera_rig.hpp"

#include "../headless_game.hpp"
#include "game/characters/character_controller.hpp"
#include "game/meta/home_keys.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "packages/camera2d/camera_follower.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// A 24 x 12 level seen through a 16:9 camera of size 3, following one of two characters.
class CameraZoomTest : public ::testing::Test {
protected:
    // The camera starts at the middle of the level with fire as its only target. The closing step
    // gives every component one frame before a test begins, so the tests act on a scene that is
    // already running.
    CameraZoomTest() {
        engine::GameObject& cameraObject = engine.createObject("Main Camera");
        cameraObject.setTag(std::string(engine::kMainCameraTag));
        cameraObject.transform().setPosition({12.0f, 6.0f, -10.0f});
        camera = &cameraObject.addComponent<engine::Camera>();
        camera->orthographicSize = 3.0f;
        follower = &cameraObject.addComponent<packages::CameraFollower>();
        follower->horizontalFollowSmoothness = follower->verticalFollowSmoothness = 0.3f;
        auto& edges = cameraObject.addComponent<packages::NumericBoundaries>();
        edges.leftBoundary = 0.0f;
        edges.rightBoundary = 24.0f;
        edges.bottomBoundary = 0.0f;
        edges.topBoundary = 12.0f;
        fire = &engine.createObject("Fire");
        ice = &engine.createObject("Ice");
        fire->transform().setPosition({4.0f, 2.0f, 0.0f});
        ice->transform().setPosition({20.0f, 9.0f, 0.0f});
        follower->targets.push_back({fire});
        zoom = &engine.createObject("Zoom").addComponent<CameraZoom>();
        engine.step();
    }

    // Counts steps of a sixtieth of a second, not game time: run(0.3f) is about 18 steps, and the
    // loop still ends when the time scale is 0.
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) engine.step();
    }
    engine::Vec3 cameraAt() const { return camera->transform().position(); }
    // What the game manager does on a swap: a fresh list with the newly controlled character.
    void swapTo(engine::GameObject* character) {
        // The entry is replaced, not edited, so whatever the zoom remembered about the old entry
        // no longer describes the one in the list. The swap tests depend on that.
        follower->targets.clear();
        follower->targets.push_back({character});
    }

    engine::Engine engine;
    engine::Camera* camera = nullptr;
    packages::CameraFollower* follower = nullptr;
    engine::GameObject* fire = nullptr;
    engine::GameObject* ice = nullptr;
    CameraZoom* zoom = nullptr;
};

TEST_F(CameraZoomTest, ViewStaysInsideTheLevelAtEveryEdge) {
    struct Case {
        const char* edge;
        engine::Vec2 character;
        engine::Vec2 expected;  // the camera's centre once settled
    };
    // At size 3 the half width is 5.33, so in this level the camera's centre can lie between 5.33
    // and 18.67 across and between 3 and 9 up. Characters outside those ranges leave the camera at
    // the nearest limit.
    const float halfWidth = 3.0f * 16.0f / 9.0f;
    const Case cases[] = {
        {"left", {-3.0f, 6.0f}, {halfWidth, 6.0f}},
        {"right", {30.0f, 6.0f}, {24.0f - halfWidth, 6.0f}},
        {"bottom", {12.0f, -5.0f}, {12.0f, 3.0f}},
        {"top", {12.0f, 40.0f}, {12.0f, 9.0f}},
        {"corner", {0.5f, 11.5f}, {halfWidth, 9.0f}},
        {"inside", {10.0f, 5.0f}, {10.0f, 5.0f}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.edge);
        fire->transform().setPosition({item.character.x, item.character.y, 0.0f});
        // The camera is not reset between cases, so the time has to cover the whole trip from the
        // previous one, such as 13.33 units from the left limit to the right.
        run(3.0f);
        EXPECT_NEAR(cameraAt().x, item.expected.x, 1e-2f);
        EXPECT_NEAR(cameraAt().y, item.expected.y, 1e-2f);
    }
}

TEST_F(CameraZoomTest, ZoomShowsTheWholeWidthCentredAndComesBack) {
    zoom->onButtonCameraSizeClick();
    // The target changes within the click itself, before any step, while the size changes over the
    // frames that follow.
    EXPECT_EQ(follower->targets.front().target.get(), zoom->centre());
    run(0.3f);
    const float early = camera->orthographicSize;
    EXPECT_GT(early, 3.0f);
    EXPECT_LT(early, 6.75f);  // eased, not jumped
    run(1.0f);
    // 24 units wide at 16:9: half of 24 * 9 / 16.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.75f);
    // The size is already final here; the extra second lets the smoothed follower settle on the
    // level's centre.
    run(1.0f);
    EXPECT_NEAR(cameraAt().x, 12.0f, 1e-2f);
    EXPECT_NEAR(cameraAt().y, 6.0f, 1e-2f);

    zoom->onButtonCameraSizeClick();
    EXPECT_EQ(follower->targets.front().target.get(), fire);
    run(1.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3.0f);
    EXPECT_FLOAT_EQ(follower->horizontalFollowSmoothness, 0.3f);  // the level's own smoothing again
    EXPECT_NEAR(cameraAt().x, 3.0f * 16.0f / 9.0f, 1e-2f);     // back at the character, clamped left
}

// The overview takes the larger of two needs: half the height, or the width times 9 / 32. A 24 x
// 12 level needs 6 and 6.75, so the width decides; 40 x 12 gives 11.25 from its width; 24 x 20
// needs 10 for its height against 6.75, so the height decides.
TEST_F(CameraZoomTest, OverviewFitsTheWholeLevelAndScalesTheBackdrop) {
    struct Case {
        float right;
        float top;
        float size;
    };
    // 16:9: the width decides until a level is taller than the width shows.
    const Case cases[] = {{24.0f, 12.0f, 6.75f}, {40.0f, 12.0f, 11.25f}, {24.0f, 20.0f, 10.0f}};
    auto& edges = *camera->getComponent<packages::NumericBoundaries>();
    engine::GameObject& sky = engine.createObject("Sky", &camera->gameObject());
    zoom->backdrop = &sky;
    for (const Case& item : cases) {
        SCOPED_TRACE(::testing::Message() << item.right << " x " << item.top);
        // The edges move after the zoom component has already run a frame, so the overview has to
        // be worked out from the boundaries as they are at the click, not from values kept since
        // the start.
        edges.rightBoundary = item.right;
        edges.topBoundary = item.top;
        zoom->onButtonCameraSizeClick();
        run(1.5f);
        EXPECT_FLOAT_EQ(camera->orthographicSize, item.size);
        // The backdrop grows by the same ratio as the view: from size 3 to 6.75 its scale becomes
        // 2.25, and for the 40 wide level 3.75.
        EXPECT_FLOAT_EQ(sky.transform().localScale().x, item.size / 3.0f);
        EXPECT_NEAR(cameraAt().x, item.right / 2.0f, 1e-2f);
        // Zooming back before the next case returns the size to 3, the base that the next ratio is
        // measured from.
        zoom->onButtonCameraSizeClick();
        run(1.5f);
        EXPECT_FLOAT_EQ(sky.transform().localScale().y, 1.0f);
    }
}

TEST_F(CameraZoomTest, TwoQuickPressesEndAtTheStartSizeAndPauseHoldsTheChange) {
    zoom->onButtonCameraSizeClick();
    run(0.1f);
    // This press lands while the first change is still under way. The size to return to must be
    // the level's own 3, not the partly changed value the camera has at this moment.
    zoom->onButtonCameraSizeClick();
    run(1.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3.0f);
    EXPECT_EQ(follower->targets.front().target.get(), fire);

    zoom->onButtonCameraSizeClick();
    run(0.2f);
    const float paused = camera->orthographicSize;
    engine.time().setTimeScale(0.0f);
    // Frames keep being stepped here, about 120 of them, so an unchanged size shows that the
    // change follows game time. Once the scale is back at 1 it carries on to 6.75 without another
    // press.
    run(2.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, paused);
    engine.time().setTimeScale(1.0f);
    run(1.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.75f);
}

TEST_F(CameraZoomTest, SwapWhileZoomedOutLeavesTheNewEntryAlone) {
    zoom->onButtonCameraSizeClick();
    run(1.5f);
    // The overview was opened from fire's entry, which this call removes. Zooming back in must
    // restore the size yet leave the new entry's target as it finds it.
    swapTo(ice);
    zoom->onButtonCameraSizeClick();
    ASSERT_EQ(follower->targets.size(), 1u);
    EXPECT_EQ(follower->targets.front().target.get(), ice);  // not written over with the fire character
    run(3.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3.0f);
    // Ice stands at x 20, beyond the right limit of 18.67, so the camera stops there; its height
    // of 9 is exactly the upper limit, 12 - 3.
    EXPECT_NEAR(cameraAt().x, 24.0f - 3.0f * 16.0f / 9.0f, 1e-2f);
    EXPECT_NEAR(cameraAt().y, 9.0f, 1e-2f);

    // Swapping back and forth: every later zoom still restores only its own entry.
    zoom->onButtonCameraSizeClick();
    // Two swaps within one overview end on ice again, but in a new entry, so matching by character
    // alone would not tell it from the one that was retargeted.
    swapTo(fire);
    swapTo(ice);
    zoom->onButtonCameraSizeClick();
    EXPECT_EQ(follower->targets.front().target.get(), ice);
}

// The shipped level: the HUD's zoom button, then the swap key, then the zoom button again.
TEST(LevelCamera, ZoomSwapZoomFollowsTheNewlyControlledCharacter) {
    std::optional<std::filesystem::path> baked = game::testing::bakedAssets();
    if (!baked) GTEST_SKIP() << "no baked assets: build the emberfrost target";
    engine::log::setConsoleLevel(engine::LogLevel::Error);
    engine::Resources assets(*baked);
    game::testing::HeadlessGame game(assets);
    ASSERT_EQ(game.error(), "");
    game.engine().store().setInt(home_keys::kTutorial, 2);  // the swap button is out from the start
    ASSERT_TRUE(game.start("Forest1"));
    engine::Input& input = engine::Input::of(game.engine());
    // The step comes before beginFrame, so input set by the helpers below is read by a step before
    // the next input frame begins.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            game.engine().step();
            input.beginFrame();
        }
    };
    // Presses the button through the mouse at the middle of its screen rectangle instead of
    // calling the handler, so the HUD's own wiring is tested too. Press and release get a frame
    // each, so both are seen.
    auto clickZoom = [&] {
        engine::Rect r = game.engine().find("Zoom button")->getComponent<engine::RectTransform>()->screenRect();
        input.setMousePosition({r.x + r.width / 2, r.y + r.height / 2});
        input.setMouseButton(engine::MouseButton::Left, true);
        frames(1);
        input.setMouseButton(engine::MouseButton::Left, false);
        frames(1);
    };
    // A hold swaps only after its first frame, so the key stays down for several. The two frames
    // up let the swap re-arm; with one, the next call could be ignored.
    auto swap = [&] {
        input.setKey(engine::Key::Tab, true);
        frames(4);
        input.setKey(engine::Key::Tab, false);
        frames(2);
    };
    frames(10);
    engine::Camera& camera = *engine::Camera::mainOf(game.engine());
    auto& follower = *camera.getComponent<packages::CameraFollower>();
    engine::GameObject& fire = FireController::instance()->gameObject();
    engine::GameObject& ice = IceController::instance()->gameObject();
    // Read from the shipped level instead of written down as a number, because the test only asks
    // that this size comes back.
    const float startSize = camera.orthographicSize;

    clickZoom();
    frames(90);
    EXPECT_GT(camera.orthographicSize, startSize);
    // The overview was opened while fire was controlled, so the click after this swap must return
    // to ice and not to the character it started from.
    swap();
    clickZoom();
    frames(120);
    ASSERT_EQ(follower.targets.size(), 1u);
    EXPECT_EQ(follower.targets.front().target.get(), &ice);
    EXPECT_FLOAT_EQ(camera.orthographicSize, startSize);

    swap();  // and back: each character's entry is its own again
    EXPECT_EQ(follower.targets.front().target.get(), &fire);
    clickZoom();
    frames(90);
    clickZoom();
    frames(120);
    EXPECT_EQ(follower.targets.front().target.get(), &fire);
    EXPECT_FLOAT_EQ(camera.orthographicSize, startSize);
}

// Covers both ways the rig moves: at once through setStartPositionAndSize, and gradually over
// engine steps once no target is active.
TEST(GroupCameraRig, FitsTheActiveTargetsAndFallsBackToTheMinimum) {
    engine::Engine engine;
    engine::GameObject& rig = engine.createObject("Rig");
    engine::GameObject& cameraObject = engine.createObject("Camera", &rig);
    cameraObject.addComponent<engine::Camera>();  // 1280 x 720
    engine::GameObject& left = engine.createObject("Left");
    engine::GameObject& right = engine.createObject("Right");
    left.transform().setPosition({-16.0f, 0.0f, 0.0f});
    right.transform().setPosition({16.0f, 4.0f, 0.0f});
    GroupCameraRig& group = rig.addComponent<GroupCameraRig>();
    group.m_Targets = {&left, &right};
    engine.step();

    group.setStartPositionAndSize();
    // Height 2 above and below the middle; sideways 16, which needs 16 / (16:9) = 9.
    EXPECT_FLOAT_EQ(rig.transform().position().y, 2.0f);
    // The larger need wins, 9 for the width over 2 for the height, and 4 is added on top, giving
    // 13.
    EXPECT_FLOAT_EQ(cameraObject.getComponent<engine::Camera>()->orthographicSize, 9.0f + 4.0f);

    left.setActive(false);
    right.setActive(false);
    // The rig eases towards its resting height of 0 and size of 6.5, so it gets many steps and is
    // compared with a tolerance.
    for (int i = 0; i < 200; ++i) engine.step();
    EXPECT_NEAR(rig.transform().position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(cameraObject.getComponent<engine::Camera>()->orthographicSize, 6.5f, 1e-3f);
}

}  // namespace
}  // namespace game
