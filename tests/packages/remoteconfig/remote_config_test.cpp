/*
 * Fetches configuration values over real sockets from a local server whose answer depends on the
 * requested path, and checks that a bad answer leaves the values in use untouched. A fetch runs
 * while the test steps engine frames; its values count once activate() is called, which also
 * caches them in the engine's store for a start without network. The config is one instance shared
 * by the process, so the fixture resets it around each test. A last test checks which addresses
 * the HTTP client refuses.
 */
#include "packages/remoteconfig/http_client.hpp"
#include "packages/remoteconfig/remote_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include "packages/remoteconfig/loopback_server.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace packages {
namespace {

// The paths pick how the server misbehaves.
void misbehave(test_support::LoopbackServer& server, int client, const std::string& path) {
    using Server = test_support::LoopbackServer;
    if (path == "/good") {
        // One value is a string that itself holds escaped JSON, the other a plain number; both are
        // read back as text.
        Server::sendAll(client, Server::answer(200, R"({"apiInfor_android":"{\"versionCode\":3}","count":5})"));
    } else if (path == "/bad") {
        // The length header matches the cut-off body, so the transfer itself succeeds and the
        // failure has to come from parsing.
        Server::sendAll(client, Server::answer(200, "{\"unfinished\": "));
    } else if (path == "/array") {
        Server::sendAll(client, Server::answer(200, "[1, 2]"));
    } else if (path == "/huge") {
        // With no Content-Length the client can't refuse by the header and has to count bytes as
        // they arrive. The loop offers 64 chunks of 16 KiB, 1 MiB in all, against the test's limit
        // of 64 KiB.
        Server::sendAll(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        const std::string chunk(16 * 1024, 'x');
        for (int i = 0; i < 64 && !server.stopping(); ++i) Server::sendAll(client, chunk);
    } else if (path == "/stall") {
        // Promises 100 bytes and sends one, so the client waits until its own timeout ends the
        // transfer.
        Server::sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{");
        // Hold the connection until the client gives up on it.
        server.holdUntilClosed(client);
    } else if (path == "/redirect") {
        // Points the client from HTTP to a local file, which it must refuse to follow.
        Server::sendAll(client, Server::answer(302, "", "Location: file:///etc/passwd\r\n"));
    } else {
        Server::sendAll(client, Server::answer(500, "broken"));
    }
}

class LoopbackServer : public test_support::LoopbackServer {
public:
    LoopbackServer() : test_support::LoopbackServer(misbehave) {
        // ADD_FAILURE records the problem without returning a value, so it works in a constructor,
        // where the ASSERT macros do not compile.
        if (!listening()) ADD_FAILURE() << "cannot listen on the loopback address";
    }
};

class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigTest() { config.reset(); }
    // The body runs before the members are destroyed, so the reset happens while the engine and
    // the server are still there.
    ~RemoteConfigTest() override { config.reset(); }

    // Steps frames until the fetch has ended; returns how it ended and how many frames ran.
    std::pair<std::optional<FetchTaskEnd>, int> fetchAndWait() {
        std::optional<FetchTaskEnd> ended;
        config.fetch([&](FetchTaskEnd end) { ended = end; });
        int frames = 0;
        // A fetch that hangs ends the loop after 20 seconds with an empty result, which fails the
        // caller's comparison instead of blocking the run. One that ends inside fetch() returns
        // with zero frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            engine.step();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {ended, frames};
    }

    engine::Engine engine;
    LoopbackServer server;
    RemoteConfig& config = RemoteConfig::instance();
};

TEST_F(RemoteConfigTest, GoodValuesActivateAndSurviveEveryBadAnswer) {
    config.setDefaults({{"apiInfor_android", "{}"}, {"other", "default"}});
    HttpLimits limits;
    // Short enough to keep the stalled path quick, yet long enough for many one-millisecond
    // frames.
    limits.totalTimeout = std::chrono::milliseconds(400);
    limits.maxBytes = 64 * 1024;
    config.configure(server.url("/good"), limits);
    ASSERT_EQ(fetchAndWait().first, FetchTaskEnd::Completed);
    EXPECT_EQ(config.lastFetchStatus(), LastFetchStatus::Success);
    EXPECT_TRUE(config.activate());
    EXPECT_EQ(config.value("apiInfor_android"), R"({"versionCode":3})");
    EXPECT_EQ(config.value("count"), "5");
    // The server does not send this key, so the default shows through after activation.
    EXPECT_EQ(config.value("other"), "default");

    const struct {
        const char* path;
        // A piece of the error text; the first letter is left off some so that either case
        // matches.
        const char* reason;
    } bad[] = {
        {"/bad", "not JSON"},          {"/array", "not a JSON object"},
        {"/huge", "larger than"},      {"/stall", "imeout"},
        {"/redirect", "rotocol"},      {"/500", "status 500"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.path);
        // A new capture for each path, so a warning from an earlier one can't satisfy the check.
        engine::LogCapture capture;
        config.configure(server.url(c.path), limits);
        const auto [ended, frames] = fetchAndWait();
        EXPECT_EQ(ended, FetchTaskEnd::Faulted);
        EXPECT_EQ(config.lastFetchStatus(), LastFetchStatus::Failure);
        EXPECT_NE(config.lastError().find(c.reason), std::string::npos) << config.lastError();
        // The failed fetch left nothing new to activate, and the earlier 5 stays in use.
        EXPECT_FALSE(config.activate());
        EXPECT_EQ(config.value("count"), "5");
        EXPECT_TRUE(capture.contains("keeping the current values", engine::LogLevel::Warning));
        if (std::string_view(c.path) == "/stall") {
            EXPECT_GT(frames, 5);  // frames went on during the wait
        }
    }
}

TEST_F(RemoteConfigTest, ActivatedValuesAreCachedForAnOfflineStart) {
    config.configure(server.url("/good"));
    ASSERT_EQ(fetchAndWait().first, FetchTaskEnd::Completed);
    config.activate();
    EXPECT_TRUE(engine.store().has(RemoteConfig::kCacheKey));

    // Clears the values and the address from memory but leaves the store alone, like a new start
    // of the app; loadCache then has to bring the values back.
    config.reset();
    config.loadCache();
    EXPECT_EQ(config.value("count"), "5");
    // Offline: the fetch ends faulted without a socket, and the cached values stay.
    EXPECT_EQ(fetchAndWait().first, FetchTaskEnd::Faulted);
    EXPECT_EQ(config.value("count"), "5");

    engine.store().setString(RemoteConfig::kCacheKey, "{garbage");
    config.reset();
    engine::LogCapture capture;
    config.loadCache();
    // After the reset there are neither values nor defaults, so an unreadable cache leaves the key
    // empty.
    EXPECT_EQ(config.value("count"), "");
    EXPECT_TRUE(capture.contains("cached values are unreadable", engine::LogLevel::Warning));
}

TEST(HttpClient, RefusesAddressesThatAreNotHttp) {
    for (const char* url : {"file:///etc/passwd", "ftp://example.org/", "javascript:alert(1)", "http://a b", "", "https"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(isFetchableUrl(url));
        // httpGet is called directly as well, so it must refuse these itself and not rely on
        // callers asking isFetchableUrl first.
        EXPECT_FALSE(httpGet(url).ok);
    }
    EXPECT_TRUE(isFetchableUrl("https://example.org/config.json"));
}

}  // namespace
}  // namespace packages
