#include "scene/assets.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/log.h"
#include "scene/group.h"
#include "scene/image_node.h"
#include "scene/mesh_node.h"
#include "scene/sprite_node.h"

namespace morvel::scene {

namespace fs = std::filesystem;

namespace {
/// "dir/name@2x.png" for "dir/name.png" and "@2x".
std::string variantPath(const std::string& full, const char* suffix) {
    const fs::path p(full);
    return (p.parent_path() / (p.stem().string() + suffix + p.extension().string())).string();
}

#ifndef __EMSCRIPTEN__
/// Threads that decode a level's pictures side by side. They wait between loads rather than
/// start anew at each: a fresh thread starts on its parent's core and, on a busy machine,
/// often runs only once the parent waits for it, which made the decodes one after another.
class DecodePool {
public:
    static DecodePool& shared() {
        static DecodePool pool(3);
        return pool;
    }
    /// Runs every task and returns when all are done. `finished(i)` runs on this thread for
    /// each task as it ends, while the others go on; between those this thread takes its share
    /// of the tasks.
    void runAll(std::vector<std::function<void()>> tasks, const std::function<void(size_t)>& finished) {
        std::unique_lock lock(mutex_);
        size_t remaining = tasks.size();
        std::vector<size_t> ended;  // ended and not yet handed to `finished`
        for (size_t i = 0; i < tasks.size(); ++i)
            queue_.push_back([&, i, task = std::move(tasks[i])] {
                task();
                std::lock_guard done(mutex_);
                ended.push_back(i);
                finished_.notify_all();
            });
        wake_.notify_all();
        // The tasks hold the caller's locals: a `finished` that throws waits for every task
        // before the exception leaves.
        std::exception_ptr failure;
        while (remaining > 0) {
            if (!ended.empty()) {
                const size_t i = ended.front();
                ended.erase(ended.begin());
                --remaining;
                if (failure) continue;
                lock.unlock();
                try {
                    finished(i);
                } catch (...) {
                    failure = std::current_exception();
                }
                lock.lock();
            } else if (!queue_.empty()) {
                runOne(lock);
            } else {
                finished_.wait(lock, [&] { return !ended.empty(); });
            }
        }
        if (failure) std::rethrow_exception(failure);
    }

private:
    explicit DecodePool(int threads) {
        for (int i = 0; i < threads; ++i)
            workers_.emplace_back([this](std::stop_token stop) {
                std::unique_lock lock(mutex_);
                while (!stop.stop_requested()) {
                    wake_.wait(lock, stop, [&] { return !queue_.empty(); });
                    if (!queue_.empty()) runOne(lock);
                }
            });
    }
    /// Takes the next task and runs it unlocked.
    void runOne(std::unique_lock<std::mutex>& lock) {
        auto task = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable_any finished_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::jthread> workers_;  // last: they stop and join before the rest goes
};
#endif

/// A file with this share of the screen pixels a picture covers looks as sharp as a larger
/// one: the next variant up would cost four times the memory for no visible gain.
constexpr double kSharpEnough = 0.9;

/// Blocks from this size up (a decoded picture of 512² texels and more) get a mapping of
/// their own, which goes back to the system when the block is freed.
constexpr int kOwnMappingFrom = 1 << 20;

/// Setting the mapping threshold also fixes the trim threshold at its default of 128 KB:
/// each arena then hands the top of its heap back after every picture, and the next decode
/// on that thread faults it in again page by page (half its time). A few megabytes a thread
/// stay resident instead.
constexpr int kKeptFreeTop = 4 << 20;

/// Decoded pictures come and go with every level, and the cache lets them go every second.
/// glibc's allocator would raise its mapping threshold to each large block freed, so the next
/// pictures are carved from its arenas (one per decoding thread too), where the freed space
/// stays resident: the soak's resident size rose by a third while the memory in use stayed
/// flat. A fixed threshold keeps the resident size with the memory in use.
void giveFreedPicturesBack() {
#if defined(__GLIBC__)
    static const bool once =
        mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom) == 1 && mallopt(M_TRIM_THRESHOLD, kKeptFreeTop) == 1;
    (void)once;
#endif
}
}  // namespace

Assets::Assets(std::string bundleDir, double deviceScale, render::Renderer* renderer, int maxTextureSize)
    : bundleDir_(std::move(bundleDir)), deviceScale_(deviceScale), renderer_(renderer), textureLimit_(maxTextureSize) {
    giveFreedPicturesBack();
    if (renderer_ && renderer_->maxTextureSize() > 0)
        textureLimit_ = textureLimit_ > 0 ? std::min(textureLimit_, renderer_->maxTextureSize()) : renderer_->maxTextureSize();
}

std::string Assets::fullPath(const std::string& path) const {
    if (path.empty() || fs::path(path).is_absolute() || bundleDir_.empty()) return path;
    return (fs::path(bundleDir_) / path).string();
}

std::string Assets::imagePath(const std::string& path, double drawnUnits) const {
    const std::string full = fullPath(path);
    // The files this screen may use, largest first: a variant the device cannot take as one
    // texture is passed over for the next smaller.
    auto fits = [&](const std::string& file) {
        const auto [w, h] = fileSize(file);
        return w > 0 && (textureLimit_ <= 0 || std::max(w, h) <= textureLimit_);
    };
    std::vector<std::string> usable;
    if (deviceScale_ >= 3)
        if (std::string v = variantPath(full, "@4x"); fits(v)) usable.push_back(v);
    if (deviceScale_ >= 1.5)
        if (std::string v = variantPath(full, "@2x"); fits(v)) usable.push_back(v);
    if (drawnUnits <= 0 || usable.empty()) return usable.empty() ? full : usable.front();
    // A picture drawn smaller than its own size (a level's object, the victory picture) takes
    // the smallest file that still has about a texel for each pixel it covers.
    const double pixels = drawnPixels(drawnUnits);
    usable.push_back(full);
    for (auto it = usable.rbegin(); it != usable.rend(); ++it) {
        const auto [w, h] = fileSize(*it);
        if (w > 0 && std::max(w, h) >= kSharpEnough * pixels) return *it;
    }
    return usable.front();
}

std::pair<int, int> Assets::fileSize(const std::string& file) const {
    if (auto it = fileSizes_.find(file); it != fileSizes_.end()) return it->second;
    std::pair<int, int> size{0, 0};
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) render::imageFileSize(file, size.first, size.second);
    fileSizes_[file] = size;
    return size;
}

double Assets::drawnPixels(double drawnUnits) const { return drawnUnits > 0 ? drawnUnits * std::max(deviceScale_, 1.0) : 0; }

size_t Assets::textureMemory(const std::string& path, double drawnUnits) const {
    const auto [w, h] = fileSize(imagePath(path, drawnUnits));
    return w > 0 ? render::pictureTextureMemory(w, h, drawnPixels(drawnUnits)) : 0;
}

bool Assets::mipmapped(const std::string& file, double drawnUnits) const {
    const auto [w, h] = fileSize(file);
    return render::carriesMipmaps(w, h, drawnPixels(drawnUnits));
}

std::shared_ptr<const render::Image> Assets::loadImage(const std::string& path, double drawnUnits) {
    const std::string file = imagePath(path, drawnUnits);
    if (auto it = images_.find(file); it != images_.end()) return it->second;
    auto img = std::make_shared<render::Image>();
    if (!render::loadImage(file, *img)) return nullptr;
    images_[file] = img;
    return img;
}

void Assets::prefetch(const std::vector<std::string>& paths, double drawnUnits) {
    std::vector<PictureRequest> requests;
    for (const auto& path : paths) requests.push_back({path, drawnUnits, false});
    prefetch(requests);
}

void Assets::prefetch(const std::vector<PictureRequest>& requests) {
    // One decode a file, however many requests name it.
    struct File {
        std::string path;
        bool keepImage = false;
        std::vector<double> textureSizes;  // drawn sizes whose texture is wanted
    };
    std::vector<File> files;
    for (const auto& request : requests) {
        if (request.textureOnly && !renderer_) continue;
        std::string file = imagePath(request.path, request.drawnUnits);
        if (images_.count(file) || fileSize(file).first <= 0) continue;
        const bool wantsTexture = renderer_ && (request.textureOnly || request.drawn) &&
                                  !hasTexture(file, request.drawnUnits);
        if (request.textureOnly && !wantsTexture) continue;
        auto it = std::find_if(files.begin(), files.end(), [&](const File& f) { return f.path == file; });
        if (it == files.end()) it = files.insert(files.end(), File{std::move(file), false, {}});
        it->keepImage = it->keepImage || !request.textureOnly;
        if (wantsTexture) it->textureSizes.push_back(request.drawnUnits);
    }
#ifdef __EMSCRIPTEN__
    return;  // the browser's build has no threads: each picture decodes when it is drawn
#else
    if (files.size() < 2) return;  // one picture decodes as fast on this thread
    std::vector<render::Image> decoded(files.size());
    std::vector<char> ok(files.size(), 0);
    std::vector<std::function<void()>> tasks;
    for (size_t i = 0; i < files.size(); ++i)
        tasks.push_back([&, i] { ok[i] = render::decodeImageQuietly(files[i].path, decoded[i]); });
    // Each picture drawn goes to the GPU as soon as it is decoded, while the others still
    // decode; a picture only drawn is let go once uploaded.
    DecodePool::shared().runAll(std::move(tasks), [&](size_t i) {
        if (!ok[i]) return;
        const File& f = files[i];
        for (double drawnUnits : f.textureSizes)
            if (!hasTexture(f.path, drawnUnits)) upload(f.path, decoded[i], drawnUnits);
        if (f.keepImage) images_[f.path] = std::make_shared<render::Image>(std::move(decoded[i]));
        else decoded[i] = render::Image();
    });
#endif
}

render::TexturePtr Assets::upload(const std::string& file, const render::Image& img, double drawnUnits) {
    const bool mip = mipmapped(file, drawnUnits);
    render::TexturePtr tex = renderer_->createTexture(img, mip ? 0 : drawnPixels(drawnUnits));
    textures_[file] = {tex, mip};
    return tex;
}

render::TexturePtr Assets::texture(const std::string& path, double drawnUnits) {
    if (!renderer_) return nullptr;
    const std::string file = imagePath(path, drawnUnits);
    // One texture a file: a request drawn smaller than the cached one was made for replaces
    // it by one with a mipmap chain, which serves both.
    if (hasTexture(file, drawnUnits)) return textures_[file].texture;
    // Decoded pictures are large: keep one only when someone asked for it as a picture.
    if (auto it = images_.find(file); it != images_.end()) return upload(file, *it->second, drawnUnits);
    render::Image img;
    if (!render::loadImage(file, img)) return nullptr;
    return upload(file, img, drawnUnits);
}

bool Assets::hasTexture(const std::string& file, double drawnUnits) const {
    auto it = textures_.find(file);
    return it != textures_.end() && (it->second.mipmapped || !mipmapped(file, drawnUnits));
}

size_t Assets::sceneTextureMemory(const Node& root) const {
    // Each file once, with a mipmap chain when any of its users needs one (as texture() does).
    std::map<std::string, bool> files = kept_;
    auto count = [&](const std::string& path, double drawnUnits) {
        const std::string file = imagePath(path, drawnUnits);
        files[file] = files[file] || mipmapped(file, drawnUnits);
    };
    auto visit = [&](const Node& n, auto& self) -> void {
        if (auto* img = dynamic_cast<const ImageNode*>(&n); img && !img->path.empty())
            count(img->path, std::max(img->width(), img->height()));
        if (auto* sprite = dynamic_cast<const SpriteNode*>(&n); sprite && sprite->sheet && !sprite->sheet->path.empty())
            count(sprite->sheet->path, sprite->sheet->drawnUnits);
        if (auto* mesh = dynamic_cast<const MeshNode*>(&n); mesh && !mesh->path.empty()) count(mesh->path, 0);
        if (auto* group = dynamic_cast<const Group*>(&n))
            for (const auto& child : group->children()) self(*child, self);
    };
    visit(root, visit);
    size_t bytes = 0;
    for (const auto& [file, mip] : files) {
        const auto [w, h] = fileSize(file);
        if (w > 0) bytes += render::textureMemory(w, h, mip);
    }
    return bytes;
}

void Assets::forget(const std::string& path) {
    const std::string full = fullPath(path);
    fileSizes_.erase(full);
    for (const char* suffix : {"@2x", "@4x"}) fileSizes_.erase(variantPath(full, suffix));
    const std::string file = imagePath(path);
    images_.erase(full), images_.erase(file);
    textures_.erase(full), textures_.erase(file);
}

void Assets::keepTexture(const std::string& path, double drawnUnits) {
    const std::string file = imagePath(path, drawnUnits);
    kept_[file] = kept_[file] || mipmapped(file, drawnUnits);
}

void Assets::clearCache() {
    images_.clear();
    std::erase_if(textures_, [&](const auto& entry) { return !kept_.count(entry.first); });
}

}  // namespace morvel::scene
