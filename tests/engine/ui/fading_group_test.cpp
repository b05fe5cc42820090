// Fading groups: fades in unscaled time (also paused), alpha multiplying the drawing, and
// input: blocked while shown, passed through once hidden, no interaction while fading out.
#include "ui_fixture.hpp"

#include "engine/ui/fading_group.hpp"

namespace engine::testing {
namespace {

class Fading : public UiFixture {
protected:
    Fading() {
        below = &button("Below", {0, 0, 400, 400});
        below->onClick.addListener(below, std::function<void()>([this] { ++belowClicks; }));
        panel = &element("Panel", {0, 0, 400, 400});
        group = &panel->addComponent<FadingGroup>();
        group->fadeDuration = 0.5f;
        inside = &button("Inside", {100, 100, 100, 100}, panel);
        inside->onClick.addListener(inside, std::function<void()>([this] { ++insideClicks; }));
        cover = &image("Cover", {0, 0, 400, 400}, panel, {1, 0, 0, 1});
        cover->raycastTarget = false;
    }
    Button* below = nullptr;
    GameObject* panel = nullptr;
    FadingGroup* group = nullptr;
    Button* inside = nullptr;
    UiImage* cover = nullptr;
    int belowClicks = 0;
    int insideClicks = 0;
};

TEST_F(Fading, FadesInUnscaledTimeWhilePaused) {
    engine.time().setTimeScale(0.0f);
    float finished = -1.0f;
    group->onFadeFinished = [&](float alpha) { finished = alpha; };
    group->hide();
    for (int i = 0; i < 15; ++i) frame();  // a quarter second
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    EXPECT_TRUE(group->isFading());
    for (int i = 0; i < 16; ++i) frame();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(finished, 0.0f);
    group->toggleShown();
    EXPECT_FLOAT_EQ(group->targetAlpha(), 1.0f);
}

TEST_F(Fading, AlphaMultipliesWhatIsDrawn) {
    group->alpha = 0.5f;
    cover->color = {1, 0, 0, 0.5f};  // a quarter of red over the white button
    Image pixels = drawn();
    Rgba8 at = pixels.atScreen(350, 350);
    EXPECT_EQ(at.r, 255);
    EXPECT_NEAR(at.g, 191, 3);
    EXPECT_NEAR(at.b, 191, 3);
}

TEST_F(Fading, InputBlockedWhileShownAndPassedWhenHidden) {
    click({150, 150});
    EXPECT_EQ(insideClicks, 1);
    click({300, 300});  // the panel's area without a graphic there: the button below gets it
    EXPECT_EQ(belowClicks, 1);

    group->hide();  // fading out: not interactable any more
    frame();
    click({150, 150});
    EXPECT_EQ(insideClicks, 1);
    EXPECT_EQ(belowClicks, 1);  // but still in front while visible
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_FLOAT_EQ(group->alpha, 0.0f);
    click({150, 150});  // hidden: blocks nothing
    EXPECT_EQ(belowClicks, 2);

    group->fadeTo(1.0f, 0.0f);
    group->blocksRaycasts = false;  // shown, but letting pointers through
    click({150, 150});
    EXPECT_EQ(belowClicks, 3);
    EXPECT_EQ(insideClicks, 1);
}

}  // namespace
}  // namespace engine::testing
