#pragma once
#include <nlohmann/json.hpp>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace morvel::platform {

/// This copy of the game's hold on a data folder; let go when destroyed (or when the
/// process dies, however it dies).
class DataFolderLock {
public:
    /// Holds the locked file `fd` (-1: a folder with nothing to hold) until destroyed.
    explicit DataFolderLock(int fd) : fd_(fd) {}
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int fd_;
};

/// The largest saved file `readJson` reads unless told otherwise.
constexpr size_t kDefaultSavedFileBytes = 64 * 1024;

/// The app's documents and temporary folders. Saved values are whole JSON files, written
/// atomically (a temp file beside the target, then rename), so a crash mid-write leaves the
/// old value or the new one, never a torn file.
class Storage {
public:
    /// Uses DIR/documents and DIR/tmp below `rootDir`; creates them.
    explicit Storage(const std::string& rootDir);
    /// The default root: $XDG_DATA_HOME/morvel (documents) and $XDG_CACHE_HOME/morvel (temp).
    static Storage userDefault();
    /// Saved values kept in memory only (the level solver's thousands of short games); the
    /// temporary folder is still a real one for pictures.
    static Storage inMemory(const std::string& tempDir);
    bool isInMemory() const { return memory_ != nullptr; }

    const std::string& documentsDir() const { return documentsDir_; }
    const std::string& tempDir() const { return tempDir_; }
    std::string documentsPath(const std::string& name) const { return documentsDir_ + "/" + name; }
    std::string tempPath(const std::string& name) const { return tempDir_ + "/" + name; }

    /// The value in documents/name, or nothing when the file is missing, unreadable, not JSON,
    /// not a regular file (a FIFO, a device) or larger than maxBytes.
    std::optional<nlohmann::json> readJson(const std::string& name, size_t maxBytes = kDefaultSavedFileBytes) const;
    /// Writes the value whole; returns false on failure (callers may ignore it: saves are
    /// fire-and-forget).
    ///
    /// For tests that kill the game mid-progress: with MORVEL_KILL_AFTER_SAVE=N in the
    /// environment the process sends itself SIGKILL right after its Nth saved file is in place.
    bool writeJson(const std::string& name, const nlohmann::json& value) const;
    bool exists(const std::string& name) const;
    bool remove(const std::string& name) const;

    /// Takes the data folder for this copy of the game (an flock on its lock file); nothing
    /// when another copy holds it. Memory-only storage is never shared and always granted.
    std::unique_ptr<DataFolderLock> lockDataFolder() const;
    /// The file the lock is taken on.
    const std::string& lockPath() const { return lockPath_; }
    /// Removes the temp files of saves that a kill cut short ("NAME.tmpPID" in documents);
    /// only while holding the lock, when no other copy can be mid-save. Returns the count.
    int clearStaleTempFiles() const;

    /// The folder the running program lives in (where its bundle folder sits).
    static std::string executableDir(const char* argv0);

    /// Whole-file helpers for any path (pictures, bundles). The write syncs the file and then
    /// its folder, so the rename itself survives a power cut; a failed write leaves the old
    /// file as it was and, when `why` is given, says what went wrong ("No space left on device").
    static bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* why = nullptr);
    static std::optional<std::string> readFile(const std::string& path);
    /// Called after every file `writeFileAtomic` wrote (the browser then copies the saved
    /// files' folder to its lasting store); none by default.
    static void setAfterWrite(std::function<void()> hook);

private:
    Storage(std::string documents, std::string temp, std::string lockPath);
    std::string documentsDir_;
    std::string lockPath_;
    std::string tempDir_;
    std::shared_ptr<std::map<std::string, std::string>> memory_;
};

}  // namespace morvel::platform
