#include "game/session/game_manager.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/tags.hpp"
#include "game/core/ui_manager.hpp"
#include "game/mechanisms/door_flags.hpp"
#include "game/session/game_config.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/mathf.hpp"
#include "engine/io/resources.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "packages/camera2d/camera_follower.hpp"
#include "packages/lives/lives_manager.hpp"
#include "packages/tween/tween.hpp"

namespace game {

namespace {

constexpr float kTitleSlideTo = 800.0f;
constexpr float kTitleSlideSeconds = 2.0f;
constexpr float kTitleSlideDelay = 2.5f;
constexpr float kDoorReach = 3000.0f;
constexpr double kVictoryPause = 1.0;
constexpr const char* kStartKeys[] = {"saveInviRate", "PlayerDies", "SaleAds", "inviPopAds"};

engine::Vec3 anchorPosition(const engine::Ref<engine::GameObject>& anchor) {
    if (!anchor) return {};
    if (auto* rect = anchor->getComponent<engine::RectTransform>()) return rect->worldPosition();
    return anchor->transform().position();
}

}  // namespace

GameManager::~GameManager() {
    CharacterReferee::uninstall(this);
}

void GameManager::awake() {
    SceneSingleton<GameManager>::awake();
    if (destroyRequested()) return;
    // A new level starts with its doors closed, whatever the last level left behind.
    DoorFlags::clear();
    CharacterReferee::install(this);
    GameConfig config = GameConfig::current();
    if (const engine::Resources* resources = engine().resources()) {
        std::string error;
        LevelCatalogue catalogue = LevelCatalogue::load(*resources, error);
        if (!error.empty()) engine::log::error("GameManager: {}", error);
        m_levelInfo = catalogue.find(config.currentLevelId());
    }
    if (!m_levelInfo) {
        engine::log::warn("GameManager: no catalogue entry for level {}; using the default prices",
                          config.currentLevelId());
    }
    m_fireObject = engine().findWithTag(tags::kFireCharacter);
    m_iceObject = engine().findWithTag(tags::kIceCharacter);
    followControlled();
    if (keyFire) keyFire->setActive(false);
    if (keyIce) keyIce->setActive(false);
}

void GameManager::start() {
    engine::KeyValueStore& store = engine().store();
    for (const char* key : kStartKeys) {
        if (!store.has(key)) {
            store.setInt(key, 0);
            store.flush();
        }
    }
    m_isCalWin = false;
    m_swapLatch = true;
    m_fireObject = engine().findWithTag(tags::kFireCharacter);
    m_iceObject = engine().findWithTag(tags::kIceCharacter);
    followControlled();  // characters placed after the manager are found now
    engine::log::info("初始化swap为：{}", m_swapLatch ? "True" : "False");
    if (store.getInt("SaleAds", 0) == 5) {
        store.setInt("inviPopAds", 1);
        store.flush();
    }
    if (textlv) {
        textlv->setText("关卡 " + std::to_string(GameConfig::current().currentLevel()));
        packages::Tween::moveLocalY(textlv->gameObject(), kTitleSlideTo, kTitleSlideSeconds, {.delay = kTitleSlideDelay});
    }
    if (starSlider) starSlider->setValueWithoutNotify(m_stars.fraction());
}

void GameManager::onDestroy() {
    CharacterReferee::uninstall(this);
}

void GameManager::followControlled() {
    packages::CameraFollower* follower = packages::CameraFollower::main();
    if (!follower) return;
    follower->targets.clear();
    engine::Ref<engine::GameObject> target = fire ? m_fireObject : m_iceObject;
    if (target) follower->targets.push_back({target});
}

void GameManager::update() {
    FireController* fireCharacter = FireController::tryInstance();
    IceController* iceCharacter = IceController::tryInstance();
    if (fireCharacter && fireCharacter->arrow) fireCharacter->arrow->setActive(fire);
    if (iceCharacter && iceCharacter->arrow) iceCharacter->arrow->setActive(!fire);

    ButtonState swapState = btnSwap ? btnSwap->currentState() : ButtonState::None;
    if (swapState == ButtonState::Held && m_swapLatch) {
        engine::log::info("变换身份");
        m_swapLatch = false;
        fire = !fire;
        engine::GameObject* now = (fire ? m_fireObject : m_iceObject).get();
        if (now && effectStar) engine().instantiate(*effectStar, now->transform().position(), now->transform().rotation());
        followControlled();
    }
    // One hold swaps once: the latch re-arms only when the button is fully up.
    if (swapState == ButtonState::None) m_swapLatch = true;

    if (DoorFlags::won()) m_win = true;
    if (m_win && !m_isCalWin) {
        engine::log::info("1");
        m_isCalWin = true;
        if (fireCharacter) fireCharacter->openDoor();
        if (iceCharacter) iceCharacter->openDoor();
        startRoutine(victory());
    }
}

engine::Routine GameManager::victory() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Win");
    engine::KeyValueStore& store = engine().store();
    store.setInt("win", store.getInt("win", 0) + 1);
    auto moveOnto = [](engine::GameObject* character, const engine::Ref<engine::GameObject>& door) {
        if (!character || !door) return;  // a level without that door: nothing to stand on
        engine::Vec3 at = character->transform().position();
        character->transform().setPosition(engine::mathf::moveTowards(at, door->transform().position(), kDoorReach));
    };
    moveOnto(m_fireObject.get(), DoorFlags::fireDoor);
    moveOnto(m_iceObject.get(), DoorFlags::iceDoor);
    co_await engine::waitSeconds(kVictoryPause);
    for (CharacterController* character :
         {static_cast<CharacterController*>(FireController::tryInstance()), static_cast<CharacterController*>(IceController::tryInstance())}) {
        if (!character) continue;
        if (character->glow) character->glow->setActive(false);
        if (engine::Animator* animator = character->animator()) {
            animator->play(character->rules().victoryState);
            animator->setBool("isVic", true);
        }
    }
}

void GameManager::pVic() {
    // Once per level: a looping clip or a second caller only logs.
    if (m_victoryPaid) {
        engine::log::info("GameManager: the victory page is already open");
        return;
    }
    m_victoryPaid = true;
    engine::log::info("结算胜利界面显示");
    addStar();
    if (UIManager* ui = UIManager::tryInstance()) ui->showPage("VicPage");
}

void GameManager::die() {
    if (m_isCalWin) return;  // a stopped character touched during the victory wait
    engine::KeyValueStore& store = engine().store();
    store.setInt("PlayerDies", store.getInt("PlayerDies", 0) + 1);
    store.flush();
    engine().time().setTimeScale(0.0f);
    if (UIManager* ui = UIManager::tryInstance()) ui->showPage("RevivePage");
    int price = (m_levelInfo ? *m_levelInfo : LevelCatalogue::kDefaults).coinRevive;
    if (reviveCostText) reviveCostText->setText("消耗金币: " + std::to_string(price));
}

void GameManager::findStar(const void* pickup) {
    if (!m_stars.take(pickup)) return;
    if (starSlider) starSlider->setValueWithoutNotify(m_stars.fraction());
}

void GameManager::findKey(bool isFire) {
    engine::Ref<engine::GameObject>& icon = isFire ? keyFire : keyIce;
    if (icon) icon->setActive(true);
}

void GameManager::addStar() {
    engine::log::info("Add Star");
    for (std::size_t i = 0; i < starsObj.size(); ++i) {
        if (starsObj[i]) starsObj[i]->setActive(m_stars.stars() > static_cast<int>(i));
    }
    GameConfig config = GameConfig::current();
    config.setStarLevel(config.currentScene(), m_stars.stars());
    config.setLevelUnlock(config.currentLevel());
}

engine::Vec3 GameManager::worldPositionGold() const { return anchorPosition(coinTrans); }
engine::Vec3 GameManager::worldPositionKeyFire() const { return anchorPosition(keyFTrans); }
engine::Vec3 GameManager::worldPositionKeyIce() const { return anchorPosition(keyITrans); }

void registerGameManager(engine::ComponentRegistry& registry) {
    registry.add<GameManager>("GameManager")
        .field("fire", &GameManager::fire)
        .field("livesManager", &GameManager::livesManager)
        .field("btnSwap", &GameManager::btnSwap)
        .field("starSlider", &GameManager::starSlider)
        .field("textlv", &GameManager::textlv)
        .field("reviveCostText", &GameManager::reviveCostText)
        .field("keyFire", &GameManager::keyFire)
        .field("keyIce", &GameManager::keyIce)
        .field("coinTrans", &GameManager::coinTrans)
        .field("keyFTrans", &GameManager::keyFTrans)
        .field("keyITrans", &GameManager::keyITrans)
        .field("EffectStar", &GameManager::effectStar)
        .field("starsObj", &GameManager::starsObj)
        .operation("pVic", &GameManager::pVic)
        .operation("AddStar", &GameManager::addStar);
}

}  // namespace game
