#include "game/services/admob_manager.hpp"

#include "game/localization/localization.hpp"
#include "game/services/toast_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace game {

void AdmobManager::completeMethodRewardedVideo(bool isRewarded) {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (!engine) {
        engine::log::warn("AdmobManager: no engine to finish the rewarded video on");
        return;
    }
    engine->post([isRewarded] {
        // The callback is read when the step runs, so one set in the meantime is the one told.
        if (!onRewardClosed) return;
        const std::function<void(bool)> callback = onRewardClosed;
        callback(isRewarded);
        if (!isRewarded) ToastMgr::show(translate(kNotCompletedToast));
    });
}

}  // namespace game
