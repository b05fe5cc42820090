/*
 * Drives an AudioSystem and its AudioSource components through an Engine stepped by hand, and
 * compares voices, history and warnings with exact frame counts. Most tests share a fixture that
 * writes short WAV clips to a temporary folder and adds the system with silent output. A sound is
 * started through a source or directly on the system, runFrames moves it on, and an ended voice
 * leaves voices() while its start stays in history(). The device tests at the end build their own
 * engine and choose the SDL driver through an environment variable, which has to be set before the
 * first sound opens the device.
 */
#include "audio_test_support.hpp"

#include "engine/audio/audio_components.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/io/scene_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace engine {
namespace {

// Length of one engine frame. Expected times are frame counts multiplied by this, so 30 frames are
// 0.5 s.
constexpr double kFrame = 1.0 / 60.0;
// Far smaller than a frame (about 0.0167 s): rounding in the summed time passes, but a clip that
// is one frame early or late fails.
constexpr double kNear = 1e-4;

// Returns a count rather than a yes or no, because the tests demand exactly one warning: none
// would mean a silent failure, two a repeated message. The lines are held in a local so that both
// iterators belong to the same container.
std::size_t warningsContaining(const LogCapture& capture, const std::string& fragment) {
    auto lines = capture.lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
        return line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos;
    }));
}

// Clips of the fixture folder: Beep 0.5 s (30 frames), Tune 1 s, Hum 0.25 s (15 frames).
class AudioPlayback : public ::testing::Test {
protected:
    AudioPlayback() {
        folder.addClip("Beep", 0.5);
        folder.addClip("Tune", 1.0);
        folder.addClip("Hum", 0.25);
        audio = &engine.addSystem<AudioSystem>(folder.root(), AudioOutput::Silent);
    }

    // The object and its source belong to the engine, so the reference is valid only until the
    // object is destroyed. Each object is called "Speaker", the source name the history test
    // expects.
    AudioSource& makeSource(const std::string& clip, bool loop = false, bool playOnAwake = false) {
        GameObject& object = engine.createObject("Speaker");
        object.setActive(false);  // so that the settings are in place before it wakes
        auto& source = object.addComponent<AudioSource>();
        source.clip = clip;
        source.loop = loop;
        source.playOnAwake = playOnAwake;
        object.setActive(true);
        return source;
    }

    // Returns a copy of the first match, so the result is a snapshot: call it again after running
    // frames. Of several one-shots of one clip only the first is seen. The flag tells a source's
    // main clip from a one-shot of the same name.
    std::optional<VoiceInfo> voiceOf(const std::string& clip, bool oneShot) const {
        for (const VoiceInfo& voice : audio->voices()) {
            if (voice.clip == clip && voice.oneShot == oneShot) return voice;
        }
        return std::nullopt;
    }

    // Declared before the engine and therefore destroyed after it, so the clip files exist for as
    // long as the system does.
    testing::SoundFolder folder{"audio-playback"};
    Engine engine;
    AudioSystem* audio = nullptr;
};

// Beep lasts 30 frames: after 29 it stands at 29/60 s and still plays, and the next frame ends it
// and returns its time to 0. In scaled time it would need 60 frames at scale 0.5 and would never
// end at scale 0.
TEST_F(AudioPlayback, ClipEndsAfterItsLengthOfUnscaledTimeWhateverTheTimeScale) {
    AudioSource& source = makeSource("Beep");
    for (float scale : {1.0f, 0.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        engine.time().setTimeScale(scale);
        source.play();
        EXPECT_TRUE(source.isPlaying());
        EXPECT_FLOAT_EQ(source.time(), 0.0f);
        engine.runFrames(29);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_NEAR(source.time(), 29 * kFrame, kNear);
        engine.runFrames(1);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_TRUE(audio->voices().empty());
        EXPECT_FLOAT_EQ(source.time(), 0.0f);
    }
}

// Plays its source's clip from its first Update.
class PlayInUpdate : public Component {
public:
    // The flag keeps later frames from restarting the clip, which would hold its time near 0 for
    // good. It needs an AudioSource on the same object, since the result of getComponent is used
    // unchecked.
    void update() override {
        if (!played) getComponent<AudioSource>()->play();
        played = true;
    }
    bool played = false;
};

// The frame in which the clip starts does not count towards its length, so Beep ends after 31
// frames here: the starting one and 30 more. Its history entry carries frame 1, whereas a sound
// played before any frame has run is recorded with frame 0.
TEST_F(AudioPlayback, ClipStartedDuringAFrameCountsFromTheNextFrame) {
    AudioSource& source = makeSource("Beep");
    source.gameObject().addComponent<PlayInUpdate>();
    engine.runFrames(1);  // its first Update plays it
    ASSERT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f) << "it has not been heard yet";
    EXPECT_EQ(audio->history().at(0).frame, 1);
    engine.runFrames(29);
    EXPECT_TRUE(source.isPlaying());
    engine.runFrames(1);
    EXPECT_FALSE(source.isPlaying());
}

// 45 frames are 0.75 s, one lap of 0.5 s and 0.25 s of the next. The 600 frames after that add 20
// whole laps, and there is still a single voice because wrapping reuses it.
TEST_F(AudioPlayback, LoopWrapsAroundAndKeepsPlaying) {
    AudioSource& source = makeSource("Beep", true);
    source.play();
    engine.runFrames(45);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25, kNear);
    engine.runFrames(600);
    EXPECT_TRUE(source.isPlaying());
    ASSERT_EQ(audio->voices().size(), 1u);
    EXPECT_TRUE(audio->voices()[0].loop);
}

// A one-shot's volume is its scale times the source's volume: 0.5 * 0.5 gives 0.25, and the scale
// of 2 held at 1 gives 0.5. The sound played on the system itself has no source, so its source
// name is empty and its scale of 0.3 is its volume.
TEST_F(AudioPlayback, OneShotsOverlapEachOtherAndTheMainClipAndAreRecorded) {
    AudioSource& source = makeSource("Tune");
    source.volume = 0.5f;
    source.play();
    source.playOneShot("Beep", 0.5f);
    source.playOneShot("Beep");
    engine.runFrames(10);
    source.playOneShot("Hum", 2.0f);  // scales above 1 are held at 1
    EXPECT_TRUE(audio->playOneShot("Hum", 0.3f));
    EXPECT_EQ(audio->voices().size(), 5u);
    EXPECT_TRUE(source.isPlaying());

    const auto& history = audio->history();
    ASSERT_EQ(history.size(), 5u);
    // In order of starting, which is the order history keeps. The first three start before any
    // frame has run, the Hums after ten.
    struct Expected {
        const char* clip;
        const char* source;
        bool oneShot;
        float volume;
        std::int64_t frame;
    } expected[] = {
        {"Tune", "Speaker", false, 0.5f, 0},  {"Beep", "Speaker", true, 0.25f, 0}, {"Beep", "Speaker", true, 0.5f, 0},
        {"Hum", "Speaker", true, 0.5f, 10},   {"Hum", "", true, 0.3f, 10},
    };
    for (std::size_t i = 0; i < history.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(history[i].clip, expected[i].clip);
        EXPECT_EQ(history[i].source, expected[i].source);
        EXPECT_EQ(history[i].oneShot, expected[i].oneShot);
        EXPECT_FLOAT_EQ(history[i].volume, expected[i].volume);
        EXPECT_EQ(history[i].frame, expected[i].frame);
        EXPECT_NEAR(history[i].time, expected[i].frame * kFrame, kNear);
    }

    // The Hums began at frame 10 and last 15 frames, so they end at frame 25. The Beeps end at
    // frame 30, and Tune would go on until frame 60.
    engine.runFrames(15);  // the Hums end
    EXPECT_EQ(audio->voices().size(), 3u);
    engine.runFrames(5);  // the Beeps end, 30 frames after they started
    ASSERT_EQ(audio->voices().size(), 1u);
    EXPECT_EQ(audio->voices()[0].clip, "Tune");

    AudioSource& other = makeSource("Tune");
    other.playOneShot("Beep");
    EXPECT_FALSE(other.isPlaying()) << "one-shots are not the main clip";
}

TEST_F(AudioPlayback, HistoryKeepsTheNewestSoundsInOrder) {
    AudioSource& source = makeSource("Tune");
    // 40 more than the history holds, so exactly the first 40 entries have to be dropped.
    const std::size_t played = AudioSystem::kHistoryCapacity + 40;
    for (std::size_t i = 0; i < played; ++i) {
        source.playOneShot(i % 2 == 0 ? "Beep" : "Hum");
        engine.step();  // the voices end in time; only the history fills
        // 40 frames outlast the 30 of a Beep, so the voices drain after every twentieth sound and
        // no more than 20 are ever alive together.
        if (i % 20 == 0) engine.runFrames(40);
    }
    const auto& history = audio->history();
    ASSERT_EQ(history.size(), AudioSystem::kHistoryCapacity);
    // The oldest 40 went first: the entries left start with sound 40 (a Beep) and alternate.
    for (std::size_t i = 0; i < history.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(history[i].clip, (40 + i) % 2 == 0 ? "Beep" : "Hum");
    }
    EXPECT_LT(history.at(0).frame, history.back().frame);
    EXPECT_THROW((void)history.at(history.size()), std::out_of_range);
}

// 12 frames bring Tune to 0.2 s, and the 30 paused frames add nothing. The Beep is paused in the
// frame it starts, so it waits at 0. Pausing and stopping act on the source's one-shots as well as
// on its main clip.
TEST_F(AudioPlayback, PauseHoldsStopEndsAndPlayRestartsOrResumes) {
    AudioSource& source = makeSource("Tune");
    source.play();
    engine.runFrames(12);
    source.playOneShot("Beep");
    source.pause();
    EXPECT_FALSE(source.isPlaying());
    for (const VoiceInfo& voice : audio->voices()) EXPECT_TRUE(voice.paused) << voice.clip;
    engine.runFrames(30);
    EXPECT_NEAR(source.time(), 0.2, kNear);
    ASSERT_TRUE(voiceOf("Beep", true));
    EXPECT_NEAR(voiceOf("Beep", true)->time, 0.0, kNear);

    source.unPause();
    engine.runFrames(6);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.3, kNear);

    source.pause();
    // What play() does depends on the state: a paused clip goes on from its position, a playing
    // one starts over, as the next call shows.
    source.play();  // resumes where it was
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.3, kNear);

    source.play();  // starts again from the beginning
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    // Tune, Beep and the restart of Tune. Neither unPause() nor the play() that resumed the clip
    // adds an entry.
    EXPECT_EQ(audio->history().size(), 3u);

    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(audio->voices().empty()) << "stop also ends the one-shots";
}

// The system's pause and a voice's own pause are separate, and a voice moves on only when neither
// holds it. Once the system's is lifted, the running clip gains 6 frames, 0.1 s, while the held
// one stays at 0.
TEST_F(AudioPlayback, SystemPauseHoldsEveryVoiceAndKeepsTheirOwnPause) {
    AudioSource& held = makeSource("Tune", true);
    AudioSource& running = makeSource("Beep", true);
    held.play();
    running.play();
    held.pause();
    audio->setPaused(true);
    audio->playOneShot("Hum");  // started while paused: waits too
    engine.runFrames(20);
    for (const VoiceInfo& voice : audio->voices()) EXPECT_NEAR(voice.time, 0.0, kNear) << voice.clip;

    audio->setPaused(false);
    engine.runFrames(6);
    EXPECT_FALSE(held.isPlaying()) << "a voice paused on its own stays paused";
    EXPECT_NEAR(held.time(), 0.0, kNear);
    EXPECT_NEAR(running.time(), 0.1, kNear);
}

// The volume heard is the source's volume, held at 1 or below, times the one-shot's scale and the
// master volume, or 0 when muted. With a volume of 0.8, a scale of 0.5 and a master of 0.5 the
// one-shot gets 0.2. Exact comparison works because the derived values come from halving, which a
// float does without rounding.
TEST_F(AudioPlayback, VolumeAndMuteApplyAtOnceToTheClipAndItsOneShots) {
    AudioSource& source = makeSource("Tune", true);
    source.play();
    source.playOneShot("Beep", 0.5f);
    // value() throws if a voice is gone, so a sound that stopped early fails the test instead of
    // being compared.
    auto volumes = [&] {
        return std::pair{voiceOf("Tune", false).value().volume, voiceOf("Beep", true).value().volume};
    };

    source.setVolume(0.25f);
    EXPECT_EQ(volumes(), std::pair(0.25f, 0.125f)) << "through the setter: before the next frame";
    source.volume = 0.8f;
    engine.runFrames(1);
    EXPECT_EQ(volumes(), std::pair(0.8f, 0.4f)) << "through the field: by the end of the frame";
    source.setMute(true);
    EXPECT_EQ(volumes(), std::pair(0.0f, 0.0f));
    engine.runFrames(6);
    EXPECT_TRUE(source.isPlaying()) << "muted sounds play on";
    // One frame after the change of the field and six while muted: muting does not hold the clock.
    EXPECT_NEAR(source.time(), 7 * kFrame, kNear);
    source.setMute(false);
    audio->setMasterVolume(0.5f);
    EXPECT_EQ(volumes(), std::pair(0.4f, 0.2f));
    source.setVolume(3.0f);
    EXPECT_EQ(volumes(), std::pair(0.5f, 0.25f));
}

// The setter stops the main clip at once. Writing the field directly is noticed only when a frame
// runs, so that half of the test needs one before it checks.
TEST_F(AudioPlayback, ChangingTheClipStopsTheMainClipOnly) {
    AudioSource& source = makeSource("Tune");
    source.play();
    source.playOneShot("Beep");
    source.setClip("Hum");
    EXPECT_FALSE(source.isPlaying());
    ASSERT_EQ(audio->voices().size(), 1u);
    EXPECT_TRUE(audio->voices()[0].oneShot);

    source.play();
    ASSERT_TRUE(voiceOf("Hum", false));
    source.clip = "Tune";
    engine.runFrames(1);
    EXPECT_FALSE(source.isPlaying()) << "a field change stops it by the end of the frame";
    EXPECT_FALSE(voiceOf("Hum", false));
}

// Each round makes five attempts through two sources and the system, and one warning has to cover
// them all, so the memory of a failed name cannot sit in a single source. A fresh capture per
// round is needed because several cases share the same warning text.
TEST_F(AudioPlayback, ClipThatCannotBeLoadedWarnsOnceAndPlaysNothing) {
    // Just the 12-byte RIFF header without any chunk: the file is found but cannot be read as a
    // clip, unlike "Nope", which has no file.
    folder.write("Broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    struct Case {
        const char* name;
        const char* warning;
    } cases[] = {
        {"Nope", "no clip 'Nope'"},
        {"Broken", "'Broken'"},
        {"../sounds/Beep", "not a clip name"},
        {".hidden", "not a clip name"},
        {"", "not a clip name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        AudioSource& first = makeSource(c.name);
        AudioSource& second = makeSource(c.name);
        first.play();
        first.play();
        second.playOneShot(c.name);
        EXPECT_FALSE(audio->playOneShot(c.name));
        EXPECT_FALSE(audio->clip(c.name));
        EXPECT_FALSE(first.isPlaying());
        EXPECT_EQ(warningsContaining(capture, c.warning), 1u);
    }
    EXPECT_TRUE(audio->voices().empty());
    EXPECT_TRUE(audio->history().empty());
}

// Disabling the object ends the main clip and the one-shot, and enabling it again starts the clip
// anew because playOnAwake is set.
TEST_F(AudioPlayback, SourcePlaysOnEnableAndFallsSilentWhenDisabledOrDestroyed) {
    AudioSource& source = makeSource("Tune", true, true);
    GameObject& object = source.gameObject();
    EXPECT_TRUE(source.isPlaying());
    source.playOneShot("Beep");

    object.setActive(false);
    EXPECT_TRUE(audio->voices().empty());
    {
        LogCapture capture;
        source.play();
        source.playOneShot("Beep");
        // Both refused calls share one warning.
        EXPECT_EQ(warningsContaining(capture, "cannot play while disabled"), 1u);
        EXPECT_TRUE(audio->voices().empty());
    }

    object.setActive(true);
    EXPECT_TRUE(source.isPlaying());
    // The start on enabling, the one-shot and the start on enabling again. The calls refused while
    // disabled leave no entry.
    EXPECT_EQ(audio->history().size(), 3u);
    engine.destroy(&object);
    engine.runFrames(1);
    EXPECT_TRUE(audio->voices().empty());
}

// A copy takes over the settings but not the link to the running voice. With that link, stopping
// or silencing the copy would act on the original's sound.
TEST_F(AudioPlayback, CopyOfAPlayingSourcePlaysNothingOfTheOriginal) {
    AudioSource& source = makeSource("Tune", true);
    source.play();
    GameObject* copy = engine.instantiate(source.gameObject());
    ASSERT_NE(copy, nullptr);
    AudioSource* copied = copy->getComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->clip, "Tune");
    EXPECT_FALSE(copied->isPlaying());
    copied->stop();
    copied->setVolume(0.0f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(audio->voices().at(0).volume, 1.0f);
}

// Asks for three sounds too many: the voice count stays at the limit and the three share one
// warning. After 30 frames the Beeps have ended and a new sound finds room.
TEST_F(AudioPlayback, VoicesAreLimitedAndTheOverflowWarnsOnce) {
    LogCapture capture;
    for (int i = 0; i < AudioSystem::kMaxVoices + 3; ++i) audio->playOneShot("Beep");
    EXPECT_EQ(audio->voices().size(), static_cast<std::size_t>(AudioSystem::kMaxVoices));
    EXPECT_EQ(warningsContaining(capture, "voices are busy"), 1u);
    engine.runFrames(30);
    EXPECT_TRUE(audio->playOneShot("Beep")) << "ended voices free their slots";
}

TEST_F(AudioPlayback, SceneFileSourcePlaysAndTakesNamedCalls) {
    // Comes before the scene is loaded, since the scene file names its component type as text.
    registerAudioComponents(engine.registry());
    std::filesystem::create_directories(folder.root() / "scenes");
    std::ofstream(folder.root() / "scenes" / "build.json") << R"(["Menu"])";
    std::ofstream(folder.root() / "scenes" / "Menu.scene.json") << R"({"objects": [
        {"name": "Music", "components": [
            {"type": "AudioSource", "fields": {"clip": "Tune", "loop": true, "volume": 0.4}}]}]})";
    Resources resources(folder.root());
    SceneFileLoader loader(engine, resources);
    std::string error;
    ASSERT_TRUE(loader.addBuildScenes(error)) << error;
    ASSERT_TRUE(engine.loadScene("Menu"));
    engine.runFrames(1);

    // The scene file does not mention playOnAwake and nothing calls play(), so the music starts by
    // the component's default.
    ASSERT_TRUE(voiceOf("Tune", false));
    EXPECT_TRUE(voiceOf("Tune", false)->loop);
    EXPECT_FLOAT_EQ(voiceOf("Tune", false)->volume, 0.4f);
    EXPECT_TRUE(engine.sendMessage("Music", "PlayOneShot", "Beep"));
    EXPECT_TRUE(voiceOf("Beep", true));
    EXPECT_TRUE(engine.sendMessage("Music", "Stop", ""));
    EXPECT_TRUE(audio->voices().empty());
}

// Sets an environment variable for one test.
class ScopedEnvironment {
public:
    // The old value is copied before setenv runs, as the pointer from getenv may not survive the
    // change. The name is kept only as a pointer and must outlive this object, which a string
    // literal does.
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value, 1);
    }
    // A variable that was not set before is removed again rather than left empty, since the two
    // can mean different things to its reader.
    ~ScopedEnvironment() {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(AudioDevice, WithoutADeviceGoesOnSilentlyAfterOneWarning) {
    // Declared first, so the variable is restored only after the engine and its audio system are
    // gone.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    testing::SoundFolder folder("audio-no-device");
    folder.addClip("Beep", 0.5);
    Engine engine;
    auto& audio = engine.addSystem<AudioSystem>(folder.root(), AudioOutput::Device);
    EXPECT_FALSE(audio.isSilent()) << "the device is only tried when a sound is needed";

    LogCapture capture;
    // Still succeeds: the failed opening switches the system to silent output, where voices keep
    // their time and end after 30 frames as usual.
    EXPECT_TRUE(audio.playOneShot("Beep"));
    EXPECT_TRUE(audio.playOneShot("Beep"));
    EXPECT_TRUE(audio.isSilent());
    EXPECT_EQ(warningsContaining(capture, "no sound device"), 1u);
    EXPECT_EQ(audio.voices().size(), 2u);
    engine.runFrames(30);
    EXPECT_TRUE(audio.voices().empty());
}

TEST(AudioDevice, PlaysThroughTheMixer) {
    // SDL's dummy driver opens like a device and discards what it is sent.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    testing::SoundFolder folder("audio-mixer");
    folder.addClip("Tune", 1.0);
    Engine engine;
    auto& audio = engine.addSystem<AudioSystem>(folder.root(), AudioOutput::Device);
    GameObject& object = engine.createObject("Speaker");
    auto& source = object.addComponent<AudioSource>();
    source.loop = true;
    source.setClip("Tune");

    source.play();
    // Stops the test here if the driver did not open, because the checks below would also pass on
    // silent output and say nothing about the mixer.
    ASSERT_FALSE(audio.isSilent());
    EXPECT_TRUE(source.isPlaying());
    source.setVolume(0.5f);
    source.pause();
    engine.runFrames(3);
    EXPECT_FALSE(source.isPlaying());
    source.unPause();
    engine.runFrames(3);
    EXPECT_TRUE(source.isPlaying());
    source.playOneShot("Tune", 0.5f);
    EXPECT_EQ(audio.voices().size(), 2u);
    source.stop();
    EXPECT_TRUE(audio.voices().empty());
    audio.shutdown();
    EXPECT_TRUE(audio.isSilent());
    source.play();
    EXPECT_TRUE(source.isPlaying()) << "after shutdown the state goes on silently";
}

}  // namespace
}  // namespace engine
