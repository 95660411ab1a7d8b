#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the request tests: it takes one connection at a time,
// records exactly what it received and answers as the test tells it (or closes, or stalls).
// It listens on a free port chosen by the system and stops with its destructor.

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nettest
{
/** One request as it arrived on the wire. */
struct ReceivedRequest
{
    std::string requestLine;              // e.g. "POST /path?a=b HTTP/1.1"
    std::string method, target;
    std::vector<std::string> headerLines; // in order, without their CR LF
    std::string body;

    /** The value of the first header with this name (any case), or an empty text. */
    std::string header (const std::string& name) const
    {
        for (auto& line : headerLines)
        {
            const auto colon = line.find (':');

            if (colon != std::string::npos && equalIgnoringCase (line.substr (0, colon), name))
            {
                auto value = line.substr (colon + 1);
                value.erase (0, value.find_first_not_of (' '));
                return value;
            }
        }

        return {};
    }

    static bool equalIgnoringCase (const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;

        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower ((unsigned char) a[i]) != std::tolower ((unsigned char) b[i]))
                return false;

        return true;
    }
};

class LoopbackHttpServer
{
public:
    enum class Behaviour
    {
        answer,             // sends the answer below, then closes
        closeWithoutAnswer, // reads the request, then closes at once
        stall,              // reads the request, then never answers (until the client gives up)
        headersThenStall    // sends the status line and headers (Content-Length of the body), no body
    };

    struct Answer
    {
        int status = 200;
        std::string reason = "OK";
        std::vector<std::pair<std::string, std::string>> headers; // sent first, in order
        std::string body;
        bool sendHeaders = true; // false: status line, empty line, body, close (no header at all)
    };

    LoopbackHttpServer()
    {
        listener = ::socket (AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = 0;

        if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || ::listen (listener, 8) != 0)
        {
            ::close (listener);
            listener = -1;
            return;
        }

        socklen_t length = sizeof (address);
        ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
        port = ntohs (address.sin_port);

        worker = std::thread ([this] { serve(); });
    }

    ~LoopbackHttpServer()
    {
        stopping = true;

        if (worker.joinable())
            worker.join();

        if (listener >= 0)
            ::close (listener);
    }

    bool isRunning() const { return listener >= 0; }
    int getPort() const { return port; }

    /** Scheme, host and port, without a trailing slash. */
    juce::String getBaseUrl() const { return "http://127.0.0.1:" + juce::String (port); }

    void setBehaviour (Behaviour newBehaviour)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        behaviour = newBehaviour;
    }

    void setAnswer (Answer newAnswer)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        answer = std::move (newAnswer);
    }

    std::vector<ReceivedRequest> getRequests()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return requests;
    }

    size_t getNumRequests()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return requests.size();
    }

    /** Blocks until that many requests have arrived; false when they did not within the time. */
    bool waitForRequests (size_t count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return requests.size() >= count; });
    }

    /** True once the client has closed a connection that the server left unanswered. */
    bool clientClosedStalledConnection() const { return stalledConnectionClosed.load(); }

    /** A port on 127.0.0.1 on which nobody listens (connections are refused). */
    static int findClosedPort()
    {
        const auto probe = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind (probe, reinterpret_cast<sockaddr*> (&address), sizeof (address));
        socklen_t length = sizeof (address);
        ::getsockname (probe, reinterpret_cast<sockaddr*> (&address), &length);
        ::close (probe);
        return ntohs (address.sin_port);
    }

private:
    void serve()
    {
        while (! stopping)
        {
            pollfd entry { listener, POLLIN, 0 };

            if (::poll (&entry, 1, 20) <= 0)
                continue;

            const auto connection = ::accept (listener, nullptr, nullptr);

            if (connection >= 0)
            {
                handle (connection);
                ::close (connection);
            }
        }
    }

    /** Waits until the socket has data or the client closed it; false when the server stops. */
    bool waitReadable (int connection)
    {
        while (! stopping)
        {
            pollfd entry { connection, POLLIN, 0 };

            if (::poll (&entry, 1, 20) > 0)
                return true;
        }

        return false;
    }

    void handle (int connection)
    {
        ReceivedRequest request;
        std::string data;
        size_t headerEnd = std::string::npos;
        char buffer[4096];

        while ((headerEnd = data.find ("\r\n\r\n")) == std::string::npos)
        {
            if (! waitReadable (connection))
                return;

            const auto received = ::recv (connection, buffer, sizeof (buffer), 0);

            if (received <= 0)
                return;

            data.append (buffer, (size_t) received);
        }

        parseHead (data.substr (0, headerEnd), request);
        auto body = data.substr (headerEnd + 4);

        if (ReceivedRequest::equalIgnoringCase (request.header ("Expect"), "100-continue"))
            sendAll (connection, "HTTP/1.1 100 Continue\r\n\r\n");

        const auto lengthText = request.header ("Content-Length");
        const auto contentLength = lengthText.empty() ? 0 : (size_t) std::stoul (lengthText);

        while (body.size() < contentLength)
        {
            if (! waitReadable (connection))
                return;

            const auto received = ::recv (connection, buffer, sizeof (buffer), 0);

            if (received <= 0)
                break;

            body.append (buffer, (size_t) received);
        }

        request.body = body;

        Behaviour currentBehaviour;
        Answer currentAnswer;

        {
            const std::lock_guard<std::mutex> lock (mutex);
            requests.push_back (request);
            currentBehaviour = behaviour;
            currentAnswer = answer;
        }

        changed.notify_all();

        switch (currentBehaviour)
        {
            case Behaviour::answer:
                sendAll (connection, makeAnswer (currentAnswer, true));
                finishWriting (connection);
                break;

            case Behaviour::closeWithoutAnswer:
                break;

            case Behaviour::headersThenStall:
                sendAll (connection, makeAnswer (currentAnswer, false));
                waitForClientToClose (connection);
                break;

            case Behaviour::stall:
                waitForClientToClose (connection);
                break;
        }
    }

    static void parseHead (const std::string& head, ReceivedRequest& request)
    {
        size_t start = 0;
        bool first = true;

        while (start <= head.size())
        {
            auto end = head.find ("\r\n", start);

            if (end == std::string::npos)
                end = head.size();

            const auto line = head.substr (start, end - start);

            if (first)
            {
                request.requestLine = line;
                const auto space = line.find (' ');
                request.method = line.substr (0, space);
                const auto secondSpace = line.find (' ', space + 1);
                request.target = line.substr (space + 1, secondSpace - space - 1);
                first = false;
            }
            else if (! line.empty())
            {
                request.headerLines.push_back (line);
            }

            start = end + 2;
        }
    }

    static std::string makeAnswer (const Answer& reply, bool withBody)
    {
        std::string text = "HTTP/1.1 " + std::to_string (reply.status) + " " + reply.reason + "\r\n";

        if (reply.sendHeaders)
        {
            for (auto& [name, value] : reply.headers)
                text += name + ": " + value + "\r\n";

            text += "Content-Length: " + std::to_string (reply.body.size()) + "\r\n";
            text += "Connection: close\r\n";
        }

        text += "\r\n";

        if (withBody)
            text += reply.body;

        return text;
    }

    static void sendAll (int connection, const std::string& text)
    {
        size_t sent = 0;

        while (sent < text.size())
        {
            const auto result = ::send (connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);

            if (result <= 0)
                return;

            sent += (size_t) result;
        }
    }

    /** Half-closes, then lets the client read everything before the socket goes away. */
    void finishWriting (int connection)
    {
        ::shutdown (connection, SHUT_WR);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        char buffer[256];

        while (! stopping && std::chrono::steady_clock::now() < deadline)
        {
            pollfd entry { connection, POLLIN, 0 };

            if (::poll (&entry, 1, 20) > 0 && ::recv (connection, buffer, sizeof (buffer), 0) <= 0)
                return;
        }
    }

    void waitForClientToClose (int connection)
    {
        char buffer[256];

        while (! stopping)
        {
            pollfd entry { connection, POLLIN, 0 };

            if (::poll (&entry, 1, 20) > 0 && ::recv (connection, buffer, sizeof (buffer), 0) <= 0)
            {
                stalledConnectionClosed = true;
                return;
            }
        }
    }

    int listener = -1;
    int port = 0;
    std::thread worker;
    std::atomic<bool> stopping { false };
    std::atomic<bool> stalledConnectionClosed { false };

    std::mutex mutex;
    std::condition_variable changed;
    Behaviour behaviour = Behaviour::answer;
    Answer answer;
    std::vector<ReceivedRequest> requests;
};
} // namespace nettest
