/*
 * Saves and loads the game's JSON values, either as files in a documents folder or in a map in
 * memory, and guards the folder against a second process. A save goes through `writeFileAtomic`,
 * which fills a temp file, syncs it and renames it over the old one, so a reader finds the old
 * content or the new but not a mixture. A load accepts only a regular file of bounded size and
 * gives nothing for a missing or damaged value, leaving the default to the caller.
 */
#include "platform/storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>

#include "base/log.h"

namespace fs = std::filesystem;

namespace morvel::platform {

namespace {
std::function<void()>& afterWrite() {
    // Created on first use and shared by the whole process, so one hook serves every `Storage`.
    static std::function<void()> hook;
    return hook;
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}
void makeDirs(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) log("storage: cannot create", dir, ec.message());
}

enum class FileRead { Read, Missing, NotRegular, TooLarge, Failed };

/// Reads a regular file of at most maxBytes. Opened without blocking so that a FIFO put in
/// a file's place cannot hold start-up; devices (a link to /dev/zero) are refused unread.
FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    auto done = [fd](FileRead r) {
        ::close(fd);
        return r;
    };
    struct stat st {};
    // Checks the open descriptor, not the path, so the file examined is the one read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return done(FileRead::Failed);
    if (!S_ISREG(st.st_mode)) return done(FileRead::NotRegular);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return done(FileRead::TooLarge);
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done(FileRead::Failed);
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<size_t>(n) > maxBytes) return done(FileRead::TooLarge);
        out.append(buf, static_cast<size_t>(n));
    }
    return done(FileRead::Read);
}

/// A rename is only durable once the folder holding it is synced.
void syncFolderOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already taken effect by now, so a failure here is only logged and the save
    // still counts as done.
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) log("storage: cannot sync the folder", dir, std::strerror(errno));
}

/// The kill switch for tests of interrupted saves (see `Storage::writeJson`).
void killAfterSaveWhenAsked() {
    static const long limit = [] {
        const char* v = std::getenv("MORVEL_KILL_AFTER_SAVE");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    static long saves = 0;
    // With a limit of 3, the process dies right after its third successful `writeJson` to a file.
    // SIGKILL cannot be caught, so no destructor or flush runs.
    if (limit > 0 && ++saves == limit) ::raise(SIGKILL);
}

/// "count.json.tmp4711": a save's temp file, named by the process that wrote it.
bool isSaveTempName(const std::string& name) {
    size_t at = name.rfind(".tmp");
    // "a.tmp" has no digits after the marker and is refused, as is "a.tmp12x" below; "a.tmp12"
    // passes.
    if (at == std::string::npos || at + 4 == name.size()) return false;
    for (size_t i = at + 4; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

}  // namespace

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor releases the lock; -1 means that there is no lock file to close.
    if (fd_ >= 0) ::close(fd_);
}

Storage::Storage(const std::string& rootDir)
    : Storage(rootDir + "/documents", rootDir + "/tmp", rootDir + "/morvel.lock") {}

Storage::Storage(std::string documents, std::string temp, std::string lockPath)
    : documentsDir_(std::move(documents)), lockPath_(std::move(lockPath)), tempDir_(std::move(temp)) {
    if (!documentsDir_.empty()) makeDirs(documentsDir_);
    if (!tempDir_.empty()) makeDirs(tempDir_);
}

Storage Storage::userDefault() {
    // An empty variable counts as unset. With only HOME=/home/u set, documents go to
    // /home/u/.local/share/morvel and temp files to /home/u/.cache/morvel.
    std::string home = envOr("HOME", "/tmp");
    std::string data = envOr("XDG_DATA_HOME", home + "/.local/share");
    std::string cache = envOr("XDG_CACHE_HOME", home + "/.cache");
    return Storage(data + "/morvel", cache + "/morvel", data + "/morvel/morvel.lock");
}

std::optional<std::string> Storage::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file is no error: it gives an empty string, while a file that cannot be opened
    // gives nothing.
    if (in.bad()) return std::nullopt;
    return buf.str();
}

bool Storage::writeFileAtomic(const std::string& path, const std::string& bytes, std::string* why) {
    // Next to the target, because a rename replaces a file in one step only within one file
    // system.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    int error = 0;  // the first step's errno that failed
    auto step = [&](bool ok) {
        // Later steps may fail as a result of the first, so the first errno is kept; EIO fills in
        // when errno is 0.
        if (!ok && error == 0) error = errno ? errno : EIO;
        return ok;
    };
    bool created = false;  // only a temp file of this write's own is removed on failure
    auto failed = [&] {
        if (created) std::remove(temp.c_str());
        if (why) *why = std::strerror(error);
        return false;
    };
    errno = 0;
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!step(f != nullptr)) return failed();
    created = true;
    bool ok = step(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    // `step` stands before `&& ok` so that each call runs even after a failure and the file is
    // closed in any case.
    ok = step(std::fflush(f) == 0) && ok;
    // Synced before the rename, or a power cut could leave the new name on data that never reached
    // the disk.
    ok = step(::fsync(::fileno(f)) == 0) && ok;
    ok = step(std::fclose(f) == 0) && ok;
    // Until this rename the old file is untouched, so an earlier failure leaves it whole.
    if (!ok || !step(std::rename(temp.c_str(), path.c_str()) == 0)) return failed();
    syncFolderOf(path);
    if (afterWrite()) afterWrite()();
    return true;
}

void Storage::setAfterWrite(std::function<void()> hook) { afterWrite() = std::move(hook); }

Storage Storage::inMemory(const std::string& tempDir) {
    Storage s("", tempDir, "");
    s.memory_ = std::make_shared<std::map<std::string, std::string>>();
    return s;
}

std::optional<nlohmann::json> Storage::readJson(const std::string& name, size_t maxBytes) const {
    std::string bytes;
    if (memory_) {
        auto it = memory_->find(name);
        if (it == memory_->end()) return std::nullopt;
        bytes = it->second;
    } else {
        switch (readRegularFile(documentsPath(name), maxBytes, bytes)) {
            case FileRead::Read: break;
            case FileRead::Missing: return std::nullopt;
            case FileRead::NotRegular:
                log("_loadJson", name, "is not a regular file, using the default");
                return std::nullopt;
            case FileRead::TooLarge:
                log("_loadJson", name, "is larger than", maxBytes, "bytes, damaged: using the default");
                return std::nullopt;
            case FileRead::Failed:
                log("_loadJson", name, "cannot be read:", std::strerror(errno), "- using the default");
                return std::nullopt;
        }
    }
    auto value = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        log("_loadJson", name, "unreadable, using the default");
        return std::nullopt;
    }
    return value;
}

bool Storage::writeJson(const std::string& name, const nlohmann::json& value) const {
    log("_saveJson", name);
    if (memory_) {
        (*memory_)[name] = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return true;
    }
    std::string why;
    // Writes compact JSON. `replace` puts U+FFFD in place of invalid UTF-8, where the default
    // handler would throw and lose the save.
    bool ok = writeFileAtomic(documentsPath(name), value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), &why);
    if (!ok) log("_saveJson", name, "failed:", why);
    if (ok) killAfterSaveWhenAsked();
    return ok;
}

// Null means that the lock is held elsewhere. In memory mode, or when locking itself fails, the
// caller gets an object that holds no lock, so a non-null result does not prove that the folder is
// locked.
std::unique_ptr<DataFolderLock> Storage::lockDataFolder() const {
    if (memory_) return std::make_unique<DataFolderLock>(-1);
    int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder we cannot lock is one we cannot save in either; the saves will say so.
        log("storage: cannot open the lock file", lockPath_, std::strerror(errno), "- going on without it");
        return std::make_unique<DataFolderLock>(-1);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        if (err == EWOULDBLOCK) {
            ::close(fd);
            return nullptr;
        }
        log("storage: cannot lock", lockPath_, std::strerror(err), "- going on without it");
    }
    return std::make_unique<DataFolderLock>(fd);
}

// Takes away every matching name, whichever process wrote it, so run it only while holding the
// folder lock; otherwise it could delete a temp file that another process is still writing.
int Storage::clearStaleTempFiles() const {
    if (memory_) return 0;
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(documentsDir_, ec)) {
        std::string name = entry.path().filename().string();
        if (!isSaveTempName(name)) continue;
        std::error_code rm;
        if (fs::remove(entry.path(), rm)) ++removed;
    }
    if (removed > 0) log("storage: removed", removed, "temp files of saves cut short");
    return removed;
}

bool Storage::exists(const std::string& name) const {
    if (memory_) return memory_->count(name) > 0;
    std::error_code ec;
    return fs::exists(documentsPath(name), ec);
}

bool Storage::remove(const std::string& name) const {
    if (memory_) return memory_->erase(name) > 0;
    std::error_code ec;
    // False when there was nothing to remove as well as when removing failed.
    return fs::remove(documentsPath(name), ec);
}

std::string Storage::executableDir(const char* argv0) {
    std::error_code ec;
    // On Linux this link names the running program wherever it was started from. The fallback
    // resolves `argv0` against the current folder, so it depends on that folder not having changed
    // since the start.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0);
    return self.parent_path().string();
}

}  // namespace morvel::platform
