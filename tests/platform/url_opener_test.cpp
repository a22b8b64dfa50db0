// Which addresses the desktop hands to its browser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "platform/null/null_url_opener.h"

using morvel::platform::isWebAddress;
using morvel::platform::NullUrlOpener;

namespace {

// `url` is a std::string and not a C string so that a case can hold a NUL in its middle.
struct AddressCase {
    std::string url;
    bool accepted;
    const char* why;
};

// Prints the reason instead of the raw struct, which also keeps control characters from the
// address out of the test's parameter text.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.why; }

class WebAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddress, IsAcceptedOnlyWhenItIsAPlainWebAddress) {
    const auto& c = GetParam();
    EXPECT_EQ(isWebAddress(c.url), c.accepted) << c.why << ": " << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddress,
    ::testing::Values(
        AddressCase{"https://morvel.example.org/games", true, "https with a path"},
        AddressCase{"http://morvel.example.org", true, "http without a path"},
        AddressCase{"HTTPS://x.org/p", true, "scheme in capitals"},
        AddressCase{"hTtP://x.org/?q=1#top", true, "mixed case, query and fragment"},
        AddressCase{"https://cook@x.org:8443/pan", true, "user and port around the host"},
        AddressCase{"http://[::1]:8080/", true, "bracketed IPv6 host"},
        AddressCase{"https://example.org/k%C3%A4se", true, "escaped characters"},
        AddressCase{"javascript:alert(1)", false, "script"},
        AddressCase{"file:///etc/passwd", false, "local file"},
        AddressCase{"ftp://x.org/", false, "other scheme"},
        AddressCase{"mailto:hello@morvel.example.org", false, "mail"},
        AddressCase{"http://", false, "no host"},
        AddressCase{"https:///path", false, "empty host before the path"},
        AddressCase{"https://:443/", false, "only a port"},
        AddressCase{"https://cook@/", false, "only a user"},
        AddressCase{"http://[]/", false, "empty brackets"},
        AddressCase{"http:/x.org", false, "one slash"},
        AddressCase{"x.org", false, "no scheme"},
        AddressCase{" https://x.org", false, "leading blank"},
        AddressCase{"https://a b", false, "blank in the host"},
        AddressCase{"https://x.org/a\tb", false, "tab"},
        AddressCase{"https://x.org/\n", false, "newline"},
        AddressCase{std::string("https://x.org/\0p", 16), false, "NUL"},
        AddressCase{"https://x.org/\x7f", false, "DEL"},
        AddressCase{"", false, "empty"},
        AddressCase{"https://x.org/" + std::string(2047 - 14, 'a'), true, "2047 characters"},
        AddressCase{"https://x.org/" + std::string(2048 - 14, 'a'), false, "2048 characters"}));

TEST(UrlOpener, RecordsEveryAddressAndLogsTheRefusals) {
    std::vector<std::string> lines;
    morvel::logging::setQuiet(true);
    // The lines are compared whole below, so a tag left over from an earlier test must not get
    // into them.
    morvel::logging::resetTag();
    morvel::logging::setObserver([&](const std::string& l) { lines.push_back(l); });
    NullUrlOpener opener;
    EXPECT_TRUE(opener.open("https://morvel.example.org/privacy"));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    // The observer holds `lines` by reference and has to go before it does. The checks above are
    // EXPECT and not ASSERT, so a failure there still reaches this line.
    morvel::logging::setObserver(nullptr);

    // A refused address is recorded like an accepted one; only the return value and the log line
    // tell them apart.
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://morvel.example.org/privacy", "file:///etc/passwd"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"_openURL https://morvel.example.org/privacy",
                                               "_openURL refused file:///etc/passwd"}));
}

}  // namespace
