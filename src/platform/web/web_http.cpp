/*
 * Turns each request into a browser fetch and holds its answer until poll runs the caller's
 * callback. A heap Job travels through the fetch as user data; the completion handler takes it
 * back, builds the response and queues it. Jobs refer to the service's shared state weakly, so a
 * fetch that ends after the service is destroyed finds no state and its answer is dropped.
 */
#include "platform/web/web_http.h"

#include <emscripten/fetch.h>

#include <cstring>

#include "base/log.h"
#include "platform/pending_calls.h"
#include "platform/storage.h"
#include "platform/url_opener.h"

namespace morvel::platform {

struct WebHttp::State {
    HttpLimits limits;
    PendingCalls answers;
    int unanswered = 0;  // asked of the browser and not yet back
};

namespace {

struct Job {
    std::weak_ptr<WebHttp::State> state;  // gone: the service was destroyed; nobody answers
    std::string url;
    bool toFile = false;
    std::string destination;
    Http::Done done;
};

void finished(emscripten_fetch_t* fetch, bool transferred) {
    // Takes back ownership of the Job that request released, so every path out of here frees it.
    std::unique_ptr<Job> job(static_cast<Job*>(fetch->userData));
    auto state = job->state.lock();
    HttpResponse response;
    if (state) {
        const auto bytes = static_cast<std::size_t>(fetch->numBytes);
        // Status 0 means no HTTP reply came at all. A failed fetch with a status, such as 404,
        // goes on as an ordinary response with an empty error.
        if (!transferred && fetch->status == 0) {
            response.error = "no answer (network or cross-origin refusal)";
        } else if (bytes > state->limits.maxBytes) {
            response.error = "reply too large (over " + std::to_string(state->limits.maxBytes) + " bytes)";
        } else {
            response.status = fetch->status;
            response.body.assign(fetch->data ? fetch->data : "", bytes);
        }
        if (response.error.empty() && job->toFile) {
            // The file is written only for an ok response, so a 404 leaves the destination
            // untouched; the body is dropped either way.
            if (response.ok() && !Storage::writeFileAtomic(job->destination, response.body))
                response.error = "cannot write " + job->destination;
            response.body.clear();
        }
    }
    // Closing releases the fetch and its data, so the body must have been copied by now.
    emscripten_fetch_close(fetch);
    if (!state) return;
    state->unanswered--;
    // A shared_ptr keeps the lambda below copyable, which capturing the unique_ptr would not.
    std::shared_ptr<Job> answered(std::move(job));
    state->answers.add([job = std::move(answered), response = std::move(response)] {
        if (!response.error.empty()) log("http:", job->url, "failed:", response.error);
        if (job->done) job->done(response);
    });
}

void succeeded(emscripten_fetch_t* fetch) { finished(fetch, true); }
void failed(emscripten_fetch_t* fetch) { finished(fetch, false); }

}  // namespace

WebHttp::WebHttp(HttpLimits limits) : state_(std::make_shared<State>()) { state_->limits = limits; }

WebHttp::~WebHttp() = default;

void WebHttp::get(const std::string& url, Done done) { request(url, false, "", std::move(done)); }

void WebHttp::download(const std::string& url, const std::string& destinationPath, Done done) {
    request(url, true, destinationPath, std::move(done));
}

void WebHttp::request(const std::string& url, bool toFile, const std::string& destinationPath, Done done) {
    if (!isWebAddress(url)) {
        log("http: refused", url);
        HttpResponse refused{0, "", "not a web address: " + url};
        // Refusals are queued like real answers, so the callback runs from poll and not inside the
        // caller's own get or download.
        state_->answers.add([done = std::move(done), refused] {
            if (done) done(refused);
        });
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // Seconds to milliseconds: a limit of 2 becomes 2000.
    attr.timeoutMSecs = static_cast<unsigned>(state_->limits.totalTimeoutS * 1000);
    attr.onsuccess = succeeded;
    attr.onerror = failed;
    attr.userData = new Job{state_, url, toFile, destinationPath, std::move(done)};
    state_->unanswered++;
    emscripten_fetch(&attr, url.c_str());
}

void WebHttp::poll() { state_->answers.runAll(); }

// Counts fetches still with the browser; an answer that is queued for poll no longer counts.
bool WebHttp::idle() const { return state_->unanswered == 0; }

bool WebHttp::waitIdle(std::chrono::milliseconds) { return idle(); }

}  // namespace morvel::platform
