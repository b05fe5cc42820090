/*
 * Checks how the app's settings are read from JSON and from a sheet, and how the settings
 * component announces them. The first two tests work on plain values; the fixture runs the
 * component in an engine with no server, counting its events over a number of frames. The
 * component's listener lists and the remote configuration are static, so they are emptied around
 * each fixture test.
 */
#include "game/services/api_info.hpp"
#include "game/services/remote_settings.hpp"

#include "packages/remoteconfig/remote_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ApiInfo, ReadsWhatTheTextHoldsAndKeepsTheRest) {
    ApiInfo base;
    base.BundleId = "org.example.before";
    // The base holds version 0, bundle "org.example.before" and loading time 2, so these values in
    // a row mean that the field was left alone. A field of the wrong type or too large for an int
    // is skipped, yet the text still counts as read.
    const struct {
        const char* name;
        const char* text;
        bool read;
        int versionCode;
        const char* bundle;
        int timeLoading;
    } cases[] = {
        {"full", R"({"versionCode":7,"BundleId":"org.example.game","TimeLoading":4,"snowFall":true})", true, 7, "org.example.game", 4},
        {"partial", R"({"versionCode":3})", true, 3, "org.example.before", 2},
        {"wrong types skipped", R"({"versionCode":"7","BundleId":12,"TimeLoading":5})", true, 0, "org.example.before", 5},
        {"out of range", R"({"versionCode":99999999999})", true, 0, "org.example.before", 2},
        {"garbage", "{\"versionCode\": 7,", false, 0, "org.example.before", 2},
        {"not an object", "[1,2]", false, 0, "org.example.before", 2},
        {"empty", "", false, 0, "org.example.before", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture;
        ApiInfo info = base;
        std::string error;
        EXPECT_EQ(info.readFrom(std::string_view(c.text), error), c.read);
        EXPECT_EQ(info.versionCode, c.versionCode);
        EXPECT_EQ(info.BundleId, c.bundle);
        EXPECT_EQ(info.TimeLoading, c.timeLoading);
        // A failed read must change nothing at all, even for "garbage", where a good version 7
        // stands before the text breaks off.
        if (!c.read) {
            EXPECT_EQ(info, base);
        }
    }
    // What `toJson` writes must read back as an equal value, including the list and the
    // enumeration.
    ApiInfo info;
    info.KeyWords = {"fire", "ice"};
    info.maxAdContentRating = MaxAdContentRating::PG;
    ApiInfo again;
    std::string error;
    ASSERT_TRUE(again.readFrom(std::string_view(info.toJson()), error));
    EXPECT_EQ(again, info);
}

// The row ",skipped" has an empty key and ends the reading, so "after" is lost too and two rows
// remain. The "\r\n" line ends must not leak into the cells.
TEST(Sheet, StopsAtTheFirstRowWithoutAKeyAndReadsCellsWithBounds) {
    const auto rows = parseSheet("name,x,banner\r\nFire,1,b1,i1,r1,app,net\r\n,skipped\nafter,1\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][2], "b1");

    ApiInfo info;
    info.AppName = "kept";
    // There is no row 5, so `info` stays as it was.
    applySheetRow(rows, 5, info);
    EXPECT_EQ(info.AppName, "kept");
    applySheetRow(rows, 0, info);  // the header row is short: missing cells read as ""
    EXPECT_EQ(info.AppName, "name");
    EXPECT_EQ(info.BannerId, "banner");
    EXPECT_EQ(info.RewardId, "");
    // This row has all seven cells: the banner is at index 2, the app id at 5 and the network id
    // at 6.
    applySheetRow(rows, 1, info);
    EXPECT_EQ(info.AdsNetworkId, "net");
    EXPECT_EQ(info.AppId, "app");
}

class RemoteSettingsTest : public ::testing::Test {
protected:
    RemoteSettingsTest() { reset(); }
    ~RemoteSettingsTest() override { reset(); }
    // The listeners added by `make` capture the fixture, so they have to be gone before it is
    // destroyed.
    static void reset() {
        packages::RemoteConfig::instance().reset();
        RemoteSettings::OnRemoteConfigInited.clear();
        RemoteSettings::OnFetchCompleted.clear();
        RemoteSettings::OnSetDefault.clear();
    }
    // The fields are set before the first frame runs, so the component starts with them. The last
    // listener stands for another component that adds a default of its own.
    RemoteSettings& make(bool useRemoteData) {
        RemoteSettings& settings = engine.createObject("API").addComponent<RemoteSettings>();
        settings.IsUseRemoteData = useRemoteData;
        settings.AndroidApiInfor.versionCode = 12;
        settings.AndroidApiInfor.BundleId = "org.example.game";
        RemoteSettings::OnRemoteConfigInited.push_back([this] { ++inited; });
        RemoteSettings::OnFetchCompleted.push_back([this] { ++fetched; });
        RemoteSettings::OnSetDefault.push_back([](RemoteSettings::Defaults& defaults) { defaults["MoregameInfors"] = "[]"; });
        return settings;
    }
    engine::Engine engine;
    int inited = 0;
    int fetched = 0;
};

// The fetch ends without a server and the defaults become the values in use. The second four
// frames show that neither event is raised again.
TEST_F(RemoteSettingsTest, OfflineRunReadsTheDefaultsAndStillEndsTheFetch) {
    RemoteSettings& settings = make(true);
    engine.runFrames(4);
    EXPECT_EQ(inited, 1);
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(settings.apiInfor.versionCode, 12);
    EXPECT_EQ(packages::RemoteConfig::instance().value("MoregameInfors"), "[]");
    engine.runFrames(4);
    EXPECT_EQ(inited, 1);
    EXPECT_EQ(fetched, 1);
}

// A listener that waits for the end of the fetch gets no call in this mode, while the first event
// still comes.
TEST_F(RemoteSettingsTest, WithoutRemoteDataTheFetchNeverEnds) {
    make(false);
    engine.runFrames(10);
    EXPECT_EQ(inited, 1);
    EXPECT_EQ(fetched, 0);
}

// A bare id gets the store prefix, an address that already has it is not prefixed twice, and an
// empty id gives an empty address.
TEST_F(RemoteSettingsTest, StoreAddressAndShowFull) {
    RemoteSettings& settings = make(true);
    const struct {
        std::string bundle;
        std::string address;
    } cases[] = {
        {"org.example.game", settings.storePagePrefix + "org.example.game"},
        {settings.storePagePrefix + "org.example.game", settings.storePagePrefix + "org.example.game"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        settings.apiInfor.BundleId = c.bundle;
        EXPECT_EQ(settings.storeAddress(), c.address);
    }
    // An empty optional is not equal to false, so the check also fails if the callback was never
    // called.
    std::optional<bool> closed;
    settings.showFull([&](bool shown) { closed = shown; });
    EXPECT_EQ(closed, false);
}

}  // namespace
}  // namespace game
