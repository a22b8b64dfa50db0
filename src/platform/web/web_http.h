#pragma once
#include <memory>
#include <string>

#include "platform/desktop/desktop_http.h"
#include "platform/http.h"

namespace morvel::platform {

/// Requests through the browser's fetch: the page's own event loop carries them, and the
/// answers wait for `poll()` on the game thread like the desktop's. The browser follows
/// redirects and applies its cross-origin rules; a reply over the size limit fails.
/// Destroying it drops the answers still to come.
class WebHttp final : public Http {
public:
    explicit WebHttp(HttpLimits limits = {});
    ~WebHttp() override;
    WebHttp(const WebHttp&) = delete;
    WebHttp& operator=(const WebHttp&) = delete;

    void get(const std::string& url, Done done) override;
    void download(const std::string& url, const std::string& destinationPath, Done done) override;
    void poll() override;
    bool idle() const override;
    /// The page's own event loop carries the requests, so the game's thread cannot wait for
    /// them: says at once whether every one is answered.
    bool waitIdle(std::chrono::milliseconds timeout) override;

    struct State;

private:
    void request(const std::string& url, bool toFile, const std::string& destinationPath, Done done);
    std::shared_ptr<State> state_;
};

}  // namespace morvel::platform
