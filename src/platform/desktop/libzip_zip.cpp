/*
 * Packs files into a zip archive and unpacks an archive into a folder, turning failures into a
 * logged message in the returned result. Both directions check before they write: `pack` tests
 * names and files before it opens the archive, and `unpack` builds a plan of all entries before it
 * creates the folder. Unpacked files are then written one by one, so a failure midway leaves the
 * earlier ones on disk.
 */
#include "platform/desktop/libzip_zip.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/log.h"
#include "platform/storage.h"

namespace fs = std::filesystem;

namespace morvel::platform {

namespace {

// The returned file list is empty, even when `unpack` has already written some files.
ZipResult failure(const std::string& what, const std::string& path) {
    log("zip:", what, path);
    return {what + ": " + path, {}};
}

std::string zipError(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

/// Owns an open archive; discards it (writing nothing) unless closed.
struct Archive {
    zip_t* handle = nullptr;
    // Runs after the return value is built, so an early return can still read the handle's error
    // text for its message.
    ~Archive() {
        if (handle) zip_discard(handle);
    }
};

/// What one entry of an archive is, by its stored attributes.
enum class EntryKind { File, Folder, Other };

// `name` must not be empty, because its last character is read. A trailing slash marks a folder.
EntryKind kindOf(zip_t* archive, zip_uint64_t index, const std::string& name) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return EntryKind::Other;
    const bool folderName = name.back() == '/';
    if (system == ZIP_OPSYS_UNIX) {
        // Unix archives keep the file mode in the upper 16 bits. For example, 0xA1FF0000 shifts to
        // 0xA1FF, and the mask leaves 0xA000, a symbolic link, which is refused. A type of 0 means
        // none was stored, so the name alone decides.
        const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
        if (type == S_IFLNK || (type != 0 && type != S_IFREG && type != S_IFDIR)) return EntryKind::Other;
        if (type == S_IFDIR && !folderName) return EntryKind::Other;
    }
    return folderName ? EntryKind::Folder : EntryKind::File;
}

/// The whole of entry `index`, which says it has `size` bytes; nothing when it reads short,
/// long or damaged.
std::optional<std::string> readEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) return std::nullopt;
    std::string bytes(size, '\0');
    zip_int64_t got = size > 0 ? zip_fread(file, bytes.data(), size) : 0;
    char extra = 0;
    // One byte past the stated size must read as the end, 0. A longer entry gives 1, and this read
    // also takes libzip to the end of the data, where a checksum mismatch shows as -1.
    zip_int64_t more = zip_fread(file, &extra, 1);
    zip_fclose(file);
    if (got < 0 || static_cast<zip_uint64_t>(got) != size || more != 0) return std::nullopt;
    return bytes;
}

// `root` must already be canonical, since only `path` is resolved here. Comparing whole path
// components keeps /a/bc from counting as inside /a/b, which a plain text prefix would allow.
bool inside(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return r == root.end();
}

}  // namespace

ZipResult LibzipZip::pack(const std::vector<ZipEntry>& entries, const std::string& zipPath) {
    for (const auto& e : entries) {
        std::error_code ec;
        if (!isSafeEntryName(e.name)) return failure("not a name to pack", e.name);
        if (!fs::is_regular_file(e.file, ec)) return failure("no file to pack", e.file);
    }
    int code = 0;
    Archive archive;
    archive.handle = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive.handle) return failure("cannot create the archive", zipPath);
    for (const auto& e : entries) {
        zip_source_t* source = zip_source_file(archive.handle, e.file.c_str(), 0, -1);
        if (!source) return failure("cannot read " + e.file + " (" + zipError(archive.handle) + ")", zipPath);
        // With the overwrite flag, a name listed twice keeps the later file instead of failing.
        if (zip_file_add(archive.handle, e.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // A successful add hands the source to the archive, so it is freed here only when the
            // add failed.
            zip_source_free(source);
            return failure("cannot add " + e.name + " (" + zipError(archive.handle) + ")", zipPath);
        }
    }
    // libzip writes a temp file beside the archive and renames it: the old archive or the
    // new one, never half of one.
    if (zip_close(archive.handle) != 0) return failure("cannot write the archive (" + zipError(archive.handle) + ")", zipPath);
    // A successful close has already freed the handle, so it is cleared to keep the destructor
    // from discarding it again. After a failed close it stays set and is discarded.
    archive.handle = nullptr;
    return {};
}

ZipResult LibzipZip::unpack(const std::string& zipPath, const std::string& folder) {
    int code = 0;
    Archive archive;
    archive.handle = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive.handle) {
        zip_error_t error;
        // No archive exists to ask for an error, so the text is made from the code `zip_open`
        // stored.
        zip_error_init_with_code(&error, code);
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        return failure("not a readable archive (" + why + ")", zipPath);
    }
    const zip_int64_t count = zip_get_num_entries(archive.handle, 0);
    if (count < 0 || count > limits_.maxEntries)
        return failure("too many entries (" + std::to_string(count) + ")", zipPath);

    // Every entry is checked before anything is written.
    struct Planned {
        zip_uint64_t index;
        std::string name;
        zip_uint64_t size;
        bool folder;
    };
    std::vector<Planned> plan;
    zip_uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); i++) {
        zip_stat_t st;
        if (zip_stat_index(archive.handle, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return failure("damaged entry " + std::to_string(i), zipPath);
        std::string name = st.name;
        if (!isSafeEntryName(name)) return failure("unsafe entry name \"" + name + "\"", zipPath);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return failure("encrypted entry " + name, zipPath);
        EntryKind kind = kindOf(archive.handle, i, name);
        if (kind == EntryKind::Other) return failure("entry that is not a plain file " + name, zipPath);
        // `total` never exceeds the limit, so the subtraction cannot wrap, while adding a huge
        // stated size to `total` could. With a limit of 100 and 70 planned, an entry of 40 is
        // refused because 40 > 30.
        if (st.size > limits_.maxTotalBytes - total)
            return failure("too large unpacked (over " + std::to_string(limits_.maxTotalBytes) + " bytes)", zipPath);
        total += st.size;
        plan.push_back({i, name, st.size, kind == EntryKind::Folder});
    }

    std::error_code ec;
    fs::create_directories(folder, ec);
    // Resolved after the folder is created, to give `inside` the canonical root it needs.
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec || !fs::is_directory(root, ec)) return failure("cannot make the folder", folder);
    ZipResult result;
    for (const auto& p : plan) {
        fs::path dest = root / p.name;
        fs::path dir = p.folder ? dest : dest.parent_path();
        fs::create_directories(dir, ec);
        // A link already in the folder must not carry the files elsewhere.
        if (ec || !inside(root, dir)) return failure("cannot make the folder for " + p.name, folder);
        if (p.folder) continue;
        auto bytes = readEntry(archive.handle, p.index, p.size);
        if (!bytes) return failure("damaged entry " + p.name, zipPath);
        if (!Storage::writeFileAtomic(dest.string(), *bytes))
            return failure("cannot write " + p.name, folder);
        result.files.push_back(dest.string());
    }
    return result;
}

}  // namespace morvel::platform
