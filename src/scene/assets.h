#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/image.h"
#include "render/renderer.h"

namespace morvel::scene {

class Node;

/// A picture a level is about to read, for Assets::prefetch.
struct PictureRequest {
    std::string path;
    /// The longest side it is drawn at, in content units (0: the device's file).
    double drawnUnits = 0;
    /// Only its texture is read (a sprite sheet): without drawing there is nothing to decode.
    bool textureOnly = false;
    /// Decoded for its texels and drawn at `drawnUnits` too: when drawing, its texture is
    /// made as soon as it is decoded, while the other pictures still decode.
    bool drawn = false;
};

/// The application bundle's pictures: picks the variant for the device's scale and texture
/// limit and caches decoded pictures and their textures. Absolute paths (documents-folder
/// pictures) work too; forget() drops a file the game has rewritten.
class Assets {
public:
    /// `renderer` may be null (no-draw mode): texture() then returns null. `maxTextureSize`
    /// is the device's largest texture side (0: no limit); the renderer's own limit counts too.
    Assets(std::string bundleDir, double deviceScale, render::Renderer* renderer, int maxTextureSize = 0);

    const std::string& bundleDir() const { return bundleDir_; }
    double deviceScale() const { return deviceScale_; }
    /// The largest texture side a picture may have here (0: no limit).
    int textureLimit() const { return textureLimit_; }
    /// Bundle folder + relative path; absolute paths pass through.
    std::string fullPath(const std::string& relativeOrAbsolute) const;
    /// The file to read for a picture: "name@4x.png" from scale 3, "name@2x.png" from 1.5,
    /// when that file exists and fits the texture limit; else the next smaller one, at last
    /// the plain file. With `drawnUnits` (the longest side the picture is drawn at, in content
    /// units), the smallest of those files that is about as sharp as the screen can show.
    std::string imagePath(const std::string& relativeOrAbsolute, double drawnUnits = 0) const;
    /// Memory the picture's texture takes (or would take in no-draw mode), from the chosen
    /// file's size and the drawn size's mipmap rule; 0 when it is missing. Sizes are remembered, so this reads a header once.
    size_t textureMemory(const std::string& relativeOrAbsolute, double drawnUnits = 0) const;
    /// The decoded picture (cached), null with a log line when missing or broken.
    std::shared_ptr<const render::Image> loadImage(const std::string& relativeOrAbsolute, double drawnUnits = 0);
    /// Decodes the pictures not yet cached side by side, one thread each, so that a level of
    /// several pictures loads in about the time of its largest; missing or broken ones are
    /// left for loadImage to report.
    void prefetch(const std::vector<std::string>& relativeOrAbsolute, double drawnUnits = 0);
    /// The same for pictures of different drawn sizes; a request whose texture is cached
    /// already is passed over.
    void prefetch(const std::vector<PictureRequest>& requests);
    /// Whether the file this picture reads is there as a picture (its header is read, once).
    bool has(const std::string& relativeOrAbsolute, double drawnUnits = 0) const {
        return fileSize(imagePath(relativeOrAbsolute, drawnUnits)).first > 0;
    }
    /// Texel size of the plain file, whatever variant this screen reads (0 × 0 when missing),
    /// from its header: what to know of a picture's size without decoding it.
    std::pair<int, int> plainSize(const std::string& relativeOrAbsolute) const { return fileSize(fullPath(relativeOrAbsolute)); }
    /// The uploaded picture (cached), null in no-draw mode or when the picture is missing.
    /// It carries mipmaps only when `drawnUnits` is not known or needs them; one file has one
    /// texture, the one with mipmaps once any picture of it needs them.
    render::TexturePtr texture(const std::string& relativeOrAbsolute, double drawnUnits = 0);
    /// Whether texture() has this picture's texture cached already, so that asking for it
    /// decodes nothing.
    bool textureReady(const std::string& relativeOrAbsolute, double drawnUnits = 0) const {
        return hasTexture(imagePath(relativeOrAbsolute, drawnUnits), drawnUnits);
    }
    /// Memory the distinct pictures of a scene tree take as textures (pictures, sprite sheets
    /// and meshes with a source file; texts and canvases not counted): what a no-draw run
    /// would have resident, with the kept textures. A picture node counts the file chosen for
    /// its drawn size, without a mipmap chain when that size does not need one (carriesMipmaps).
    size_t sceneTextureMemory(const Node& root) const;
    /// Keeps the texture of this picture (the file `drawnUnits` chooses) when the cache is
    /// cleared: a sheet that several levels draw from is decoded and uploaded once a run. From
    /// the first call on, sceneTextureMemory counts it, as it stays resident.
    void keepTexture(const std::string& relativeOrAbsolute, double drawnUnits = 0);
    /// Forgets the cached picture and texture of one file.
    void forget(const std::string& relativeOrAbsolute);
    /// Lets go of every decoded picture and of the textures not kept.
    void clearCache();

private:
    std::string bundleDir_;
    /// Texel size of a file (0 × 0 when missing), read once from its header.
    std::pair<int, int> fileSize(const std::string& file) const;
    /// Makes and caches the texture of a decoded file for a picture drawn at `drawnUnits`.
    render::TexturePtr upload(const std::string& file, const render::Image& img, double drawnUnits);
    /// Screen pixels of a picture's longest side drawn at `drawnUnits` (0: not known).
    double drawnPixels(double drawnUnits) const;
    /// Whether this file's texture, drawn at `drawnUnits`, carries a mipmap chain.
    bool mipmapped(const std::string& file, double drawnUnits) const;
    /// Whether the cached texture of this file serves a picture drawn at `drawnUnits`.
    bool hasTexture(const std::string& file, double drawnUnits) const;
    /// An uploaded file and whether it carries a mipmap chain.
    struct CachedTexture {
        render::TexturePtr texture;
        bool mipmapped = false;
    };

    double deviceScale_;
    render::Renderer* renderer_;
    int textureLimit_ = 0;
    mutable std::map<std::string, std::pair<int, int>> fileSizes_;
    std::map<std::string, std::shared_ptr<const render::Image>> images_;
    std::map<std::string, CachedTexture> textures_;
    /// Kept files and whether they carry a mipmap chain.
    std::map<std::string, bool> kept_;
};

}  // namespace morvel::scene
