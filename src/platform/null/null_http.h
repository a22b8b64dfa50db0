#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/pending_calls.h"

namespace morvel::platform {

/// No network: every request is recorded and answered from the table of canned replies a
/// test fills; an address without one answers status 0 with an error.
class NullHttp final : public Http {
public:
    /// Requests for `url` answer `response` from now on (a download writes its body).
    void reply(const std::string& url, HttpResponse response) { replies_[url] = std::move(response); }
    /// Every address asked for, in order.
    const std::vector<std::string>& requests() const { return requests_; }

    void get(const std::string& url, Done done) override;
    void download(const std::string& url, const std::string& destinationPath, Done done) override;
    void poll() override { pending_.runAll(); }
    /// Canned answers are ready the moment they are asked for.
    bool idle() const override { return true; }
    bool waitIdle(std::chrono::milliseconds) override { return true; }

private:
    HttpResponse answerFor(const std::string& url) const;
    std::map<std::string, HttpResponse> replies_;
    std::vector<std::string> requests_;
    PendingCalls pending_;
};

}  // namespace morvel::platform
