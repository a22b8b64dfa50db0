#pragma once
#include <string>
#include <vector>

namespace morvel::platform {

/// Opens web addresses outside the game (the browser). Only http and https addresses are
/// opened; anything else is refused with a log line. Every address asked for is recorded and
/// logged on every side; a side with a browser also hands the accepted ones to it.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// True when the address was accepted (and, with a browser, handed to it).
    bool open(const std::string& url);
    /// Every address asked for, accepted or not, in order.
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    /// Hands an accepted address to the browser; false (after a log line) when it failed.
    virtual bool launch(const std::string& url) = 0;

private:
    std::vector<std::string> opened_;
};

/// An address the opener accepts: "http://" or "https://" (any case), a host, and no
/// control characters or blanks.
bool isWebAddress(const std::string& url);

}  // namespace morvel::platform
