#include "scene/assets.h"

#include <filesystem>

#include "base/log.h"

namespace morvel::scene {

namespace fs = std::filesystem;

Assets::Assets(std::string bundleDir, double deviceScale, render::Renderer* renderer)
    : bundleDir_(std::move(bundleDir)), deviceScale_(deviceScale), renderer_(renderer) {}

std::string Assets::fullPath(const std::string& path) const {
    if (path.empty() || fs::path(path).is_absolute() || bundleDir_.empty()) return path;
    return (fs::path(bundleDir_) / path).string();
}

std::string Assets::imagePath(const std::string& path) const {
    const std::string full = fullPath(path);
    const fs::path p(full);
    auto variant = [&](const char* suffix) {
        return (p.parent_path() / (p.stem().string() + suffix + p.extension().string())).string();
    };
    std::error_code ec;
    if (deviceScale_ >= 3) {
        const std::string v = variant("@4x");
        if (fs::is_regular_file(v, ec)) return v;
    }
    if (deviceScale_ >= 1.5) {
        const std::string v = variant("@2x");
        if (fs::is_regular_file(v, ec)) return v;
    }
    return full;
}

std::shared_ptr<const render::Image> Assets::loadImage(const std::string& path) {
    const std::string file = imagePath(path);
    if (auto it = images_.find(file); it != images_.end()) return it->second;
    auto img = std::make_shared<render::Image>();
    if (!render::loadImage(file, *img)) return nullptr;
    images_[file] = img;
    return img;
}

render::TexturePtr Assets::texture(const std::string& path) {
    if (!renderer_) return nullptr;
    const std::string file = imagePath(path);
    if (auto it = textures_.find(file); it != textures_.end()) return it->second;
    // Decoded pictures are large: keep one only when someone asked for it as a picture.
    render::TexturePtr tex;
    if (auto it = images_.find(file); it != images_.end()) {
        tex = renderer_->createTexture(*it->second);
    } else {
        render::Image img;
        if (!render::loadImage(file, img)) return nullptr;
        tex = renderer_->createTexture(img);
    }
    textures_[file] = tex;
    return tex;
}

void Assets::forget(const std::string& path) {
    const std::string full = fullPath(path), file = imagePath(path);
    images_.erase(full), images_.erase(file);
    textures_.erase(full), textures_.erase(file);
}

void Assets::clearCache() {
    images_.clear();
    textures_.clear();
}

}  // namespace morvel::scene
