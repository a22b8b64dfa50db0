/*
 * Checks whether a string is a web address and hands only accepted ones to launch. The request is
 * recorded before the check, so refused addresses appear in the history too. The check looks at
 * the text alone: length and characters first, then the scheme, then the host cut out of the rest.
 */
#include "platform/url_opener.h"

#include <algorithm>
#include <cctype>

#include "base/log.h"

namespace morvel::platform {

namespace {

constexpr size_t kMaxAddressLength = 2048;

bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    // Only s is lowered, so the prefix must be given in lower case.
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(),
                      [](char p, char c) { return std::tolower(static_cast<unsigned char>(c)) == p; });
}

}  // namespace

bool isWebAddress(const std::string& url) {
    // The longest address accepted has 2047 characters.
    if (url.size() >= kMaxAddressLength) return false;
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7f) return false;  // control characters and blanks
    size_t start;
    if (startsWithNoCase(url, "http://"))
        start = 7;
    else if (startsWithNoCase(url, "https://"))
        start = 8;
    else
        return false;
    // The host sits between the user part ("name@") and the port (":8080").
    size_t end = url.find_first_of("/?#", start);
    // With name@host:8080/x after the scheme, this is name@host:8080 and the host becomes
    // host:8080; a bare :8080 has no host and is refused.
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host.front() == ':') return false;
    if (host.front() == '[') {  // a bracketed IPv6 address
        size_t close = host.find(']');
        // [::1] closes at index 4 and passes; [] closes at 1 and fails.
        return close != std::string::npos && close > 1;
    }
    return true;
}

bool UrlOpener::open(const std::string& url) {
    opened_.push_back(url);
    if (!isWebAddress(url)) {
        log("_openURL refused", url);
        return false;
    }
    log("_openURL", url);
    return launch(url);
}

}  // namespace morvel::platform
