#pragma once
#include <map>
#include <memory>
#include <string>

#include "render/image.h"
#include "render/renderer.h"

namespace morvel::scene {

/// The application bundle's pictures: picks the variant for the device's scale and caches
/// decoded pictures and their textures. Absolute paths (documents-folder pictures) work
/// too; forget() drops a file the game has rewritten.
class Assets {
public:
    /// `renderer` may be null (no-draw mode): texture() then returns null.
    Assets(std::string bundleDir, double deviceScale, render::Renderer* renderer);

    const std::string& bundleDir() const { return bundleDir_; }
    double deviceScale() const { return deviceScale_; }
    /// Bundle folder + relative path; absolute paths pass through.
    std::string fullPath(const std::string& relativeOrAbsolute) const;
    /// The file to read for a picture: "name@4x.png" from scale 3, "name@2x.png" from 1.5,
    /// when that file exists; else the plain file.
    std::string imagePath(const std::string& relativeOrAbsolute) const;
    /// The decoded picture (cached), null with a log line when missing or broken.
    std::shared_ptr<const render::Image> loadImage(const std::string& relativeOrAbsolute);
    /// The uploaded picture (cached), null in no-draw mode or when the picture is missing.
    render::TexturePtr texture(const std::string& relativeOrAbsolute);
    /// Forgets the cached picture and texture of one file.
    void forget(const std::string& relativeOrAbsolute);
    void clearCache();

private:
    std::string bundleDir_;
    double deviceScale_;
    render::Renderer* renderer_;
    std::map<std::string, std::shared_ptr<const render::Image>> images_;
    std::map<std::string, render::TexturePtr> textures_;
};

}  // namespace morvel::scene
