#pragma once
// A tiny HTTP server on 127.0.0.1 with a port the system picks, for tests of network reads:
// each request's path goes to a handler that writes the raw answer to the client socket.
// It serves one request per connection on its own thread until it is destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace test_support {

class LoopbackServer {
public:
    /// Writes the answer for `path` to `client` (see sendAll and answer).
    using Handler = std::function<void(LoopbackServer& server, int client, const std::string& path)>;

    explicit LoopbackServer(Handler handler) : m_handler(std::move(handler)) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 8) != 0) {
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
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// False when the server could not listen.
    bool listening() const { return m_port != 0; }
    int port() const { return m_port; }
    std::string url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path); }
    bool stopping() const { return m_stop; }

    static void sendAll(int client, std::string_view data) {
        while (!data.empty()) {
            const ssize_t sent = ::send(client, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent <= 0) return;
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
    /// A whole answer with `status`, `body` and extra header lines ("Name: value\r\n").
    static std::string answer(int status, std::string_view body, std::string_view extra = "") {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + std::string(extra) + "\r\n" + std::string(body);
    }
    /// Holds `client` open until it closes its end or the server stops.
    void holdUntilClosed(int client) const {
        pollfd waiting{client, POLLIN, 0};
        while (!m_stop && ::poll(&waiting, 1, 5) == 0) {
        }
    }

private:
    void serve() {
        while (!m_stop) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0) return;
            char buffer[2048];
            const ssize_t got = ::recv(client, buffer, sizeof buffer - 1, 0);
            const std::string request(buffer, got > 0 ? static_cast<std::size_t>(got) : 0u);
            const std::size_t end = request.find(' ', 4);
            const std::string path = request.size() > 4 && end != std::string::npos ? request.substr(4, end - 4) : "";
            m_handler(*this, client, path);
            ::close(client);
        }
    }

    Handler m_handler;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace test_support
