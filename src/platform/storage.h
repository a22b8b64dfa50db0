#pragma once
#include <nlohmann/json.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace morvel::platform {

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

    /// The value in documents/name, or nothing when the file is missing, unreadable or not JSON.
    std::optional<nlohmann::json> readJson(const std::string& name) const;
    /// Writes the value whole; returns false on failure (callers may ignore it: saves are
    /// fire-and-forget).
    bool writeJson(const std::string& name, const nlohmann::json& value) const;
    bool exists(const std::string& name) const;
    bool remove(const std::string& name) const;

    /// The folder the running program lives in (where its bundle folder sits).
    static std::string executableDir(const char* argv0);

    /// Whole-file helpers for any path (pictures, bundles). A failed write leaves the old
    /// file as it was and, when `why` is given, says what went wrong ("No space left on device").
    static bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* why = nullptr);
    static std::optional<std::string> readFile(const std::string& path);

private:
    Storage(std::string documents, std::string temp);
    std::string documentsDir_;
    std::string tempDir_;
    std::shared_ptr<std::map<std::string, std::string>> memory_;
};

}  // namespace morvel::platform
