// Web requests: the canned null side, and libcurl against a small server on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "log_watch.h"
#include "platform/desktop/desktop_http.h"
#include "platform/null/null_http.h"
#include "platform/storage.h"
#include "temp_folder.h"

using namespace morvel::platform;
using morvel::test::LogWatch;
using morvel::test::TempFolder;

namespace {

// Mixes gets and downloads, known and unknown addresses, and expects one poll to answer all four
// in the order they were asked.
TEST(NullHttp, AnswersFromItsTableOnlyOnPoll) {
    LogWatch log;
    TempFolder dir;
    NullHttp http;
    // The fields are status, body and error, in that order.
    http.reply("https://morvel.example.org/settings.json", {200, "{\"prize\":true}", ""});
    http.reply("https://morvel.example.org/pack.zip", {200, "PK zip bytes", ""});
    http.reply("https://morvel.example.org/gone.zip", {404, "not here", ""});

    std::vector<HttpResponse> answers;
    auto keep = [&](const HttpResponse& r) { answers.push_back(r); };
    http.get("https://morvel.example.org/settings.json", keep);
    http.get("https://morvel.example.org/unknown", keep);
    http.download("https://morvel.example.org/pack.zip", dir / "pack.zip", keep);
    // Puts a file where the failing download is aimed, to show that a 404 leaves it as it was.
    std::ofstream(dir / "old.zip") << "the old pack";
    http.download("https://morvel.example.org/gone.zip", dir / "old.zip", keep);
    EXPECT_TRUE(answers.empty()) << "nothing is answered inside a request";
    EXPECT_FALSE(Storage::readFile(dir / "pack.zip")) << "nor written";

    http.poll();
    // Ends the test on a wrong count, since the checks below index into the list.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_TRUE(answers[0].ok());
    EXPECT_EQ(answers[0].body, "{\"prize\":true}");
    // Status 0 with an error text means no answer came at all. The 404 further down is an answer,
    // so it keeps its status.
    EXPECT_EQ(answers[1].status, 0);
    EXPECT_FALSE(answers[1].error.empty());
    EXPECT_TRUE(log.saw("no canned reply for https://morvel.example.org/unknown"));
    EXPECT_TRUE(answers[2].ok());
    EXPECT_TRUE(answers[2].body.empty()) << "a download's bytes go to its file";
    EXPECT_EQ(Storage::readFile(dir / "pack.zip"), "PK zip bytes");
    EXPECT_EQ(answers[3].status, 404);
    EXPECT_EQ(Storage::readFile(dir / "old.zip"), "the old pack") << "a failed download keeps the old file";
    // Every request is recorded, the unknown address and the failed download included.
    EXPECT_EQ(http.requests().size(), 4u);

    http.poll();
    EXPECT_EQ(answers.size(), 4u) << "each answer once";
    EXPECT_TRUE(http.idle()) << "canned answers are never outstanding";
    EXPECT_TRUE(http.waitIdle(std::chrono::milliseconds(0)));
}

/// A one-thread HTTP server on 127.0.0.1: each connection's request line is read and the
/// handler's bytes are sent back as they are (a reply of nullopt holds the connection open
/// without answering until the server stops).
class TinyServer {
public:
    using Handler = std::function<std::optional<std::string>(const std::string& path)>;

    // Binds to port 0, which lets the system pick a free port, so tests running side by side do
    // not collide; getsockname then tells which one it was. If any step fails, listener_ is -1, no
    // thread starts and running() is false.
    explicit TinyServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0) return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        port_ = ntohs(addr.sin_port);
        // Started last, because the thread uses listener_ and both fields are plain values that
        // must not change once it runs.
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: raise the flag, wait for the thread, then close the listener. Closed
    // earlier, the descriptor could be reused while the thread still polls it. The join can take
    // about a tenth of a second, the length of one poll, plus whatever the handler still needs.
    ~TinyServer() {
        stopping_ = true;
        // There is no thread to join when the constructor gave up early.
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    bool running() const { return listener_ >= 0; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int connections() const { return connections_; }

private:
    /// Waits for `fd` to be readable, a tenth of a second at a time, until the server stops.
    bool readable(int fd) {
        // The flag is looked at between polls, which is how a blocked server notices that it
        // should stop. A timeout or a failed poll just goes round again.
        while (!stopping_) {
            pollfd p{fd, POLLIN, 0};
            // A closed or broken connection also counts as readable; the recv that follows then
            // returns 0 or less and the caller leaves its loop.
            if (::poll(&p, 1, 100) > 0) return true;
        }
        return false;
    }
    // Serves one connection at a time. While one is held open or its handler sleeps, later ones
    // wait in the listen queue and are not counted yet.
    void serve() {
        while (readable(listener_)) {
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            connections_++;
            std::string request;
            char buf[4096];
            // A request may come in several pieces, so it is gathered until the blank line that
            // ends the headers. A body would not be waited for.
            while (request.find("\r\n\r\n") == std::string::npos && readable(client)) {
                ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            // Takes the word between the first two spaces: in "GET /hello HTTP/1.1" start is 4,
            // the next space is at 10, and the six characters between are "/hello". If the client
            // closed without sending, npos + 1 wraps to 0 and the path is empty.
            size_t start = request.find(' ') + 1;
            std::string path = request.substr(start, request.find(' ', start) - start);
            if (auto reply = handler_(path)) {
                size_t sent = 0;
                while (sent < reply->size()) {
                    // send may take just part of the bytes, so the loop carries on from where it
                    // stopped. MSG_NOSIGNAL turns a client that has hung up into an error return;
                    // without it the signal would end the whole test program. A client that breaks
                    // off a reply that is too large can cause this.
                    ssize_t n = ::send(client, reply->data() + sent, reply->size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += static_cast<size_t>(n);
                }
            } else {
                // Reads and drops whatever comes until the client closes or the server stops, so a
                // hanging request ends as soon as its client goes away.
                while (readable(client) && ::recv(client, buf, sizeof buf, 0) > 0) {
                }
            }
            ::close(client);
        }
    }

    // Runs on the server's thread, not the test's, so a handler must not touch the test's data
    // without a lock.
    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    // Atomic because the test's thread and the server's thread both use it, as with the connection
    // count below.
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// For status 200 and body "hello" the header says Content-Length: 5. The X stands in the place of
// the reason phrase, which clients ignore. Connection: close is true to the server, which closes
// after each reply.
std::string reply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// The sizes are chosen around the fixture's limit of 1000 bytes: "/hello" fits, while 3000 and
// 5000 do not unless a test raises the limit. Unknown paths get a 500.
std::optional<std::string> kitchen(const std::string& path) {
    if (path == "/hello") return reply(200, "hello");
    if (path == "/missing") return reply(404, "no such page");
    if (path == "/pack.zip") return reply(200, std::string(3000, 'z'));
    // Does not begin with an HTTP status line, so the client cannot read it as a reply.
    if (path == "/garbage") return std::string("SOUP IS READY\r\n\r\nlots of soup");
    if (path == "/big") return reply(200, std::string(5000, 'b'));
    // No length given: the size is only known by counting what arrives.
    if (path == "/big-unannounced") return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(5000, 'b');
    if (path == "/hang") return std::nullopt;
    if (path == "/slow") {
        // Sleeps on the server's only thread, so the next connection is held up as well.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return reply(200, "slow");
    }
    return reply(500, "");
}

class DesktopHttpTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so a machine without sockets reports
    // skipped tests and not failed ones.
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "no sockets on 127.0.0.1 here";
    }
    /// Polls like the game's frames until `count` answers came; a generous wait for the worker.
    void pollUntil(Http& http, const std::vector<HttpResponse>& answers, size_t count) {
        // A steady clock, so a change of the computer's time can neither shorten nor stretch the
        // wait.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answers.size() < count && std::chrono::steady_clock::now() < give_up) {
            http.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Fails on too few answers after the deadline, and also on more answers than were asked
        // for.
        ASSERT_EQ(answers.size(), count);
    }
    // A client made in a test body is destroyed before the fixture's members, so the server is
    // still there while the client shuts down.
    TinyServer server{kitchen};
    TempFolder dir;
    LogWatch log;
    // The first number is maxBytes, the limit that the log line "over 1000 bytes" speaks of.
    HttpLimits limits{1000, 5, 20};
};

// The requests are made without waiting in between, and the answers have to keep their order. A
// 404 is not ok() but carries no error text, because the server did answer.
TEST_F(DesktopHttpTest, AnswersComeInOrderOnTheGameThreadFromPoll) {
    DesktopHttp http(limits);
    std::vector<HttpResponse> answers;
    std::vector<std::thread::id> threads;
    // Notes the thread each answer runs on. The vectors need no lock because poll runs the
    // callbacks on the thread that calls it, which the last loop confirms.
    auto keep = [&](const HttpResponse& r) {
        answers.push_back(r);
        threads.push_back(std::this_thread::get_id());
    };
    http.get(server.url("/hello"), keep);
    http.get(server.url("/missing"), keep);
    EXPECT_TRUE(answers.empty());
    pollUntil(http, answers, 2);
    EXPECT_TRUE(answers[0].ok());
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].body, "hello");
    EXPECT_EQ(answers[1].status, 404);
    EXPECT_FALSE(answers[1].ok());
    EXPECT_TRUE(answers[1].error.empty()) << "an answer came: it is not an error";
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

struct BadReplyCase {
    const char* path;
    const char* logged;
};

// The fixture is not parameterized itself, so the parameter interface is added as a second base to
// reuse its server, folder and limits.
class DesktopHttpBadReply : public DesktopHttpTest, public ::testing::WithParamInterface<BadReplyCase> {};

// An unusable reply is reported as if none came: status 0, an error and an empty body, even where
// the server had sent a 200 and part of the data.
TEST_P(DesktopHttpBadReply, FailsWithALogLineAndNoBody) {
    DesktopHttp http(limits);
    std::vector<HttpResponse> answers;
    http.get(server.url(GetParam().path), [&](const HttpResponse& r) { answers.push_back(r); });
    pollUntil(http, answers, 1);
    EXPECT_EQ(answers[0].status, 0);
    EXPECT_FALSE(answers[0].error.empty());
    EXPECT_TRUE(answers[0].body.empty());
    EXPECT_TRUE(log.saw(GetParam().logged)) << answers[0].error;
}

// Both large replies have 5000 bytes against a limit of 1000. The first announces its size in a
// header; the second does not, so the client has to count while the data arrives.
INSTANTIATE_TEST_SUITE_P(Replies, DesktopHttpBadReply,
                         ::testing::Values(BadReplyCase{"/garbage", "failed:"},
                                           BadReplyCase{"/big", "reply too large (over 1000 bytes)"},
                                           BadReplyCase{"/big-unannounced", "reply too large (over 1000 bytes)"}),
                         [](const auto& info) { return std::to_string(info.index); });

// Only http addresses to the local server may connect in these tests; other schemes and an empty
// address are turned down before any socket is opened.
TEST_F(DesktopHttpTest, RefusesAddressesThatAreNotWebAddressesWithoutConnecting) {
    DesktopHttp http(limits);
    std::vector<HttpResponse> answers;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x.org/", ""})
        http.get(url, [&](const HttpResponse& r) { answers.push_back(r); });
    http.download("file:///etc/passwd", dir / "passwd", [&](const HttpResponse& r) { answers.push_back(r); });
    EXPECT_TRUE(answers.empty()) << "a refusal waits for poll like any answer";
    // Four gets and one download make five answers.
    pollUntil(http, answers, 5);
    for (const auto& a : answers) {
        EXPECT_EQ(a.status, 0);
        EXPECT_FALSE(a.error.empty());
    }
    EXPECT_TRUE(log.saw("http: refused file:///etc/passwd"));
    // The server counts every connection it accepts, so 0 shows that the ftp address, which names
    // the same machine, did not reach it either.
    EXPECT_EQ(server.connections(), 0);
    EXPECT_FALSE(Storage::readFile(dir / "passwd"));
}

// Fetches a good file first, then lets three downloads fail in different ways, two of them aimed
// at that same file.
TEST_F(DesktopHttpTest, ADownloadReplacesTheFileOnlyWhenItArrivesWhole) {
    // Lets the 3000 bytes of "/pack.zip" through and still stops the 5000 of "/big".
    limits.maxBytes = 4000;
    DesktopHttp http(limits);
    std::vector<HttpResponse> answers;
    auto keep = [&](const HttpResponse& r) { answers.push_back(r); };
    const std::string pack = dir / "pack.zip";
    http.download(server.url("/pack.zip"), pack, keep);
    pollUntil(http, answers, 1);
    EXPECT_TRUE(answers[0].ok()) << answers[0].error;
    EXPECT_TRUE(answers[0].body.empty());
    EXPECT_EQ(Storage::readFile(pack), std::string(3000, 'z'));

    http.download(server.url("/missing"), pack, keep);
    http.download(server.url("/big"), pack, keep);
    // The target folder does not exist and is not created, so this one fails at writing although
    // the server has the file.
    http.download(server.url("/pack.zip"), dir / "no-such-folder/pack.zip", keep);
    // The count is the total in the list, so 4 means the first answer and the three new ones.
    pollUntil(http, answers, 4);
    EXPECT_EQ(answers[1].status, 404);
    EXPECT_FALSE(answers[2].ok());
    EXPECT_FALSE(answers[3].ok());
    EXPECT_TRUE(log.saw("cannot write"));
    EXPECT_EQ(Storage::readFile(pack), std::string(3000, 'z')) << "the good file is kept";
    // Looks at the whole folder: a partly written file under another name would show up here.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename(), "pack.zip") << "no temp file is left behind";
}

// Idle means that no request is still being worked on; answers may well be lying ready for poll.
// The wait has to end in that state without running a callback.
TEST_F(DesktopHttpTest, WaitingForIdleEndsWhenEveryAnswerWaitsForPollAndRunsNone) {
    DesktopHttp http(limits);
    EXPECT_TRUE(http.idle()) << "nothing asked yet";
    std::vector<HttpResponse> answers;
    auto keep = [&](const HttpResponse& r) { answers.push_back(r); };
    // The server holds this for 300 milliseconds, which leaves time to see idle() return false
    // below.
    http.get(server.url("/slow"), keep);
    http.get(server.url("/hello"), keep);
    // Refused without the network, so its answer is ready while the first request still waits.
    // That makes it answers[0], although it was asked last.
    http.get("file:///etc/passwd", keep);
    EXPECT_FALSE(http.idle()) << "the slow answer holds for a while";
    ASSERT_TRUE(http.waitIdle(std::chrono::seconds(20)));
    EXPECT_TRUE(http.idle());
    EXPECT_TRUE(answers.empty()) << "the wait runs no answer: poll does";
    http.poll();
    ASSERT_EQ(answers.size(), 3u) << "every answer was in when the wait ended";
    EXPECT_FALSE(answers[0].ok()) << "the refusal was ready first";
    EXPECT_EQ(answers[1].body, "slow");
    EXPECT_EQ(answers[2].body, "hello");
}

// The server does not answer "/hang", so the wait has to return false after 200 milliseconds.
// Giving up cancels nothing: the request is still outstanding, and poll has no answer to run.
TEST_F(DesktopHttpTest, WaitingForIdleGivesUpAtItsTimeoutWhileARequestHangs) {
    DesktopHttp http(limits);
    int answered = 0;
    http.get(server.url("/hang"), [&](const HttpResponse&) { answered++; });
    EXPECT_FALSE(http.waitIdle(std::chrono::milliseconds(200)));
    EXPECT_FALSE(http.idle());
    http.poll();
    EXPECT_EQ(answered, 0);
}

// Destroys the client with one request held by the server and another behind it. The destructor
// has to return without waiting for a reply, and neither callback may run, then or later.
TEST_F(DesktopHttpTest, ClosingWithARequestInFlightStopsItAndAnswersNothing) {
    int answered = 0;
    {
        DesktopHttp http(limits);
        http.get(server.url("/hang"), [&](const HttpResponse&) { answered++; });
        http.get(server.url("/hello"), [&](const HttpResponse&) { answered++; });
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits until the server has accepted a connection; otherwise the client might close
        // before the request had even started.
        while (server.connections() == 0 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The count cannot pass 1 while "/hang" is held, because the server accepts the next
        // connection after it is done with this one.
        ASSERT_EQ(server.connections(), 1) << "the first request is in flight";
    }
    // Checked after the inner block, so the client's destructor has finished by now; the counter
    // is declared outside because the callbacks refer to it.
    EXPECT_EQ(answered, 0);
}

}  // namespace
