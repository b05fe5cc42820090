/*
 * Runs two kinds of scene singleton through one engine to show what happens to a second instance:
 * both keep the first, but they differ in how much of the newcomer they remove. The checks on
 * removal come after a step, which gives the engine a frame to carry it out.
 */
#include "game/core/scene_singleton.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

class Manager : public SceneSingleton<Manager> {};
class Frame : public UniqueSceneSingleton<Frame> {};

TEST(SceneSingleton, FindsCreatesAndKeepsTheFirst) {
    engine::Engine engine;
    engine.registry().add<Manager>("Manager");
    engine.registry().add<Frame>("Frame");
    engine::LogCapture capture;

    EXPECT_EQ(Manager::tryInstance(), nullptr);
    // With none in the scene, instance() logs an error and makes an object named Manager to hold a
    // new one, while tryInstance() just returns null.
    Manager* created = Manager::instance();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(capture.contains("Manager is nothing", engine::LogLevel::Error));
    EXPECT_EQ(created->gameObject().name(), "Manager");

    engine::GameObject& second = engine.createObject("second");
    second.addComponent<Manager>();
    engine.step();
    EXPECT_EQ(Manager::instance(), created);
    EXPECT_NE(engine.find("second"), nullptr);  // only the component went
    EXPECT_EQ(second.getComponent<Manager>(), nullptr);

    Frame* frame = Frame::instance();
    engine.createObject("extra").addComponent<Frame>();
    engine.step();
    EXPECT_EQ(Frame::instance(), frame);
    EXPECT_EQ(engine.find("extra"), nullptr);  // the whole object went
    EXPECT_TRUE(capture.contains("has instance destory Frame", engine::LogLevel::Warning));

    engine.destroy(&created->gameObject());
    engine.step();
    EXPECT_EQ(Manager::tryInstance(), nullptr);  // the destroyed instance reads as absent
}

}  // namespace
}  // namespace game
