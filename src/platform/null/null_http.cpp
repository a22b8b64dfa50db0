/*
 * Answers web requests from a table in memory. The answer is looked up during the request, but its
 * completion waits in the pending queue until `poll`.
 */
#include "platform/null/null_http.h"

#include "base/log.h"
#include "platform/storage.h"

namespace morvel::platform {

HttpResponse NullHttp::answerFor(const std::string& url) const {
    auto it = replies_.find(url);
    if (it != replies_.end()) return it->second;
    log("http: no canned reply for", url);
    return {0, "", "no canned reply for " + url};
}

void NullHttp::get(const std::string& url, Done done) {
    requests_.push_back(url);
    pending_.add([done = std::move(done), answer = answerFor(url)] {
        if (done) done(answer);
    });
}

void NullHttp::download(const std::string& url, const std::string& destinationPath, Done done) {
    requests_.push_back(url);
    // The answer is fixed at request time, so a later `reply` does not change it. The body goes to
    // the file and is then cleared; `done` learns the outcome only.
    pending_.add([done = std::move(done), answer = answerFor(url), destinationPath]() mutable {
        if (answer.ok() && !Storage::writeFileAtomic(destinationPath, answer.body)) {
            log("http: cannot write", destinationPath);
            answer.error = "cannot write " + destinationPath;
        }
        answer.body.clear();
        if (done) done(answer);
    });
}

}  // namespace morvel::platform
