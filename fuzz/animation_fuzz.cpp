// Animation clip and controller files from arbitrary bytes: read or refused with a message,
// never a crash; a clip that reads samples and fires its events within bounds, and the same
// text read as a controller finds its states' clips through a lookup.
#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/core/log.hpp"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Clips and controllers are a few kilobytes.
constexpr std::size_t kMaxInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    if (size > kMaxInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::shared_ptr<engine::AnimationClip> clip = engine::AnimationClip::parse("fuzz.clip.json", text, error);
    if (clip) {
        for (double at : {-1.0, 0.0, 0.37, 1.0, 12.5, 1e9}) {
            const float shown = clip->sampleTime(at);
            if (!std::isfinite(shown)) __builtin_trap();
            for (const engine::ClipTarget& target : clip->targets()) {
                for (const engine::AnimationCurve& curve : target.curves) {
                    (void)curve.evaluate(shown);
                    if (!curve.spriteNames.empty()) (void)curve.spriteAt(shown);
                }
            }
        }
        int fired = 0;
        clip->forEachEvent(0.0, 1e6, true, [&fired](const engine::AnimationEvent&) { return ++fired < 100000; });
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }

    error.clear();
    // Clip names starting with "no" are missing; every other finds the clip read above, or a
    // plain one, so both the states and a failing lookup are exercised.
    static const std::shared_ptr<engine::AnimationClip> plain = [] {
        std::string plainError;
        return engine::AnimationClip::parse("plain.clip.json", R"({"length": 1, "loop": true, "curves": []})", plainError);
    }();
    auto lookup = [&clip](std::string_view name, std::string& lookupError) -> std::shared_ptr<const engine::AnimationClip> {
        if (name.starts_with("no")) {
            lookupError.append("no clip ").append(name);
            return nullptr;
        }
        return clip ? clip : plain;
    };
    auto controller = engine::AnimatorController::parse("fuzz.controller.json", text, lookup, error);
    if (!controller && error.empty()) __builtin_trap();
    return 0;
}
