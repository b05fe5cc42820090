#pragma once
// Time-based lives (stamina): a count up to a maximum that refills one life per period, an
// optional unlimited period, kept in the save store so that refills accrue while the game is
// closed. One instance serves the whole process; the app installs it into the engine and
// scene components (LivesManager) reach it from there.
//
// Elapsed time, and what the clocks can do to it:
//  - While the game runs, time is credited as min(monotonic delta, max(0, wall delta)):
//    moving the device clock either way gives nothing.
//  - At start (construction), the wall-clock time since the saved "credited until" moment
//    is credited, never less than zero. When the game was closed and opened again in the
//    same boot of the machine (the boot id given to the constructor matches the saved one),
//    the monotonic clock, which counts since boot and through sleep, still tells how much
//    time really passed, and the same min() rule applies: a clock set forward while the
//    game was closed gives nothing. Across a reboot (or without a boot id) there is no
//    trusted clock, so a clock set forward does count there. A clock set back credits
//    nothing until it passes the saved moment again, and that moment never moves back, so
//    setting the clock back and then forward again gains nothing either.
//  - The unlimited period runs down by the same credited time.
#include "engine/core/clock.hpp"
#include "engine/core/date_time.hpp"
#include "engine/core/engine.hpp"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class KeyValueStore;
}

namespace packages {

struct LivesSettings {
    int maxLives = 5;
    double minutesPerLife = 30.0;
};

class Lives final : public engine::EngineSystem {
public:
    /// Told when the moment of full stamina changes through consume or give: the local time
    /// at which the lives will be full, or nullopt when no notice is needed any more.
    using NotificationHook = std::function<void(std::optional<engine::DateTime> fullAtLocal)>;

    /// Loads the saved state and credits the time since it was saved. A first run starts
    /// full. The store and the clocks must outlive this object. `bootId` names the boot of
    /// the machine the monotonic clock counts from (see currentBootId); leave it empty when
    /// the monotonic clock is not the machine's (virtual clocks).
    Lives(engine::KeyValueStore& store, const engine::WallClock& wall, const engine::MonotonicClock& monotonic,
          LivesSettings settings = {}, std::string bootId = {});

    /// This boot of the machine as the system names it (Linux: the kernel's boot id); empty
    /// when the system does not tell.
    static std::string currentBootId();

    /// The instance installed in the engine, or null.
    static Lives* find(engine::Engine& engine) { return engine.system<Lives>(); }

    // Every query first credits the time elapsed since the previous call.
    int count();
    int maxLives() const { return m_settings.maxLives; }
    bool hasMax();
    /// Takes n lives and returns true when at least n are left; false and nothing taken
    /// otherwise. While an unlimited period runs: true and nothing taken. n < 0 is refused.
    bool consume(int n);
    /// Adds n lives, capped at the maximum. n < 0 is refused.
    void give(int n);
    /// 0 when full.
    double secondsToNextLife();
    /// 0 when full.
    double secondsToFull();

    /// Starts an unlimited period, or lengthens the one running by `seconds`.
    void startUnlimited(double seconds);
    bool isUnlimited();
    double unlimitedSecondsLeft();

    /// At least 1; lowering it below the count drops the extra lives.
    void setMaxLives(int maxLives);
    /// More than 0.
    void setMinutesPerLife(double minutes);
    double secondsPerLife() const { return m_settings.minutesPerLife * 60.0; }

    /// Replaces the default hook, which logs "full stamina at <local time>".
    void setNotificationHook(NotificationHook hook) { m_hook = std::move(hook); }

    /// Credits elapsed time and writes the state to the store (without flushing it).
    /// consume, give and startUnlimited write and flush on their own.
    void save();

    /// "mm:ss", or "h:mm:ss" from an hour up; seconds are rounded up so that a pending life
    /// never reads 00:00.
    static std::string formatCountdown(double seconds);

    /// Credits elapsed time once per frame so that refills and the end of an unlimited
    /// period happen without anyone asking.
    void afterUpdate(engine::Engine& engine) override;

private:
    void load();
    void refresh();
    void credit(double seconds);
    /// Turns counted refill time into lives; true when the count changed.
    bool settle();
    void write(bool flush);
    void notifyFullAt();
    /// The monotonic reading saved with "credited until" when it was saved in this boot.
    std::optional<double> savedBootSeconds() const;

    engine::KeyValueStore* m_store;
    const engine::WallClock* m_wall;
    const engine::MonotonicClock* m_monotonic;
    LivesSettings m_settings;
    NotificationHook m_hook;
    std::string m_bootId;

    int m_count = 0;
    double m_refillSeconds = 0.0;
    double m_unlimitedSeconds = 0.0;
    engine::DateTime m_creditedUntil;
    engine::DateTime m_lastWall;
    double m_lastMonotonic = 0.0;
    bool m_noticePending = false;
};

}  // namespace packages
