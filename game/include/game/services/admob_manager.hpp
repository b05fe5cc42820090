#pragma once
// The ad service object the remote settings create once they are read. It shows no ads of its
// own; what it keeps is the rewarded-video completion step: a class-wide callback told
// whether the video was watched, and the toast for one that was closed early.
#include "game/services/api_info.hpp"

#include <functional>
#include <string_view>

namespace game {

class AdmobManager {
public:
    /// The toast for a rewarded video closed before its end (also its translation key).
    static constexpr std::string_view kNotCompletedToast = "Video Reward Not Completed";

    /// Told whether the last rewarded video was watched to the end.
    static inline std::function<void(bool)> onRewardClosed;

    /// The settings name no ad ids this object uses.
    void initAdmob(const ApiInfo&) {}

    /// On the next frame: when `onRewardClosed` is set, calls it with `isRewarded` and, for a
    /// video not watched to the end, shows kNotCompletedToast. Nothing without a callback.
    static void completeMethodRewardedVideo(bool isRewarded);
};

}  // namespace game
