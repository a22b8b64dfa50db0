#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/http.h"

namespace morvel::platform {

/// How long and how much one request may take.
struct HttpLimits {
    std::size_t maxBytes = 20 * 1024 * 1024;  ///< a longer reply fails ("reply too large")
    long connectTimeoutS = 10;
    long totalTimeoutS = 60;
};

/// Requests through libcurl on one worker thread of its own, one at a time in the order
/// asked; answers wait for `poll()` on the game thread. Redirects are followed to http and
/// https only. Destroying it stops the request in flight, drops the queued ones without
/// answering them and joins the worker. A request counts as answered once its answer
/// waits for `poll()` (a refused address at once).
class DesktopHttp final : public Http {
public:
    explicit DesktopHttp(HttpLimits limits = {});
    ~DesktopHttp() override;
    DesktopHttp(const DesktopHttp&) = delete;
    DesktopHttp& operator=(const DesktopHttp&) = delete;

    void get(const std::string& url, Done done) override;
    void download(const std::string& url, const std::string& destinationPath, Done done) override;
    void poll() override;
    bool idle() const override;
    bool waitIdle(std::chrono::milliseconds timeout) override;

private:
    void request(const std::string& url, bool toFile, const std::string& destinationPath, Done done);
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace morvel::platform
