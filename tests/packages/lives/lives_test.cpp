/*
 * Runs Lives through sequences of spending, giving, waiting and restarting, and compares the
 * count, countdown and unlimited time with worked values. Time comes from two hand-moved clocks:
 * the wall clock can jump as if a player had changed it, while the monotonic one moves just with
 * real time. State passes from one Lives to the next through the key-value store, so closing one
 * object and building another on the same store stands for an app restart. Later tests write
 * damaged values into that store between the two, watch the full-stamina notices, and reach a
 * shared Lives through scene components.
 */
#include "packages/lives/keys.hpp"
#include "packages/lives/lives.hpp"
#include "packages/lives/lives_manager.hpp"
#include "packages/lives/registration.hpp"

#include "engine/core/log.hpp"
#include "engine/store/store_test_support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace packages {
namespace {

constexpr double kMinute = 60.0;
constexpr double kHour = 3600.0;
constexpr double kDay = 24 * kHour;

// A save store in a temporary directory, hand-moved clocks, and a Lives that can be closed
// and opened again as an app restart would.
class LivesFixture {
public:
    // open() runs in the body because it needs the store and both clocks, which are members
    // initialised before the body starts.
    LivesFixture() : store(engine::store_test::openStore(dir.file())) { open(); }

    // make_unique builds the new Lives before the assignment destroys an old one, so call close()
    // first; otherwise two would overlap on the same store and the restart would not be a real
    // one.
    void open() { lives = std::make_unique<Lives>(*store, wall, monotonic); }
    void close() { lives.reset(); }
    // Real time passing: both clocks move (the wall one only matters while closed).
    void pass(double seconds) {
        wall.advanceSeconds(seconds);
        monotonic.advance(seconds);
    }

    // Declaration order matters here: the directory must exist before the store opens its file.
    // Destruction runs in reverse, so the Lives goes before the clocks, the store and the
    // directory.
    engine::store_test::TempDir dir;
    std::unique_ptr<engine::KeyValueStore> store;
    // Expected notice times in the tests below are worked out from this noon start.
    engine::ManualWallClock wall{engine::DateTime(2026, 3, 1, 12, 0, 0)};
    engine::ManualMonotonicClock monotonic{1000.0};
    std::unique_ptr<Lives> lives;
};

struct Step {
    enum Kind { Pass, WallJump, Close, Open, Consume, Give, Unlimited } kind;
    // Seconds for Pass, WallJump and Unlimited; a number of lives for Consume and Give.
    double amount = 0;
    bool expect = true;  // consume's result
};
Step pass(double s) { return {Step::Pass, s}; }
Step wallJump(double s) { return {Step::WallJump, s}; }
Step close() { return {Step::Close}; }
Step open() { return {Step::Open}; }
Step consume(int n, bool expect = true) { return {Step::Consume, double(n), expect}; }
Step give(int n) { return {Step::Give, double(n)}; }
Step unlimited(double s) { return {Step::Unlimited, s}; }

struct StaminaCase {
    const char* name;
    std::vector<Step> steps;
    int count;
    // Seconds; 0 goes with a full count, where no timer runs.
    double toNextLife;
    // Seconds; leaving it at 0 also asserts that isUnlimited() is false.
    double unlimitedLeft = 0;
};

// The numbers rest on the defaults of five lives and 30 minutes per life. Consuming 2 leaves 3,
// and 30 minutes later there are 4 with a fresh 30 minutes to go. While Lives is open the
// monotonic clock counts, so wall jumps change nothing; across a restart in these cases the wall
// clock decides, and closing for an hour with 2 lives gives 4.
TEST(Lives, StaminaStoreEdgeCases) {
    // Two rows with the clock set back, traced. Counts once: 2 lives at 12:00, the wall goes back
    // a day, 30 minutes of play credit one life, and restoring the clock while closed makes it
    // 12:30, which adds nothing more, so 3. Refills wait: 2 lives at 12:00, the wall goes back to
    // 11:00, then 90 closed minutes bring it to 12:30, just 30 minutes past the last credited
    // moment, so 3 rather than 5.
    const StaminaCase cases[] = {
        {"first run starts full", {}, 5, 0},
        {"one life per 30 minutes", {consume(2), pass(30 * kMinute)}, 4, 30 * kMinute},
        {"partial progress shows in the countdown", {consume(1), pass(10 * kMinute)}, 4, 20 * kMinute},
        {"refill stops at the maximum", {consume(2), pass(10 * kHour)}, 5, 0},
        {"the timer starts when leaving full", {pass(kHour), consume(1), pass(kMinute)}, 4, 29 * kMinute},
        {"consume more than left fails and takes nothing", {consume(5), consume(1, false)}, 0, 30 * kMinute},
        {"consume exactly what is left", {consume(3), consume(2)}, 0, 30 * kMinute},
        {"consume zero", {consume(0)}, 5, 0},
        {"negative consume is refused", {consume(2), consume(-3, false)}, 3, 30 * kMinute},
        {"give caps at the maximum and stops the timer", {consume(3), pass(kMinute), give(10)}, 5, 0},
        {"give keeps the running timer", {consume(3), pass(kMinute), give(1)}, 3, 29 * kMinute},
        {"give at the maximum does nothing", {give(1)}, 5, 0},
        {"negative give is refused", {consume(1), give(-2)}, 4, 30 * kMinute},
        {"unlimited: consume succeeds and takes nothing",
         {consume(1), unlimited(10 * kMinute), consume(4), consume(99)}, 4, 30 * kMinute, 10 * kMinute},
        {"unlimited ends by time", {unlimited(10 * kMinute), pass(10 * kMinute + 1), consume(1)}, 4, 30 * kMinute},
        {"unlimited periods add up", {unlimited(kMinute), unlimited(kMinute), pass(30)}, 5, 0, 90},
        {"clock set forward while running gives nothing", {consume(1), wallJump(kDay), pass(kMinute)}, 4, 29 * kMinute},
        {"clock set back while running takes nothing",
         {consume(1), pass(10 * kMinute), wallJump(-kDay), pass(10 * kMinute)}, 4, 10 * kMinute},
        {"closed for an hour refills two", {consume(3), close(), pass(kHour), open()}, 4, 30 * kMinute},
        {"a restart does not count the session twice", {consume(3), pass(15 * kMinute), close(), open()}, 2, 15 * kMinute},
        {"clock set forward while closed counts: no trusted clock across a restart",
         {consume(3), close(), wallJump(kHour), open()}, 4, 30 * kMinute},
        {"clock set back while closed credits nothing, never negative",
         {consume(3), close(), pass(10 * kMinute), wallJump(-kDay), open()}, 2, 30 * kMinute},
        {"clock set back then restored gains nothing",
         {consume(3), wallJump(-kDay), close(), open(), close(), wallJump(kDay), open()}, 2, 30 * kMinute},
        {"time that passed with the clock back counts once",
         {consume(3), wallJump(-kDay), pass(30 * kMinute), close(), wallJump(kDay), open()}, 3, 30 * kMinute},
        {"after a clock set back, refills wait until it passes the last credited moment",
         {consume(3), close(), wallJump(-kHour), open(), close(), pass(90 * kMinute), open()}, 3, 30 * kMinute},
        {"unlimited runs down while closed", {unlimited(kHour), close(), pass(20 * kMinute), open()}, 5, 0, 40 * kMinute},
    };
    for (const StaminaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per row means a new directory and store, so no row inherits lives or
        // timers from the one before.
        LivesFixture f;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Pass: f.pass(step.amount); break;
            // Moves the wall clock alone, which is how a clock changed by hand differs from Pass.
            case Step::WallJump: f.wall.advanceSeconds(step.amount); break;
            // From here until Open there is no Lives object, so a row may hold just Pass and
            // WallJump steps in between; Consume, Give or Unlimited would dereference null.
            case Step::Close: f.close(); break;
            case Step::Open: f.open(); break;
            case Step::Consume: EXPECT_EQ(f.lives->consume(static_cast<int>(step.amount)), step.expect); break;
            case Step::Give: f.lives->give(static_cast<int>(step.amount)); break;
            case Step::Unlimited: f.lives->startUnlimited(step.amount); break;
            }
            // Skipped while closed, when the pointer is null. Calling count() here credits elapsed
            // time step by step, as a running game would, instead of in one lump at the end.
            if (f.lives) f.lives->count();  // the per-frame refresh between steps
        }
        // Stops on a row that ends closed, since the checks below dereference the pointer.
        ASSERT_TRUE(f.lives);
        EXPECT_EQ(f.lives->count(), c.count);
        EXPECT_EQ(f.lives->hasMax(), c.count == 5);
        EXPECT_NEAR(f.lives->secondsToNextLife(), c.toNextLife, 1e-3);
        EXPECT_NEAR(f.lives->unlimitedSecondsLeft(), c.unlimitedLeft, 1e-3);
        EXPECT_EQ(f.lives->isUnlimited(), c.unlimitedLeft > 0);
    }
}

// Closed and opened again in the same boot of the machine, the monotonic clock (time since
// boot, through sleep) still tells how much time passed: a clock moved by hand while the game
// was closed gains nothing. After a reboot that clock starts again, and only the wall clock
// is left.
TEST(Lives, TheBootClockCapsClosedTime) {
    struct Case {
        const char* name;
        double realClosed;         // seconds that really passed while closed
        double wallJump;           // the clock moved by hand while closed
        const char* bootAfter;     // the boot id at the next start
        // A negative value means no reboot: the same monotonic clock goes on.
        double monotonicAfter;     // the monotonic reading at the next start (a reboot restarts it)
        int count;
    };
    // Each row starts from 2 lives. With the hour really passed and the clock pushed 5 hours
    // ahead, the wall shows 6 hours but the monotonic clock shows 1, so two lives come back and
    // the count is 4. With another boot id the reading of 20 seconds can't be compared with the
    // saved one, so the wall clock's hour is taken in full.
    const Case cases[] = {
        {"an hour closed refills two", kHour, 0, "boot-1", -1, 4},
        {"a clock set forward gives nothing", 0, 5 * kHour, "boot-1", -1, 2},
        {"a clock set forward gives only the hour that passed", kHour, 5 * kHour, "boot-1", -1, 4},
        {"a clock set back gives nothing, never less", 10 * kMinute, -kDay, "boot-1", -1, 2},
        {"after a reboot only the wall clock tells", 0, kHour, "boot-2", 20.0, 4},
        {"without a boot id only the wall clock tells", 0, kHour, "", -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
        engine::ManualWallClock wall{engine::DateTime(2026, 3, 1, 12, 0, 0)};
        engine::ManualMonotonicClock monotonic{5000.0};
        {
            // The inner scope destroys this Lives before the clocks move, so the time that follows
            // counts as closed time. The store outside it carries the saved state over.
            Lives lives(*store, wall, monotonic, {}, "boot-1");
            ASSERT_TRUE(lives.consume(3));
        }
        // The wall clock gets the real time plus the jump, the monotonic clock the real time
        // alone; the gap between them is what the cap has to catch.
        wall.advanceSeconds(c.realClosed + c.wallJump);
        monotonic.advance(c.realClosed);
        engine::ManualMonotonicClock rebooted{c.monotonicAfter};
        // Picks the clock for the second start by reference. Both candidates are declared before
        // `again`, so they outlive it.
        const engine::MonotonicClock& clock = c.monotonicAfter < 0 ? static_cast<const engine::MonotonicClock&>(monotonic) : rebooted;
        Lives again(*store, wall, clock, {}, c.bootAfter);
        EXPECT_EQ(again.count(), c.count);
    }
}

// The three saved readings fail in different ways: text that is no number, a value far beyond the
// current reading of 5000, and a NaN, which compares false with everything and so slips past
// simple range checks.
TEST(Lives, AnUnusableBootClockFallsBackToTheWallClock) {
    for (const char* saved : {"soon", "99999999.0", "nan"}) {
        SCOPED_TRACE(saved);
        std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
        engine::ManualWallClock wall{engine::DateTime(2026, 3, 1, 12, 0, 0)};
        engine::ManualMonotonicClock monotonic{5000.0};
        {
            Lives lives(*store, wall, monotonic, {}, "boot-1");
            ASSERT_TRUE(lives.consume(3));
        }
        store->setString(lives_keys::kBootSeconds, saved);
        // Just the wall clock moves. Had the boot reading been believed, no time would have passed
        // and the count would stay at 2; the expected 4 therefore proves the fallback.
        wall.advanceSeconds(kHour);
        engine::LogCapture capture;
        Lives again(*store, wall, monotonic, {}, "boot-1");
        EXPECT_EQ(again.count(), 4);
        EXPECT_TRUE(capture.contains("boot clock", engine::LogLevel::Warning));
    }
}

TEST(Lives, ConsumeAndGiveAreFlushedAndTheNoticeFollowsFullStamina) {
    LivesFixture f;
    // Notices are given in local time, so this offset turns 12:00 UTC into 20:00.
    f.wall.setUtcOffsetMinutes(8 * 60);
    std::vector<std::optional<engine::DateTime>> notices;
    f.lives->setNotificationHook([&](std::optional<engine::DateTime> at) { notices.push_back(at); });

    ASSERT_TRUE(f.lives->consume(2));
    // No pending changes right after the call means a spent life is already written and can't be
    // regained by killing the app.
    EXPECT_FALSE(f.store->hasPendingChanges());
    EXPECT_EQ(f.store->getInt(lives_keys::kCount), 3);
    // Ten minutes earn no life yet, but they must shorten the next notice: one life short at 20:10
    // with 20 minutes left gives 20:30, not 20:40.
    f.pass(10 * kMinute);
    f.lives->give(1);
    // This second gift fills the stamina, so the hook gets an empty value in place of a time.
    f.lives->give(1);

    const std::vector<std::optional<engine::DateTime>> expected = {
        engine::DateTime(2026, 3, 1, 21, 0, 0),   // 12:00 UTC is 20:00 local, one hour to full
        engine::DateTime(2026, 3, 1, 20, 30, 0),  // at 20:10 one life short, 20 minutes into it
        std::nullopt,
    };
    // Comparing the whole list also fixes the number of calls: one per change, and none for
    // installing the hook.
    EXPECT_EQ(notices, expected);
    EXPECT_FALSE(f.store->hasPendingChanges());

    engine::LogCapture capture;
    // With no hook installed the time goes to the log instead. This fixture has no offset set, so
    // one missing life from 12:00 reads 12:30.
    LivesFixture plain;
    plain.lives->consume(1);
    EXPECT_TRUE(capture.contains("Lives: full stamina at 2026-03-01T12:30:00"));
}

// Saved values may be of the wrong type, out of range or unparsable, and loading must still end in
// a count from 0 to 5. A row with a null warning checks the count without asking for a message.
TEST(Lives, DamagedSavedValuesAreRepairedWithAWarning) {
    const struct {
        const char* name;
        std::function<void(engine::KeyValueStore&)> damage;
        int count;
        const char* warning;
    } cases[] = {
        {"count of the wrong type reads full", [](auto& s) { s.setString(lives_keys::kCount, "lots"); }, 5,
         "count unreadable"},
        {"negative count", [](auto& s) { s.setInt(lives_keys::kCount, -4); }, 0, "out of range"},
        {"count above the maximum", [](auto& s) { s.setInt(lives_keys::kCount, 500); }, 5, "out of range"},
        {"refill beyond a period gives at most one life",
         [](auto& s) {
             s.setInt(lives_keys::kCount, 1);
             s.setFloat(lives_keys::kRefillSeconds, 1e9f);
         },
         2, nullptr},
        {"unreadable refill time restarts the timer",
         [](auto& s) {
             s.setInt(lives_keys::kCount, 1);
             s.setString(lives_keys::kCreditedUntil, "yesterday-ish");
         },
         1, "refill time unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LivesFixture f;
        // The damage is written while no Lives is open, so the reopened one has to read it from
        // the store.
        f.close();
        c.damage(*f.store);
        engine::LogCapture capture;
        // Five minutes is too short to earn a life, so a changed count comes from the repair. In
        // the row with the huge refill progress, 1 becomes 2 from the saved progress, limited to
        // one period.
        f.pass(5 * kMinute);
        f.open();
        EXPECT_EQ(f.lives->count(), c.count);
        if (c.warning) {
            EXPECT_TRUE(capture.contains(c.warning, engine::LogLevel::Warning));
        }
        EXPECT_GE(f.lives->secondsToNextLife(), 0.0);
    }
}

TEST(Lives, SettingsAreValidatedAndApplyToTheCountdown) {
    LivesFixture f;
    f.lives->consume(3);
    f.pass(12 * kMinute);
    f.lives->setMinutesPerLife(10);  // the 12 minutes counted already cover one new life
    // Twelve minutes at ten per life give one life, 2 to 3, and leave 2 minutes of progress, hence
    // 8 minutes to go.
    EXPECT_EQ(f.lives->count(), 3);
    EXPECT_NEAR(f.lives->secondsToNextLife(), 8 * kMinute, 1e-3);
    // Zero is refused for both settings, so the maximum is still 5 afterwards.
    f.lives->setMinutesPerLife(0);
    f.lives->setMaxLives(0);
    EXPECT_EQ(f.lives->maxLives(), 5);
    // Lowering the maximum below the current 3 cuts the count to 2, which then reads as full.
    f.lives->setMaxLives(2);
    EXPECT_EQ(f.lives->count(), 2);
    EXPECT_TRUE(f.lives->hasMax());

    // Part seconds round up, so 29:59.2 shows as 30:00 and the display does not reach 00:00 early.
    // Hours appear once there is one, and negative input is held at zero.
    EXPECT_EQ(Lives::formatCountdown(29 * kMinute + 59.2), "30:00");
    EXPECT_EQ(Lives::formatCountdown(5), "00:05");
    EXPECT_EQ(Lives::formatCountdown(kHour + 61), "1:01:01");
    EXPECT_EQ(Lives::formatCountdown(-3), "00:00");
}

// Both components work on the Lives installed in the engine, so a spend through one shows in the
// other. The engine is declared after the fixture and is destroyed first, while the store and
// clocks its Lives uses still exist.
TEST(Lives, SceneComponentsShareTheInstalledLives) {
    LivesFixture f;
    engine::Engine engine;
    registerLivesComponents(engine.registry());
    Lives& lives = engine.addSystem<Lives>(*f.store, f.wall, f.monotonic);
    auto& persistent = engine.createObject("Stamina").addComponent<LivesManager>();
    engine.dontDestroyOnLoad(persistent.gameObject());
    auto& inScene = engine.createObject("Home").addComponent<LivesManager>();

    EXPECT_TRUE(inScene.consumeLives(2));
    EXPECT_EQ(persistent.lives(), 3);
    EXPECT_EQ(persistent.countdownText(), "30:00");
    f.pass(30 * kMinute);
    engine.step();  // the frame's refresh writes the refilled life to the store
    // The store is read before any getter is called, so the 4 found there was written by the frame
    // step and not by a query that refreshed the count.
    EXPECT_EQ(f.store->getInt(lives_keys::kCount), 4);
    EXPECT_EQ(inScene.lives(), 4);
    EXPECT_EQ(lives.count(), 4);
}

// Without an installed Lives the calls fall back to false, nothing and 0 instead of crashing. Four
// calls leave a single error in the log, so a component polled each frame would not flood it.
TEST(Lives, ComponentWithoutInstalledLivesReportsOnceAndReadsEmpty) {
    engine::Engine engine;
    engine::LogCapture capture;
    auto& manager = engine.createObject("Home").addComponent<LivesManager>();
    EXPECT_FALSE(manager.consumeLives(1));
    manager.giveLives(1);
    EXPECT_FALSE(manager.hasMaxLives());
    EXPECT_EQ(manager.lives(), 0);
    EXPECT_EQ(capture.count(engine::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace packages
