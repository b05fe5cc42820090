/*
 * Plays the clips named in a component's list, one at a time, on the component's object. A clip is
 * moved on either by the AnimationSystem through advance or by a caller through step and
 * jumpToEnd, and m_drive records which of them is in charge. All of these end in run, which sends
 * the events passed, poses the object and reports the end. Because events and callbacks may call
 * back into the player, m_generation changes with each start and stop so that an interrupted run
 * can notice.
 */
#include "engine/anim/clip_player.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// A copy takes only the clip list. Playback position, loaded entries, bindings and onFinished are
// not carried over, so the copy loads and binds for its own object.
ClipPlayer::ClipPlayer(const ClipPlayer& other) : Component(other), clips(other.clips) {}

ClipPlayer::~ClipPlayer() {
    if (m_system) m_system->removeClipPlayer(*this);
}

std::string ClipPlayer::describe() const {
    return "ClipPlayer on '" + gameObject().name() + "'";
}

void ClipPlayer::onEnable() {
    m_system = engine().system<AnimationSystem>();
    if (m_system) m_system->addClipPlayer(*this);
    else ensureLoaded();  // reports the missing system once
}

void ClipPlayer::onDisable() {
    if (m_system) m_system->removeClipPlayer(*this);
    m_system = nullptr;
}

void ClipPlayer::ensureLoaded() {
    if (m_loaded) return;
    // Set before the work, so a failure is logged once and not retried. Later changes to `clips`
    // are therefore not picked up.
    m_loaded = true;
    AnimationSystem* system = engine().system<AnimationSystem>();
    if (!system) {
        log::error("{}: the engine has no AnimationSystem; no clip can play", describe());
        return;
    }
    for (const std::string& name : clips) {
        Entry entry{name, system->library().clip(name), {}};
        if (!entry.clip) log::error("{}: clip '{}' is not available", describe(), name);
        // Kept even when the clip is null, which lets entryFor tell a listed but unavailable clip
        // from a name that is not listed.
        m_entries.push_back(std::move(entry));
    }
}

int ClipPlayer::entryFor(std::string_view name, const char* use) {
    ensureLoaded();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name != name) continue;
        if (m_entries[i].clip) return static_cast<int>(i);
        log::warn("{}: cannot {} '{}': the clip is not available", describe(), use, name);
        return -1;
    }
    log::warn("{}: cannot {} '{}': not in its clip list", describe(), use, name);
    return -1;
}

ClipBinding& ClipPlayer::bound(Entry& entry) {
    if (!entry.binding.isBound()) entry.binding.bind(*entry.clip, gameObject(), describe());
    return entry.binding;
}

std::string_view ClipPlayer::currentClip() const {
    return m_current >= 0 ? std::string_view(m_entries[static_cast<std::size_t>(m_current)].name) : std::string_view{};
}

float ClipPlayer::length(std::string_view name) {
    ensureLoaded();
    for (const Entry& entry : m_entries) {
        if (entry.name == name && entry.clip) return entry.clip->length();
    }
    return 0.0f;
}

void ClipPlayer::start(int index, Drive drive) {
    m_current = index;
    m_time = 0.0;
    m_fresh = true;
    m_finished = false;
    m_drive = drive;
    ++m_generation;
}

bool ClipPlayer::play(std::string_view name) {
    const int index = entryFor(name, "play");
    if (index < 0) return false;
    start(index, Drive::System);
    // A run of zero length sends the events at time 0 and shows the first pose at once, without
    // waiting for the next frame.
    run(0.0);
    return true;
}

// Poses the object only: no events are sent, and the current clip and its time stay as they were.
// Times outside the clip are clamped and non-finite ones count as 0.
bool ClipPlayer::sample(std::string_view name, float time) {
    const int index = entryFor(name, "sample");
    if (index < 0) return false;
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    const float held = std::isfinite(time) ? mathf::clamp(time, 0.0f, entry.clip->length()) : 0.0f;
    bound(entry).apply(held);
    return true;
}

bool ClipPlayer::jumpToEnd(std::string_view name) {
    const int index = entryFor(name, "jump to the end of");
    if (index < 0) return false;
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    // Already at the end: restore the final pose without sending events or calling onFinished a
    // second time.
    if (index == m_current && m_finished) {
        bound(entry).apply(entry.clip->length());
        return true;
    }
    if (index != m_current || m_drive == Drive::None) start(index, Drive::Manual);
    m_drive = Drive::Manual;
    // Runs through what is left, so events on the way are still sent. At 0.5 in a clip of length
    // 2, that is a run of 1.5.
    run(std::max(0.0, static_cast<double>(entry.clip->length()) - m_time));
    return true;
}

// A finished clip stays finished and gives false here; play, stop or a switch to another clip is
// needed before it can be stepped again. Stepping also takes over a clip that the system was
// driving, so advance no longer moves it.
bool ClipPlayer::step(std::string_view name, float deltaSeconds) {
    const int index = entryFor(name, "step");
    if (index < 0) return false;
    const float limit = engine().time().maximumDeltaTime();
    const float delta = std::isfinite(deltaSeconds) ? mathf::clamp(deltaSeconds, 0.0f, limit) : 0.0f;
    if (index != m_current || m_drive == Drive::None) {
        start(index, Drive::Manual);
    } else if (m_finished) {
        return false;
    }
    m_drive = Drive::Manual;
    run(delta);
    return isPlaying();
}

void ClipPlayer::stop() {
    m_current = -1;
    m_drive = Drive::None;
    m_finished = false;
    ++m_generation;
}

void ClipPlayer::advance(float unscaledDelta) {
    if (m_drive != Drive::System || m_finished || m_current < 0) return;
    run(std::min(unscaledDelta, engine().time().maximumDeltaTime()));
}

void ClipPlayer::run(double deltaSeconds) {
    Entry& entry = m_entries[static_cast<std::size_t>(m_current)];
    const AnimationClip& clip = *entry.clip;
    const double end = clip.length();
    const double from = m_time;
    const double to = std::min(from + deltaSeconds, end);
    // Only the first run after a start includes events lying exactly at its beginning. Later runs
    // begin where the last one ended, and those events have already been sent.
    const bool inclusive = m_fresh;
    m_fresh = false;
    // Stored before events go out: a handler that starts a clip resets m_time, and writing it
    // afterwards would undo that. At 0.9 in a clip of length 1, a delta of 0.25 is cut to end at
    // 1.
    m_time = to;
    const std::uint32_t generation = m_generation;
    GameObject& object = gameObject();
    const bool undisturbed = clip.forEachEventOnce(from, to, inclusive, [&](const AnimationEvent& event) {
        object.sendMessage(event.operation, event.argument);
        return m_generation == generation;
    });
    // An event started, stepped or stopped a clip: that call has posed what it wanted.
    if (!undisturbed) return;
    bound(entry).apply(static_cast<float>(to));
    if (to < end) return;
    // Set before the callback, which may call play and so clear it again. Nothing may touch the
    // playback state after the callback.
    m_finished = true;
    if (onFinished) {
        // A copy: the callback may replace onFinished while it runs.
        auto callback = onFinished;
        callback(entry.name);
    }
}

}  // namespace engine
