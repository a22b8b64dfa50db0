#pragma once
#include <string>
#include <vector>

namespace morvel::platform {

/// Opens web addresses in the desktop's browser. Only http and https addresses are opened;
/// anything else is refused with a log line. Every address asked for is recorded.
class UrlOpener {
public:
    /// `launchBrowser` false (tests, headless runs): record and log only.
    explicit UrlOpener(bool launchBrowser) : launch_(launchBrowser) {}
    /// True when the address was accepted (and, with a browser, handed to it).
    bool open(const std::string& url);
    const std::vector<std::string>& opened() const { return opened_; }

private:
    bool launch_;
    std::vector<std::string> opened_;
};

/// An address the opener accepts: "http://" or "https://" (any case), a host, and no
/// control characters or blanks.
bool isWebAddress(const std::string& url);

}  // namespace morvel::platform
