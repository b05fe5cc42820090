#pragma once
// Plays named clips on demand, one at a time, each once from 0 to its end (a looping clip
// too): panel show and hide animations. A clip started with play() is advanced by the
// AnimationSystem after Update each frame by min(unscaledDeltaTime, maximumDeltaTime), so it
// runs while the game is paused; step() drives a clip by hand instead. Events fire as the
// clip passes them, on the player's object. A disabled player holds its pose and time.
#include "engine/anim/clip_binding.hpp"
#include "engine/core/component.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationSystem;

class ClipPlayer : public Component {
public:
    /// Clip names (anim/<name>.clip.json) this player may play; loaded on first use.
    std::vector<std::string> clips;
    /// Called with the clip name when a clip reaches its end (by playing, step or jumpToEnd).
    std::function<void(std::string_view clip)> onFinished;

    ClipPlayer() = default;
    /// Copies the clip list only.
    ClipPlayer(const ClipPlayer& other);
    ~ClipPlayer() override;

    /// Starts the clip from 0, posing its start and firing its events at 0 now. Another clip
    /// that was playing is abandoned where it is. False (with a warning) for a clip not in
    /// the list or not loadable.
    bool play(std::string_view name);
    /// Poses the clip at `time` (held to [0, length]) without firing events or changing what
    /// plays; a playing clip poses over it on its next frame.
    bool sample(std::string_view name, float time);
    /// Runs the clip to its end at once: the events it has not fired yet fire, it poses its
    /// end and finishes. A clip that already finished is only posed at its end.
    bool jumpToEnd(std::string_view name);
    /// Advances the clip by `deltaSeconds`, held to [0, maximumDeltaTime], starting it from 0
    /// when it is not the current clip. The system no longer advances a stepped clip. Returns
    /// true while the clip has time left.
    bool step(std::string_view name, float deltaSeconds);
    /// Stops the current clip where it is, without finishing it.
    void stop();

    /// True while a clip is running (played or stepped) and has not reached its end.
    bool isPlaying() const { return m_current >= 0 && !m_finished && m_drive != Drive::None; }
    bool isPlaying(std::string_view name) const { return isPlaying() && currentClip() == name; }
    /// True once the last started clip reached its end; reset when another starts.
    bool finished() const { return m_finished; }
    /// The clip last started, or empty after stop().
    std::string_view currentClip() const;
    /// Seconds into the current clip.
    float time() const { return static_cast<float>(m_time); }
    /// The length of a listed clip, 0 when it is not available.
    float length(std::string_view name);

    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;
    enum class Drive : std::uint8_t { None, System, Manual };
    struct Entry {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        ClipBinding binding;
    };

    void ensureLoaded();
    /// The entry index for `name` when it can be played, else -1 with a warning.
    int entryFor(std::string_view name, const char* use);
    ClipBinding& bound(Entry& entry);
    void start(int index, Drive drive);
    /// Moves the current clip forward by `deltaSeconds`: events, pose, finish at the end.
    void run(double deltaSeconds);
    void advance(float unscaledDelta);
    std::string describe() const;

    AnimationSystem* m_system = nullptr;
    std::size_t m_slot = 0;
    bool m_loaded = false;
    std::vector<Entry> m_entries;
    int m_current = -1;
    double m_time = 0.0;
    bool m_fresh = false;  // nothing fired yet: the events at the start time are due
    bool m_finished = false;
    Drive m_drive = Drive::None;
    std::uint32_t m_generation = 0;  // counts starts and stops, so callbacks that switch are noticed
};

}  // namespace engine
