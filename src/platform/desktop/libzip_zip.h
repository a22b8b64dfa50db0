#pragma once
#include "platform/zip.h"

namespace morvel::platform {

/// Zip archives through libzip: the same on every device, so both start-up choices use it.
class LibzipZip final : public Zip {
public:
    explicit LibzipZip(UnzipLimits limits = {}) : limits_(limits) {}
    ZipResult pack(const std::vector<ZipEntry>& entries, const std::string& zipPath) override;
    ZipResult unpack(const std::string& zipPath, const std::string& folder) override;

private:
    UnzipLimits limits_;
};

}  // namespace morvel::platform
