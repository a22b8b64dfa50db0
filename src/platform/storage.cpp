#include "platform/storage.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/log.h"

namespace fs = std::filesystem;

namespace morvel::platform {

namespace {
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}
void makeDirs(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) log("storage: cannot create", dir, ec.message());
}
}  // namespace

Storage::Storage(const std::string& rootDir) : Storage(rootDir + "/documents", rootDir + "/tmp") {}

Storage::Storage(std::string documents, std::string temp)
    : documentsDir_(std::move(documents)), tempDir_(std::move(temp)) {
    if (!documentsDir_.empty()) makeDirs(documentsDir_);
    if (!tempDir_.empty()) makeDirs(tempDir_);
}

Storage Storage::userDefault() {
    std::string home = envOr("HOME", "/tmp");
    std::string data = envOr("XDG_DATA_HOME", home + "/.local/share");
    std::string cache = envOr("XDG_CACHE_HOME", home + "/.cache");
    return Storage(data + "/morvel", cache + "/morvel");
}

std::optional<std::string> Storage::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return buf.str();
}

bool Storage::writeFileAtomic(const std::string& path, const std::string& bytes, std::string* why) {
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    int error = 0;  // the first step's errno that failed
    auto step = [&](bool ok) {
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
    ok = step(std::fflush(f) == 0) && ok;
    ok = step(::fsync(::fileno(f)) == 0) && ok;
    ok = step(std::fclose(f) == 0) && ok;
    if (!ok || !step(std::rename(temp.c_str(), path.c_str()) == 0)) return failed();
    return true;
}

Storage Storage::inMemory(const std::string& tempDir) {
    Storage s("", tempDir);
    s.memory_ = std::make_shared<std::map<std::string, std::string>>();
    return s;
}

std::optional<nlohmann::json> Storage::readJson(const std::string& name) const {
    std::optional<std::string> bytes;
    if (memory_) {
        auto it = memory_->find(name);
        if (it != memory_->end()) bytes = it->second;
    } else {
        bytes = readFile(documentsPath(name));
    }
    if (!bytes) return std::nullopt;
    auto value = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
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
    bool ok = writeFileAtomic(documentsPath(name), value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), &why);
    if (!ok) log("_saveJson", name, "failed:", why);
    return ok;
}

bool Storage::exists(const std::string& name) const {
    if (memory_) return memory_->count(name) > 0;
    std::error_code ec;
    return fs::exists(documentsPath(name), ec);
}

bool Storage::remove(const std::string& name) const {
    if (memory_) return memory_->erase(name) > 0;
    std::error_code ec;
    return fs::remove(documentsPath(name), ec);
}

std::string Storage::executableDir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0);
    return self.parent_path().string();
}

}  // namespace morvel::platform
