/*
 * Runs the shop's purchases, pets, video rewards, tabs and page changes in a small hand-built
 * scene. The tests call the shop's button handlers directly and read the outcome from an in-memory
 * save, the last toast, the current page and a count of UpdateCoin events. A fake ad service keeps
 * the reward callbacks, so a test decides when a video completes or whether it does at all. Toasts
 * and page changes show up after an engine step, so a frame runs before they are checked. The tab
 * tests extend the same scene, and the last test uses an engine of its own.
 */
#include "game/meta/select_pet.hpp"
#include "game/meta/shop_buttons.hpp"
#include "game/meta/shop_controller.hpp"
#include "game/meta/shop_in_game.hpp"

#include "game/characters/character_controller.hpp"
#include "game/core/event_bus.hpp"
#include "game/core/ui_manager.hpp"
#include "game/game_components.hpp"
#include "game/services/ad_requests.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/game_config.hpp"
#include "game/session/game_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/ui/button.hpp"
#include "engine/store/key_value_store.hpp"
#include "packages/lives/lives.hpp"
#include "packages/lives/lives_manager.hpp"
#include "packages/package_components.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

// Holds every rewarded video until the test finishes or drops it.
class HeldAds final : public AdRequests {
public:
    std::vector<Callback> videos;
    int interstitials = 0;
    std::vector<int> dialogs;

    void requestRewardVideoAd(Callback onComplete) override { videos.push_back(std::move(onComplete)); }
    void requestNativeInterstitialAd(Callback onClose, int) override {
        ++interstitials;
        if (onClose) onClose();
    }
    void requestWaterFallPatchAd(int, Callback onClose) override {
        if (onClose) onClose();
    }
    void closePatchAd(int) override {}
    void showBanner(int) override {}
    void closeBanner(int) override {}
    void showFloatIcon() override {}
    void closeFloatIcon() override {}
    bool rewardVideoAvailable() const override { return true; }
    void showPrivacyDialog(int type) override { dialogs.push_back(type); }

    // The list is swapped out before the callbacks run, so a callback that asks for another video
    // adds to the emptied list instead of changing the one being walked. That new request waits
    // for the next call.
    void complete() {
        std::vector<Callback> watched;
        watched.swap(videos);
        for (Callback& video : watched) video();
    }
};

// A scene with the page switcher, a toast manager without a panel (it keeps the last text),
// the stamina store (max 5) and the shop; the in-memory save store starts with the game's
// defaults (one pet of each kind in stock, none active).
class ShopTest : public ::testing::Test {
protected:
    ShopTest() {
        engine::registerEngineComponents(engine.registry());
        packages::registerPackageComponents(engine.registry());
        registerGameComponents(engine.registry());
        engine.setStore(store.get());
        engine.useVirtualClocks(engine::DateTime(2024, 5, 1, 9, 0, 0));
        lives = &engine.addSystem<packages::Lives>(*store, engine.wallClock(), engine.monotonicClock());
        installAdRequests(&ads);
        // The event bus is shared by the whole process, so listeners left by an earlier test are
        // dropped before the counter is registered.
        EventBus::instance().clearAllListeners();
        EventBus::instance().registerListener(EventId::UpdateCoin, &counter(), &CoinCounter::count);

        engine::GameObject& ui = engine.createObject("Canvas");
        // The canvas stays inactive while it is filled, so the page list and the shop's stamina
        // reference are in place when its components wake.
        ui.setActive(false);
        for (const char* name : {"HomePage", "ShopPage", "PetshopPage", "BuyPetF", "BuyPetI", "RefillPage", "GameOverPage"}) {
            panels.push_back(&engine.createObject(name, &ui).addComponent<UIPanel>());
            pagesList.push_back({name, {panels.back()}, {}, panels.size() == 1, "-"});
        }
        pages = &ui.addComponent<UIManager>();
        pages->pages = pagesList;
        toasts = &ui.addComponent<ToastMgr>();
        livesManager = &ui.addComponent<packages::LivesManager>();
        shop = &ui.addComponent<ShopInGame>();
        shop->livesManager = livesManager;
        ui.setActive(true);
        frame();
        // Setup may write to the save and post events; flushing and zeroing here leaves both
        // checks to what the test itself does.
        store->flush();
        posts = 0;
    }
    // Runs before the members are destroyed, so the global ad pointer and the event bus let go
    // while the fake and the counter still exist.
    ~ShopTest() override {
        installAdRequests(nullptr);
        EventBus::instance().clearAllListeners();
    }

    struct CoinCounter : engine::Component {
        int* posts = nullptr;
        void count(engine::Component*, const EventParameter&) { ++*posts; }
    };
    CoinCounter& counter() {
        auto& c = engine.createObject("Counter").addComponent<CoinCounter>();
        c.posts = &posts;
        return c;
    }

    void frame() { engine.step(); }
    /// The toast shown by what ran since the last call (toasts reach the scene next frame).
    std::string toast() {
        frame();
        std::string shown = toasts->lastMessage();
        // Clearing the text lets the next call return an empty string when nothing was shown, as
        // the unknown pack indexes expect.
        toasts->display("");
        return shown;
    }
    // Can only lower the stamina: at 5, a count of 3 consumes two, while a count above the present
    // one changes nothing. The flush keeps this setup out of the later check for pending changes.
    void setStamina(int count) {
        while (livesManager->lives() > count) livesManager->consumeLives(1);
        store->flush();
    }
    void setGold(float gold) {
        config.setGold(gold);
        store->flush();
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    GameConfig config{*store};
    HeldAds ads;
    // The engine owns what these point to. The page switcher, toasts, lives manager and shop all
    // sit on the canvas, so none of them may be used once that object is destroyed.
    packages::Lives* lives = nullptr;
    packages::LivesManager* livesManager = nullptr;
    std::vector<UIPanel*> panels;
    std::vector<Page> pagesList;
    UIManager* pages = nullptr;
    ToastMgr* toasts = nullptr;
    ShopInGame* shop = nullptr;
    int posts = 0;
};

TEST_F(ShopTest, SingleItemsNeedStrictlyMoreGoldThanTheirPrice) {
    struct Case {
        const char* what;
        std::function<void(ShopInGame&)> buy;
        const char* boughtToast;
        std::function<int(const GameConfig&)> stock;  // what grows by one
    };
    const Case cases[] = {
        {"stamina", &ShopInGame::buyStamina, "成功! + 1 体力", [this](const GameConfig&) { return livesManager->lives(); }},
        {"fire pet", &ShopInGame::buyPetF, "成功获得一个火精灵", [](const GameConfig& c) { return c.petFire(); }},
        {"ice pet", &ShopInGame::buyPetI, "成功获得一个冰精灵", [](const GameConfig& c) { return c.petIce(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three is below the maximum of 5, which leaves room for the bought point; at full stamina
        // the purchase would be refused for another reason.
        setStamina(3);
        // Exactly the price is not enough: 50 is refused, while 50.5 buys the item and leaves 0.5.
        setGold(50.0f);
        const int before = c.stock(config);
        c.buy(*shop);
        EXPECT_EQ(toast(), "金币不足");
        EXPECT_EQ(config.gold(), 50.0f);
        EXPECT_EQ(c.stock(config), before);
        EXPECT_EQ(posts, 0);

        setGold(50.5f);
        c.buy(*shop);
        EXPECT_EQ(toast(), c.boughtToast);
        EXPECT_FLOAT_EQ(config.gold(), 0.5f);
        EXPECT_EQ(c.stock(config), before + 1);
        EXPECT_EQ(posts, 1);
        EXPECT_FALSE(store->hasPendingChanges()) << "the purchase is not durable";
        posts = 0;
    }
}

TEST_F(ShopTest, StaminaAtFullIsRefusedBeforeAnyGoldIsTaken) {
    // Enough for the price, so the refusal can only come from the full stamina the fixture starts
    // with.
    setGold(500.0f);
    ASSERT_TRUE(livesManager->hasMaxLives());
    shop->buyStamina();
    EXPECT_EQ(toast(), "哇，你的体力已经全部满了");
    EXPECT_EQ(config.gold(), 500.0f);
    shop->onBuyInfiniteStamina();
    EXPECT_EQ(toast(), "哇，你的体力已经全部满了");
    EXPECT_TRUE(ads.videos.empty()) << "a video was asked for at full stamina";
    EXPECT_EQ(posts, 0);
}

TEST_F(ShopTest, PacksNeedAtLeastTheirPriceAndOtherIndexesDoNothing) {
    struct Case {
        int index;
        float gold;
        float goldAfter;
        int petsAdded;
        const char* toast;
    };
    // Unlike single items, a pack sells at exactly its price: 750 leaves 0 and adds ten pets of
    // each kind, while 749.5 changes nothing. Indexes 2 and -1 give neither toast nor purchase,
    // even with 5000 gold.
    const Case cases[] = {
        {0, 750.0f, 0.0f, 10, "成功!"},
        {0, 749.5f, 749.5f, 0, "金币不足"},
        {1, 1000.0f, 0.0f, 20, "成功!"},
        {1, 999.0f, 999.0f, 0, "金币不足"},
        {2, 5000.0f, 5000.0f, 0, ""},
        {-1, 5000.0f, 5000.0f, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pack " << c.index << " with " << c.gold);
        setGold(c.gold);
        const int fire = config.petFire();
        const int ice = config.petIce();
        shop->onBuyPack(c.index);
        EXPECT_EQ(toast(), c.toast);
        EXPECT_FLOAT_EQ(config.gold(), c.goldAfter);
        EXPECT_EQ(config.petFire(), fire + c.petsAdded);
        EXPECT_EQ(config.petIce(), ice + c.petsAdded);
        EXPECT_FALSE(store->hasPendingChanges());
    }
}

TEST_F(ShopTest, UsingAPetTakesOneFromTheStockOnce) {
    struct Case {
        const char* what;
        std::function<void(ShopInGame&)> use;
        std::function<int(GameConfig&)> stock;
        std::function<void(GameConfig&, int)> setStock;
        std::function<bool(GameConfig&)> active;
    };
    const Case cases[] = {
        {"fire", &ShopInGame::onPressUseF, &GameConfig::petFire, &GameConfig::setPetFire, &GameConfig::hasPetFire},
        {"ice", &ShopInGame::onPressUserPetI, &GameConfig::petIce, &GameConfig::setPetIce, &GameConfig::hasPetIce},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages->showPage("HomePage", true);
        // None in stock: the pet shop opens and nothing changes.
        c.setStock(config, 0);
        store->flush();
        c.use(*shop);
        frame();
        EXPECT_EQ(pages->currentPage(), "PetshopPage");
        EXPECT_FALSE(c.active(config));
        EXPECT_EQ(c.stock(config), 0);
        EXPECT_EQ(posts, 0);

        // This stock is left unflushed and no frame runs in between, so the check for pending
        // changes below also covers the flush made when the pet is used.
        c.setStock(config, 2);
        c.use(*shop);
        EXPECT_TRUE(c.active(config));
        EXPECT_EQ(c.stock(config), 1);
        EXPECT_EQ(posts, 1);
        EXPECT_FALSE(store->hasPendingChanges());
        // Already active: nothing at all, not even with an empty stock.
        c.use(*shop);
        EXPECT_EQ(c.stock(config), 1);
        // With the pet active and none in stock, the active check has to come first; otherwise the
        // stock check would open the pet shop as it did above.
        c.setStock(config, 0);
        pages->showPage("HomePage", true);
        c.use(*shop);
        frame();
        EXPECT_EQ(pages->currentPage(), "HomePage");
        EXPECT_EQ(posts, 1);
        posts = 0;
    }
}

TEST_F(ShopTest, VideoRewardsArriveOnlyWhenTheVideoCompletes) {
    setStamina(2);
    setGold(10.0f);
    const int fire = config.petFire();

    shop->onBuyInfiniteStamina();
    shop->onBuyInfiniteStamina();  // a second press while the first video runs
    EXPECT_EQ(ads.videos.size(), 1u);
    EXPECT_TRUE(shop->videoInFlight());
    // The second press added no request, so one reward arrives: stamina goes from 2 to 3 with one
    // event.
    ads.complete();
    EXPECT_EQ(livesManager->lives(), 3);
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(shop->videoInFlight());

    // The video pays 40 gold: 10 becomes 50, even with an index as high as 7.
    shop->onBuyGold(7);
    ads.complete();
    EXPECT_FLOAT_EQ(config.gold(), 50.0f);
    EXPECT_FALSE(store->hasPendingChanges());

    // A video that never completes grants nothing, and after the timeout a new one may be
    // asked for.
    shop->onBuyGold(0);
    ads.videos.clear();
    // 660 frames are eleven seconds at sixty a second, long enough for the shop to give up on the
    // video. Until then its in-flight flag blocks further requests.
    for (int i = 0; i < 60 * 11; ++i) frame();
    EXPECT_FALSE(shop->videoInFlight());
    EXPECT_FLOAT_EQ(config.gold(), 50.0f);
    shop->onBuyGold(0);
    EXPECT_EQ(ads.videos.size(), 1u);
    ads.videos.clear();

    shop->buyPetFADOnClick();
    shop->getPetIADAward();
    EXPECT_EQ(config.petFire(), fire + 1);
    EXPECT_FALSE(store->hasPendingChanges());
}

TEST_F(ShopTest, AVideoThatCompletesAfterTheShopIsGonePaysNobody) {
    setGold(10.0f);
    shop->onBuyGold(0);
    // The held callback outlives the shop, so it has to look for a living one when it runs and pay
    // only if there is one.
    engine.destroy(&shop->gameObject());
    frame();
    // Taken after the frame in which the shop goes away, and inactive objects count too, so a shop
    // made by the late callback would raise the number.
    const std::size_t objects = engine.findObjectsOfType<ShopInGame>(true).size();
    engine::LogCapture capture;
    ads.complete();
    EXPECT_TRUE(capture.contains("no shop to pay", engine::LogLevel::Warning));
    EXPECT_EQ(engine.findObjectsOfType<ShopInGame>(true).size(), objects) << "a shop was made to take the reward";
    EXPECT_FLOAT_EQ(config.gold(), 10.0f);
}

TEST_F(ShopTest, NavigationPagesAndLeavingTheShopInALevel) {
    pages->showPage("ShopPage", true);
    shop->onPressGetPetF();
    frame();
    EXPECT_EQ(pages->currentPage(), "BuyPetF");
    shop->onPressShowPreviewPage();
    frame();
    EXPECT_EQ(pages->currentPage(), "ShopPage");
    shop->onPressGetPetI();
    frame();
    EXPECT_EQ(pages->currentPage(), "BuyPetI");
    shop->onPressOpenRefill();
    frame();
    EXPECT_EQ(pages->currentPage(), "RefillPage");
    EXPECT_EQ(ads.interstitials, 1);
    // Cleared first, so the check below proves that going back sets it. Going back also asks for a
    // second interstitial, which the fake closes at once.
    setReadPanel(false);
    shop->onPressBack();
    frame();
    EXPECT_TRUE(isReadPanel());
    EXPECT_EQ(ads.interstitials, 2);
    EXPECT_EQ(pages->currentPage(), "HomePage");

    // No characters in this scene: leaving counts nobody as dead.
    pages->showPage("ShopPage", true);
    shop->exitShop();
    frame();
    EXPECT_EQ(pages->currentPage(), "HomePage");

    // In a level, opened from the paused game: back on the game page the clock runs again.
    engine.createObject("Session").addComponent<GameManager>();
    frame();
    engine.time().setTimeScale(0.0f);
    pages->showPage("ShopPage", true);
    shop->exitShop();
    frame();
    EXPECT_EQ(pages->currentPage(), "HomePage");
    EXPECT_EQ(engine.time().timeScale(), 1.0f);

    // A dead character: the game-over page, and the clock stays stopped.
    engine::GameObject& ice = engine.createObject("Ice");
    ice.setTag("PlayerIce");
    // One dead character is enough to send the player to the game-over page, and the clock must
    // then stay at 0 instead of resuming.
    ice.addComponent<IceController>().dead = true;
    engine.time().setTimeScale(0.0f);
    pages->showPage("ShopPage", true);
    shop->exitShop();
    frame();
    EXPECT_EQ(pages->currentPage(), "GameOverPage");
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
}

TEST_F(ShopTest, PageButtonsReachTheLiveShopAndNeverMakeOne) {
    engine::GameObject& page = engine.createObject("Pet page");
    page.addComponent<ShopButtons>();
    setGold(120.0f);
    const int fire = config.petFire();
    // The message finds its handler by name on the page's component, which passes the call to the
    // shop in the scene. 120 gold less 50 leaves 70, far short of the 750 that pack 0 costs.
    page.sendMessage("BuyPetF");
    EXPECT_EQ(config.petFire(), fire + 1);
    page.sendMessage("OnBuyPack", 0);  // 70 gold left: refused
    EXPECT_EQ(toast(), "金币不足");

    // Takes the whole canvas with it, but the pet page is an object of its own and can still send
    // messages.
    engine.destroy(&shop->gameObject());
    frame();
    engine::LogCapture capture;
    page.sendMessage("BuyPetF");
    EXPECT_TRUE(capture.contains("no shop in this scene", engine::LogLevel::Warning));
    EXPECT_TRUE(engine.findObjectsOfType<ShopInGame>(true).empty());
    EXPECT_EQ(config.petFire(), fire + 1);
}

TEST_F(ShopTest, TheActivePetDisplayFollowsTheFlags) {
    engine::GameObject& display = engine.createObject("Display");
    display.setActive(false);
    engine::GameObject& fire = engine.createObject("PetF", &display);
    engine::GameObject& ice = engine.createObject("PetI", &display);
    auto& select = display.addComponent<SelectPet>();
    select.PetF = &fire;
    select.PetI = &ice;
    engine::GameObject& fireMark = engine.createObject("Fire mark");
    engine::GameObject& iceMark = engine.createObject("Ice mark");
    shop->selectPetFObj = &fireMark;
    shop->selectPetIObj = &iceMark;
    // Set before the display is activated, so its first refresh has to read the saved flag; no
    // event has been posted for it.
    config.setHasPetIce(true);
    display.setActive(true);
    EXPECT_FLOAT_EQ(fire.transform().localScale().x, 0.35f);
    EXPECT_FALSE(fire.activeSelf());
    EXPECT_TRUE(ice.activeSelf());
    EXPECT_FALSE(fireMark.activeSelf());
    EXPECT_TRUE(iceMark.activeSelf());

    // The default stock of one fire pet makes this succeed. The event reaches the display at once,
    // as no frame runs before the checks.
    shop->onPressUseF();  // posts UpdateCoin
    EXPECT_TRUE(fire.activeSelf());
    EXPECT_TRUE(fireMark.activeSelf());

    display.setActive(false);  // no longer listening
    config.setHasPetFire(false);
    EventBus::instance().post(EventId::UpdateCoin, nullptr);
    // The stale state is the proof: the flag is now false, yet the object keeps its own active
    // state because the display did not react. Its parent being hidden does not alter activeSelf.
    EXPECT_TRUE(fire.activeSelf());
}

TEST_F(ShopTest, PrivacyAndAgeButtonsOpenTheHostDialogs) {
    auto& privacy = engine.createObject("Privacy").addComponent<engine::Button>();
    auto& age = engine.createObject("Age").addComponent<engine::Button>();
    shop->priBtn = &privacy;
    shop->ageBtn = &age;
    // Called by hand because the shop already started in the fixture, when it had no buttons to
    // wire.
    shop->start();  // wires the buttons it is given
    privacy.onClick.invoke();
    age.onClick.invoke();
    EXPECT_EQ(ads.dialogs, (std::vector<int>{0, 1}));
}

// Tabs 0..2, each with a plain and a selected button; two pet offers, the second owned.
class ShopControllerTest : public ShopTest {
protected:
    ShopControllerTest() {
        engine::GameObject& root = engine.createObject("Shop tabs");
        root.setActive(false);
        auto make = [&](std::string name) { return engine::Ref<engine::GameObject>(&engine.createObject(std::move(name), &root)); };
        tabs = &root.addComponent<ShopController>();
        for (int i = 0; i < 3; ++i) {
            tabs->shop.push_back(make("tab"));
            tabs->btnShop.push_back(make("button"));
            tabs->btnShopSelected.push_back(make("selected"));
        }
        for (int i = 0; i < 2; ++i) {
            tabs->detailPet.push_back(make("pet detail"));
            tabs->detailCombo.push_back(make("combo detail"));
            // New objects start active, so these popups are hidden here, while the gold and
            // stamina details are left showing.
            tabs->detailPet.back()->setActive(false);
            tabs->detailCombo.back()->setActive(false);
        }
        tabs->detailGold = make("gold");
        tabs->detailStamina = make("stamina");
        tabs->Pet = {"OwnsPetA", "OwnsPetB"};
        // Pet lists the save keys that mark a pet as owned, matched by index to its detail popup:
        // key 1 is set, so popup 1 must stay shut.
        store->setInt("OwnsPetB", 1);
        root.setActive(true);
        frame();
    }
    void expectTab(int shown) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            auto u = static_cast<std::size_t>(i);
            EXPECT_EQ(tabs->shop[u]->activeSelf(), i == shown);
            EXPECT_EQ(tabs->btnShop[u]->activeSelf(), i != shown);
            EXPECT_EQ(tabs->btnShopSelected[u]->activeSelf(), i == shown);
        }
    }
    ShopController* tabs = nullptr;
};

TEST_F(ShopControllerTest, TabsStartOnTheFirstAndIgnoreIndexesOutOfRange) {
    expectTab(0);
    tabs->btnShopSelect(2);
    expectTab(2);
    engine::LogCapture capture;
    tabs->btnShopSelect(3);
    tabs->btnShopSelect(-1);
    expectTab(2);
    EXPECT_TRUE(capture.contains("no tab 3", engine::LogLevel::Warning));
}

TEST_F(ShopControllerTest, ATabAskedForBeforeTheFirstStartStaysOpen) {
    engine::GameObject& page = engine.createObject("Second shop");
    page.setActive(false);
    auto& second = page.addComponent<ShopController>();
    // The button lists are left empty, so choosing a tab has to work with no buttons to switch.
    for (int i = 0; i < 3; ++i) second.shop.push_back(&engine.createObject("tab", &page));
    page.sendMessage("btnShopSelect", 2);  // a button that opens the shop on its third tab
    // The first start would otherwise choose tab 0; it has to keep the choice made while the page
    // was still inactive.
    page.setActive(true);
    frame();
    EXPECT_EQ(second.selectedTab(), 2);
    EXPECT_FALSE(second.shop[0]->activeSelf());
    EXPECT_TRUE(second.shop[2]->activeSelf());
}

TEST_F(ShopControllerTest, DetailPopupsOpenByIndexAndOwnedPetsShowNone) {
    tabs->btnDetailPet(1);
    EXPECT_FALSE(tabs->detailPet[1]->activeSelf()) << "an owned pet's detail opened";
    tabs->btnDetailPet(0);
    EXPECT_TRUE(tabs->detailPet[0]->activeSelf());
    tabs->btnXPet(0);
    EXPECT_FALSE(tabs->detailPet[0]->activeSelf());
    tabs->btnDetailPet(5);  // logged, nothing happens
    tabs->btnXCombo(9);

    tabs->gameObject().addComponent<ShopComboItem>().onClickItem();
    EXPECT_TRUE(tabs->detailCombo[0]->activeSelf());

    tabs->xgoldStam();  // gold shows: it goes first
    EXPECT_FALSE(tabs->detailGold->activeSelf());
    EXPECT_TRUE(tabs->detailStamina->activeSelf());
    tabs->xgoldStam();
    EXPECT_FALSE(tabs->detailStamina->activeSelf());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(OutOfStaminaPopup, CloseHidesItAndTheShopButtonLeavesForTheSecondSceneOfTheBuild) {
    engine::Engine engine;
    // The order of adding gives the build index, so Home is second and is the scene the shop
    // button should load.
    for (const char* name : {"Splash", "Home"}) engine.addScene(name, [](engine::Scene&, std::string&) { return true; });
    engine.loadScene("Splash");
    engine.step();
    engine::GameObject& popup = engine.createObject("Out of stamina");
    auto& buttons = popup.addComponent<OutOfStaminaPopup>();
    buttons.onPressClose();
    EXPECT_FALSE(popup.activeSelf());

    buttons.onPressShop();
    // The change of scene may take several frames; the limit of 120 ends the loop if it never
    // comes, and the check below then fails.
    for (int frame = 0; frame < 120 && engine.activeScene().name() != "Home"; ++frame) engine.step();
    EXPECT_EQ(engine.activeScene().name(), "Home");
}

}  // namespace
}  // namespace game
