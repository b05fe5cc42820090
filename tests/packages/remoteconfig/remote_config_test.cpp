#include "packages/remoteconfig/http_client.hpp"
#include "packages/remoteconfig/remote_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace packages {
namespace {

// A tiny HTTP server on 127.0.0.1 with a random port; the path picks how it misbehaves.
class LoopbackServer {
public:
    LoopbackServer() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_socket, 8) != 0) {
            ADD_FAILURE() << "cannot listen on the loopback address";
            return;
        }
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        m_stop = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        if (m_thread.joinable()) m_thread.join();
    }
    std::string url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path); }

private:
    static void sendAll(int client, std::string_view data) {
        while (!data.empty()) {
            const ssize_t sent = ::send(client, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent <= 0) return;
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
    static std::string answer(int status, std::string_view body, std::string_view extra = "") {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + std::string(extra) + "\r\n" + std::string(body);
    }
    void serve() {
        while (!m_stop) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0) return;
            char buffer[2048];
            const ssize_t got = ::recv(client, buffer, sizeof buffer - 1, 0);
            const std::string request(buffer, got > 0 ? static_cast<std::size_t>(got) : 0u);
            const std::string path = request.substr(4, request.find(' ', 4) - 4);
            if (path == "/good") {
                sendAll(client, answer(200, R"({"apiInfor_android":"{\"versionCode\":3}","count":5})"));
            } else if (path == "/bad") {
                sendAll(client, answer(200, "{\"unfinished\": "));
            } else if (path == "/array") {
                sendAll(client, answer(200, "[1, 2]"));
            } else if (path == "/huge") {
                sendAll(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                const std::string chunk(16 * 1024, 'x');
                for (int i = 0; i < 64 && !m_stop; ++i) sendAll(client, chunk);
            } else if (path == "/stall") {
                sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{");
                // Hold the connection until the client gives up on it.
                pollfd waiting{client, POLLIN, 0};
                while (!m_stop && ::poll(&waiting, 1, 5) == 0) {
                }
            } else if (path == "/redirect") {
                sendAll(client, answer(302, "", "Location: file:///etc/passwd\r\n"));
            } else {
                sendAll(client, answer(500, "broken"));
            }
            ::close(client);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigTest() { config.reset(); }
    ~RemoteConfigTest() override { config.reset(); }

    // Steps frames until the fetch has ended; returns how it ended and how many frames ran.
    std::pair<std::optional<FetchTaskEnd>, int> fetchAndWait() {
        std::optional<FetchTaskEnd> ended;
        config.fetch([&](FetchTaskEnd end) { ended = end; });
        int frames = 0;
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
    limits.totalTimeout = std::chrono::milliseconds(400);
    limits.maxBytes = 64 * 1024;
    config.configure(server.url("/good"), limits);
    ASSERT_EQ(fetchAndWait().first, FetchTaskEnd::Completed);
    EXPECT_EQ(config.lastFetchStatus(), LastFetchStatus::Success);
    EXPECT_TRUE(config.activate());
    EXPECT_EQ(config.value("apiInfor_android"), R"({"versionCode":3})");
    EXPECT_EQ(config.value("count"), "5");
    EXPECT_EQ(config.value("other"), "default");

    const struct {
        const char* path;
        const char* reason;
    } bad[] = {
        {"/bad", "not JSON"},          {"/array", "not a JSON object"},
        {"/huge", "larger than"},      {"/stall", "imeout"},
        {"/redirect", "rotocol"},      {"/500", "status 500"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.path);
        engine::LogCapture capture;
        config.configure(server.url(c.path), limits);
        const auto [ended, frames] = fetchAndWait();
        EXPECT_EQ(ended, FetchTaskEnd::Faulted);
        EXPECT_EQ(config.lastFetchStatus(), LastFetchStatus::Failure);
        EXPECT_NE(config.lastError().find(c.reason), std::string::npos) << config.lastError();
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
    EXPECT_EQ(config.value("count"), "");
    EXPECT_TRUE(capture.contains("cached values are unreadable", engine::LogLevel::Warning));
}

TEST(HttpClient, RefusesAddressesThatAreNotHttp) {
    for (const char* url : {"file:///etc/passwd", "ftp://example.org/", "javascript:alert(1)", "http://a b", "", "https"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(isFetchableUrl(url));
        EXPECT_FALSE(httpGet(url).ok);
    }
    EXPECT_TRUE(isFetchableUrl("https://example.org/config.json"));
}

}  // namespace
}  // namespace packages
