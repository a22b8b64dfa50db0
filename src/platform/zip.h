#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace morvel::platform {

/// One file to pack: where it is and the name it gets inside the archive ("levels/a.json").
struct ZipEntry {
    std::string file;
    std::string name;
};

/// The outcome of packing or unpacking.
struct ZipResult {
    std::string error;               ///< empty on success
    std::vector<std::string> files;  ///< unpack: the files written, in archive order
    bool ok() const { return error.empty(); }
};

/// What an archive may hold for `unpack` to open it.
struct UnzipLimits {
    int maxEntries = 64;
    std::uint64_t maxTotalBytes = 50ull * 1024 * 1024;  ///< uncompressed, all entries together
};

/// Zip archives (level packs shared between players). Archives come from strangers, so
/// `unpack` checks every entry before it writes anything: names must be relative paths
/// inside the folder (no "..", no leading "/", no backslashes, no drive letters, no control
/// characters), and only plain files and folders are taken (no links); each file is written
/// whole (temp file, then rename).
class Zip {
public:
    virtual ~Zip() = default;
    /// Packs `entries` into a new archive at `zipPath` (an old one there is replaced).
    virtual ZipResult pack(const std::vector<ZipEntry>& entries, const std::string& zipPath) = 0;
    /// Unpacks the archive at `zipPath` into `folder` (created when missing).
    virtual ZipResult unpack(const std::string& zipPath, const std::string& folder) = 0;
};

/// A name an archive may use for an entry under the rules above (a trailing "/" marks a folder).
bool isSafeEntryName(const std::string& name);

}  // namespace morvel::platform
