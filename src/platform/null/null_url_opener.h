#pragma once
#include "platform/url_opener.h"

namespace morvel::platform {

/// Links without a browser (tests, headless runs): the addresses are recorded and logged only.
class NullUrlOpener final : public UrlOpener {
protected:
    bool launch(const std::string&) override { return true; }
};

}  // namespace morvel::platform
