#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace morvel::platform {

/// The answer to one request.
struct HttpResponse {
    int status = 0;     ///< the HTTP status; 0 when no answer came (see `error`)
    std::string body;   ///< the reply's bytes (empty for a download: they went to the file)
    std::string error;  ///< why there is no answer; empty when one came
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

/// Web requests (the maker's server: settings, level packs). Only http and https addresses
/// are fetched. Answers are never given inside the request: they run from `poll()`, on the
/// game thread, in the order they completed.
class Http {
public:
    using Done = std::function<void(const HttpResponse&)>;

    virtual ~Http() = default;
    /// Fetches `url` into memory.
    virtual void get(const std::string& url, Done done) = 0;
    /// Fetches `url` into the file `destinationPath`, written whole (a temp file, then
    /// rename) and only for a 2xx answer; an earlier file there is kept otherwise.
    virtual void download(const std::string& url, const std::string& destinationPath, Done done) = 0;
    /// Runs the answers that arrived; call once a frame on the game thread.
    virtual void poll() = 0;
    /// True when every request asked so far has its answer, run or waiting for `poll()`.
    virtual bool idle() const = 0;
    /// Blocks until `idle()` or until `timeout` has passed, and says which; it runs no
    /// answer. Only for scripted runs that must not outrun the network: in play a frame
    /// never waits for it.
    virtual bool waitIdle(std::chrono::milliseconds timeout) = 0;
};

}  // namespace morvel::platform
