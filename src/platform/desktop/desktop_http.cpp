/*
 * Fetches web addresses on a worker thread and hands the results back on the game thread. A
 * request goes into a queue under the mutex, the worker takes it out and runs the transfer without
 * holding the lock, and the outcome is put into `answers` as a call that `poll()` runs. The count
 * of unanswered requests lets `idle()` and `waitIdle()` tell when nothing is left to fetch. The
 * stop flag ends both the wait for work and a running transfer.
 */
#include "platform/desktop/desktop_http.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "base/log.h"
#include "platform/pending_calls.h"
#include "platform/storage.h"
#include "platform/url_opener.h"

namespace morvel::platform {

namespace {

// One queued request; `destination` matters only when `toFile` is set.
struct Job {
    std::string url;
    bool toFile = false;  // false: keep the body in memory
    std::string destination;
    Http::Done done;
};

/// The reply's bytes as they arrive, up to the limit.
struct Sink {
    std::string bytes;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
};

// libcurl's write callback, called once for each piece of the body. Returning fewer bytes than
// were offered aborts the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Checked before appending, so the buffer stays within the limit: with a limit of 100 and 90
    // held, 10 more bytes fit and 11 are refused.
    if (sink->bytes.size() + n > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;  // libcurl stops with a write error
    }
    sink->bytes.append(data, n);
    return n;
}

// libcurl's progress callback: a nonzero result aborts the transfer, which lets the destructor end
// a long download early.
int keepGoing(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

}  // namespace

// The state both threads share. `jobs` and `unanswered` are touched under `mutex`; `limits` is set
// before the thread starts and only read after that. `answers` is used from both threads without
// this mutex, so it must stay usable that way.
struct DesktopHttp::Worker {
    HttpLimits limits;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    int unanswered = 0;  // queued or in flight; under `mutex`
    std::condition_variable answered;
    std::atomic<bool> stopping{false};
    PendingCalls answers;
    std::thread thread;

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                // The test is repeated after each wake-up, so a spurious one, or a job queued
                // before the wait began, is handled correctly.
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            HttpResponse response = fetch(job);
            // An interrupted transfer comes back as an error; leaving here keeps that error from
            // being queued as an answer.
            if (stopping) return;
            // Logged here, on the game thread, like every other log line of the game.
            answers.add([url = std::move(job.url), done = std::move(job.done), response = std::move(response)] {
                if (!response.error.empty()) log("http:", url, "failed:", response.error);
                if (done) done(response);
            });
            {
                // Counted down only after the answer is queued: whoever sees the count reach zero
                // finds the answer at the next `poll()`.
                std::lock_guard lock(mutex);
                --unanswered;
            }
            answered.notify_all();
        }
    }

    /// Runs on the worker: it never logs (the log is the game thread's).
    HttpResponse fetch(const Job& job) {
        HttpResponse response;
        CURL* curl = curl_easy_init();
        if (!curl) {
            response.error = "no http client";
            return response;
        }
        Sink sink;
        sink.maxBytes = limits.maxBytes;
        // Has to outlive the transfer, since libcurl writes its error text into it.
        char message[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutS);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalTimeoutS);
        // Timeouts by signal would reach the game's thread; the worker polls them instead.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Refuses a reply whose announced size is over the limit before its body is read;
        // `collect` catches those that announce none.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        // The progress callback is called only when this is off, and without it a stop would have
        // to wait for the transfer to end.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keepGoing);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Morvel");
        CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);

        // Tested before the general failure, because a refusal by `collect` reaches us as a plain
        // write error that would hide the reason.
        if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = "reply too large (over " + std::to_string(limits.maxBytes) + " bytes)";
        } else if (code != CURLE_OK) {
            // The buffer holds the more detailed text but can stay empty; the generic text for the
            // code then stands in.
            response.error = message[0] ? message : curl_easy_strerror(code);
        } else {
            response.status = static_cast<int>(status);
            response.body = std::move(sink.bytes);
        }
        if (!response.error.empty()) return response;
        // A download goes to disk only when the reply is ok, so a failed one leaves an existing
        // file at the destination alone. The body is dropped either way, while the status still
        // reaches the caller.
        if (job.toFile) {
            if (response.ok() && !Storage::writeFileAtomic(job.destination, response.body))
                response.error = "cannot write " + job.destination;
            response.body.clear();
        }
        return response;
    }
};

DesktopHttp::DesktopHttp(HttpLimits limits) : worker_(std::make_unique<Worker>()) {
    // Not thread-safe in every libcurl: done once, here on the game thread.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_->limits = limits;
    // Started last, when the limits are in place, because the worker reads them without a lock.
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

DesktopHttp::~DesktopHttp() {
    {
        std::lock_guard lock(worker_->mutex);
        // Set under the mutex although it is atomic: otherwise it could change between the
        // worker's test and its sleep, the wake-up would be lost and the join would hang.
        worker_->stopping = true;
    }
    worker_->wake.notify_all();
    worker_->thread.join();
}

void DesktopHttp::get(const std::string& url, Done done) { request(url, false, "", std::move(done)); }

void DesktopHttp::download(const std::string& url, const std::string& destinationPath, Done done) {
    request(url, true, destinationPath, std::move(done));
}

void DesktopHttp::request(const std::string& url, bool toFile, const std::string& destinationPath, Done done) {
    if (!isWebAddress(url)) {
        log("http: refused", url);
        HttpResponse refused{0, "", "not a web address: " + url};
        // Even a refusal is answered from `poll()`, so `done` does not run inside the request
        // call. It skips the worker and is not counted as unanswered.
        worker_->answers.add([done = std::move(done), refused] {
            if (done) done(refused);
        });
        return;
    }
    {
        std::lock_guard lock(worker_->mutex);
        worker_->jobs.push_back({url, toFile, destinationPath, std::move(done)});
        ++worker_->unanswered;
    }
    worker_->wake.notify_one();
}

void DesktopHttp::poll() { worker_->answers.runAll(); }

bool DesktopHttp::idle() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->unanswered == 0;
}

// Waits for the fetching, not for the callbacks: those still need a `poll()` afterwards. False
// means the time ran out with requests left.
bool DesktopHttp::waitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(worker_->mutex);
    return worker_->answered.wait_for(lock, timeout, [&] { return worker_->unanswered == 0; });
}

}  // namespace morvel::platform
