/*
 * Shows the picture files of a folder as a column of tappable rows and hands the chosen path to a
 * callback. open() reads the folder once and builds the nodes; touch() feeds the finger to
 * scroll_, and frame() turns that offset into the list's position. Taps are resolved by arithmetic
 * from the same top and row step that placed the rows, so layout and hit test must change
 * together.
 */
#include "studio/editor/picture_picker.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "base/log.h"
#include "game/context/game_context.h"

namespace fs = std::filesystem;

namespace morvel::studio {

namespace {
constexpr double kRowStep = 60, kRowW = 320, kRowH = 50;

bool isPictureName(const fs::path& p) {
    std::string ext = p.extension().string();
    // Lower case lets "A.JPG" pass; the unsigned char parameter matters because tolower is
    // undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}
}  // namespace

std::vector<std::string> picturesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        log("editor: the pictures folder " + folder + " cannot be read: " + ec.message());
        return names;
    }
    for (const auto& entry : it) {
        std::error_code fileEc;
        if (entry.is_regular_file(fileEc) && isPictureName(entry.path())) names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the sort makes the list repeatable; it compares bytes,
    // which puts "B.png" before "a.png".
    std::sort(names.begin(), names.end());
    return names;
}

void PicturePicker::open(game::GameContext& ctx, scene::Group& parent, const std::string& folder, Picked picked) {
    folder_ = folder;
    picked_ = std::move(picked);
    files_ = picturesIn(folder);
    root_ = std::make_shared<scene::Group>();
    root_->name = "picturePicker";
    parent.insert(root_);
    const double W = ctx.W(), H = ctx.H();
    cx_ = W / 2;
    auto shade = std::make_shared<scene::RectNode>(W + 8, H + 8, Color(0, 0, 0, 0.6f));
    shade->x = W / 2;
    shade->y = H / 2;
    root_->insert(shade);
    list_ = std::make_shared<scene::Group>();
    root_->insert(list_);
    top_ = ctx.device.safeAreaTop + 60;
    for (size_t i = 0; i < files_.size(); ++i) {
        auto box = std::make_shared<scene::RectNode>(kRowW, kRowH, colors::white);
        box->cornerRadius = 10;
        box->x = cx_;
        box->y = top_ + kRowStep * static_cast<double>(i);
        list_->insert(box);
        auto label = ctx.text(files_[i], ctx.texts.systemFont, 28, 2 * (kRowW - 20), render::TextAlign::Center);
        label->x = cx_;
        label->y = box->y;
        label->tint = colors::black;
        list_->insert(label);
    }
    // "Cancel" stays at the bottom, above the list.
    cancelY_ = H - 50;
    auto cancel = std::make_shared<scene::RectNode>(kRowW, kRowH, Color(0.9f, 0.9f, 0.92f, 1));
    cancel->cornerRadius = 10;
    cancel->x = cx_;
    cancel->y = cancelY_;
    root_->insert(cancel);
    auto cancelLabel = ctx.text(ctx.texts.cancelLabel, ctx.texts.systemBoldFont, 30, 0, render::TextAlign::Center);
    cancelLabel->x = cx_;
    cancelLabel->y = cancelY_;
    cancelLabel->tint = colors::black;
    root_->insert(cancelLabel);
    scroll_ = MenuScroll{};
    // The last row's lower edge lies 135 units before this extent, more than the 75 that Cancel
    // takes up from the screen's bottom edge.
    scroll_.setExtent(top_ + kRowStep * static_cast<double>(files_.size()) + 100, H);
    log("editor: the picker lists", files_.size(), "pictures of", folder);
}

void PicturePicker::close() {
    if (root_) root_->removeSelf();
    root_.reset();
    list_.reset();
}

void PicturePicker::touch(game::GameContext& ctx, game::TouchPhase phase, Vec2 p) {
    if (!root_) return;
    if (phase == game::TouchPhase::Began) {
        scroll_.press(p.y, ctx.nowMs);
        return;
    }
    if (phase == game::TouchPhase::Moved) {
        scroll_.drag(p.y, ctx.nowMs);
        return;
    }
    scroll_.release(ctx.nowMs);
    if (phase != game::TouchPhase::Ended || scroll_.dragged()) return;
    // The copy and the finished path outlive close(), and the callback may call open() again,
    // which replaces picked_ and files_.
    auto picked = picked_;
    // Cancel is tested before the rows because the list scrolls underneath it.
    if (std::abs(p.y - cancelY_) <= kRowH / 2 && std::abs(p.x - cx_) <= kRowW / 2) {
        close();
        if (picked) picked("");
        return;
    }
    // Half a step is added because a row's y is its centre. With top_ 60, offset 120 and a tap at
    // 70 this gives 160, and 160 / 60 picks row 2.
    const double listY = p.y + scroll_.offset() - top_ + kRowStep / 2;
    // Negative values must leave here, since converting one to size_t below is undefined.
    if (listY < 0 || std::abs(p.x - cx_) > kRowW / 2) return;
    const size_t i = static_cast<size_t>(listY / kRowStep);
    if (i >= files_.size()) return;
    const std::string path = (fs::path(folder_) / files_[i]).string();
    close();
    if (picked) picked(path);
}

void PicturePicker::frame() {
    if (!list_) return;
    // Each call advances the scroll by a fixed sixtieth of a second, whatever time really passed.
    scroll_.frame(1000.0 / 60.0);
    list_->y = -scroll_.offset();
}

nlohmann::json PicturePicker::dump() const {
    if (!root_) return nullptr;
    return {{"folder", folder_}, {"files", files_}, {"scroll", scroll_.offset()}};
}

}  // namespace morvel::studio
