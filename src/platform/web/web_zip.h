#pragma once
#include "platform/zip.h"

namespace morvel::platform {

/// The browser's build packs no archives (libzip is the desktop's): every call fails with
/// a message that says so, and nothing is written.
class WebZip final : public Zip {
public:
    ZipResult pack(const std::vector<ZipEntry>&, const std::string& zipPath) override {
        return {"zip archives are not made in the browser: " + zipPath, {}};
    }
    ZipResult unpack(const std::string& zipPath, const std::string&) override {
        return {"zip archives are not opened in the browser: " + zipPath, {}};
    }
};

}  // namespace morvel::platform
