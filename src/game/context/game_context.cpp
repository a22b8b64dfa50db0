/*
 * Sets up the state the game's modules share and offers helpers that turn bundle paths into scene
 * nodes. The constructor resolves its members in dependency order: the device gives the virtual
 * screen, the data root gives the storage, the storage helps to set up the services, and the
 * screen's scale goes into the assets. Its body then builds the scene tree, inserting the groups
 * from back to front. Pictures and sheets draw their textures from the shared assets, while texts
 * share one font cache.
 */
#include "game/context/game_context.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/null/null_device_volume.h"

namespace morvel::game {

namespace {
platform::Services makeServices(const DeviceServices& choice, const platform::Storage& storage) {
    // The null side returns before the desktop options are filled in, so of the other choices only
    // desktopVolume has an effect here.
    if (!choice.desktop) {
        platform::Services s = platform::makeNullServices();
        if (choice.desktopVolume) {
            // The cast is unchecked: it relies on makeNullServices putting a NullDeviceVolume into
            // s.volume.
            auto& volume = static_cast<platform::NullDeviceVolume&>(*s.volume);
            volume.setReadable(true);
            volume.setVolume(1);
        }
        return s;
    }
    platform::DesktopServiceOptions o;
    o.audioDevice = choice.audioDevice;
    o.controllers = choice.controllers;
    o.browser = choice.browser;
    o.fixedClock = choice.fixedClock;
    // The desktop's cloud copy and notification plan sit beside the documents folder.
    if (!storage.isInMemory()) o.dataDir = std::filesystem::path(storage.documentsDir()).parent_path().string();
    o.cloudDir = choice.cloudDir;
    o.launcherDir = choice.launcherDir;
    o.executable = choice.executable;
    o.windowIcon = choice.windowIcon;
    return platform::makeDesktopServices(o);
}

platform::Storage makeStorage(const std::string& dataRoot) {
    if (dataRoot.empty()) return platform::Storage::userDefault();
    // Compared before the string is used as a path, or ":memory:" would be taken for a folder
    // name.
    if (dataRoot == kInMemoryData) return platform::Storage::inMemory(std::filesystem::temp_directory_path().string());
    return platform::Storage(dataRoot);
}
}  // namespace

// Members initialise in the order the header declares them, whatever the order of this list. Keep
// storage declared before services, and device and screen before assets, since the later ones read
// the earlier. The screen is chosen from the member device because device_ has been moved from by
// then.
GameContext::GameContext(platform::DeviceProfile device_, const std::string& bundleDir_, const std::string& dataRoot,
                         render::Renderer* renderer_, DeviceServices services_)
    : device(std::move(device_)),
      screen(platform::chooseVirtualScreen(device)),
      bundleDir(bundleDir_),
      dataDir(bundleDir_ + "/data"),
      storage(makeStorage(dataRoot)),
      services(makeServices(services_, storage)),
      renderer(renderer_),
      fonts(std::make_shared<render::FontCache>()),
      assets(bundleDir_, screen.deviceScale(), renderer_, device.maxTextureSize) {
    root = std::make_shared<scene::Group>();
    gameGroup = std::make_shared<scene::Group>();
    titleGroup = std::make_shared<scene::Group>();
    uiGroup = std::make_shared<scene::Group>();
    alertGroup = std::make_shared<scene::Group>();
    gameGroup->name = "gameGroup";
    titleGroup->name = "titleGroup";
    uiGroup->name = "uiGroup";
    alertGroup->name = "alertGroup";
    background = std::make_shared<scene::RectNode>(screen.contentWidth, screen.contentHeight, backgroundColor);
    background->x = screen.contentWidth / 2;
    background->y = screen.contentHeight / 2;
    background->name = "background";
    // Replaces the null stage of the header's initialiser, so gameGroup must exist by now.
    stage = Stage(gameGroup);
    root->insert(background);
    root->insert(gameGroup);
    root->insert(titleGroup);
    root->insert(uiGroup);
    root->insert(alertGroup);
    // Texts are sharp at the screen's own resolution.
    fonts->setRasterScale(screen.deviceScale());
}

std::shared_ptr<scene::ImageNode> GameContext::picture(const std::string& path, double w, double h) {
    return std::make_shared<scene::ImageNode>(assets.texture(path, std::max(w, h)), w, h, path);
}

scene::ImageSheetPtr GameContext::sheet(const std::string& path, int sheetW, int sheetH, int frameW, int frameH,
                                        int count, double drawnUnits) {
    auto tex = assets.texture(path, drawnUnits);
    // The ratio of the loaded file to the plain layout: a sheet given as 400 wide whose texture is
    // 800 wide has f = 2, so a 100-texel frame is cut at 200. Without a texture the plain sizes
    // stand.
    double f = tex ? static_cast<double>(tex->width()) / sheetW : 1.0;
    auto grid = scene::ImageSheet::grid(tex, static_cast<int>(std::lround(sheetW * f)),
                                        static_cast<int>(std::lround(sheetH * f)),
                                        static_cast<int>(std::lround(frameW * f)),
                                        static_cast<int>(std::lround(frameH * f)), count);
    grid.path = path;
    grid.drawnUnits = drawnUnits;
    return std::make_shared<const scene::ImageSheet>(std::move(grid));
}

render::FontFace GameContext::fontFace(const std::string& bundleFont) const {
    FontFace split = splitFontFace(bundleFont);
    render::FontFace face;
    face.faceIndex = split.face;
    // A leading slash marks an absolute file, used as it is; other names are taken relative to the
    // bundle.
    face.path = (!split.file.empty() && split.file[0] == '/') ? split.file : bundleDir + "/" + split.file;
    return face;
}

scene::TextNodePtr GameContext::text(const std::string& content, const std::string& bundleFont, double pointSize,
                                     double boxWidth, render::TextAlign align) const {
    auto node = std::make_shared<scene::TextNode>(fonts, content, fontFace(bundleFont), pointSize, boxWidth, align);
    // Made at 40 points, a text is drawn at 20; a caller that sets its own scale replaces this
    // half.
    node->xScale = node->yScale = 0.5;
    return node;
}

const LevelRecord* GameContext::currentRecord() const {
    // Needs both the flag and the data, so a flag without a record falls back to the catalogue.
    // The pointer refers into the optional itself and goes stale when that is reset.
    if (play.isPlayingUserLevel && play.actualUserLevelData) return &*play.actualUserLevelData;
    return catalogue.record(catalogue.levelIdAt(play.currentLevelIndex));
}

}  // namespace morvel::game

namespace morvel::game {
bool GameContext::hasVibrator() const { return device.hasVibrator || services.haptics->hasRumble(); }
}  // namespace morvel::game
