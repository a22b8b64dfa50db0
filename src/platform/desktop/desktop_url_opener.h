#pragma once
#include "platform/url_opener.h"

namespace morvel::platform {

/// Links opened in the desktop's browser.
class DesktopUrlOpener final : public UrlOpener {
protected:
    bool launch(const std::string& url) override;
};

}  // namespace morvel::platform
