// The toilet roll: five sheets hang from the roll, each showing words of wisdom through a
// window fixed on the roll. A strip landing on top of the roll pulls the paper one sheet
// further; the sheet that leaves at the bottom comes back on top with new words. A sheet that
// comes into view showing the player's own gift code, once every level is finished, turns
// the app's icon gold.
#include <array>

#include "game/context/game_context.h"
#include "game/play/special/special_makers.h"
#include "game/looks/prize.h"
#include "game/play/special/wisdom_sheet.h"

namespace morvel::game {

namespace {

constexpr int kSheets = 5;
constexpr double kSheetStep = 146;  ///< stage units between two sheets
constexpr double kMaskStep = 292;   ///< the same in a sheet's own units (drawn at half size)

/// The window of the mask picture where the paper shows, in fractions of its side: the
/// bounds of its light texels.
struct Window {
    double x0 = 0.05, y0 = 0.1, x1 = 0.77, y1 = 1.1;
};

/// The bounds of a picture's texels whose `channel` (0 red … 3 alpha) is above half.
Window windowOf(const render::Image* mask, int channel = 0) {
    Window w;
    if (!mask || mask->empty()) return w;
    int x0 = mask->width, y0 = mask->height, x1 = -1, y1 = -1;
    for (int y = 0; y < mask->height; ++y)
        for (int x = 0; x < mask->width; ++x)
            if (mask->rgba[(static_cast<size_t>(y) * mask->width + x) * 4 + channel] > 127) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return w;
    // A window that reaches the picture's edge goes on beyond it.
    auto edge = [](int v, int last, double past) { return v >= last ? past : double(v); };
    return {x0 / double(mask->width), y0 / double(mask->height), edge(x1 + 1, mask->width, 1.2 * mask->width) / mask->width,
            edge(y1 + 1, mask->height, 1.2 * mask->height) / mask->height};
}

struct Sheet {
    scene::CanvasNodePtr canvas;
    scene::GroupPtr words;
    std::array<std::shared_ptr<scene::RectNode>, 4> masks;  ///< erase all but the window
    std::shared_ptr<double> maskShift = std::make_shared<double>(0);
    std::string code;
};

class ToiletRoll : public Prop {
public:
    ContactStep contactStep() const override { return ContactStep::ToiletRoll; }

    void newStrip(GameContext&) override { armed_ = true; }

    void contact(GameContext& ctx, const SegmentContact& c) override {
        if (!c.began || !armed_) return;
        armed_ = false;
        // Only a landing on top of the roll pulls the paper.
        if (ctx.world.position(c.segment).y >= roll_.y - 20) return;
        pulls_++;
        for (Sheet& s : sheets_) {
            auto& node = s.canvas;
            if (node->y < roll_.y + 300) {
                if (node->y > roll_.y - 200 && node->alpha == 0) {
                    ctx.tweens.to(node, {{scene::TweenProp::Alpha, 1}}, 200, 0, scene::Easing::OutQuad);
                    checkGoldIcon(ctx, s.code);
                }
                ctx.tweens.to(node, {{scene::TweenProp::Y, node->y + kSheetStep}}, 1000, 0, scene::Easing::OutQuart);
                ctx.tweens.toValue(s.maskShift, *s.maskShift, *s.maskShift - kMaskStep,
                                   [shift = s.maskShift](double v) { *shift = v; }, 1000, 0, scene::Easing::OutQuart);
            } else {
                node->y -= kSheetStep * (kSheets - 1);
                node->alpha = 0;
                *s.maskShift += kMaskStep * (kSheets - 1);
                s.code = writeWordsOfWisdom(ctx, words_, *node, s.words, wordsOrigin_);
            }
        }
    }

    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Animations) return;
        if (ctx.play.panContacts > 0) armed_ = true;
        for (Sheet& s : sheets_) placeMask(s);
    }

    void dump(nlohmann::json& out) const override {
        nlohmann::json sheets = nlohmann::json::array();
        for (const Sheet& s : sheets_)
            sheets.push_back({{"y", s.canvas->y}, {"alpha", s.canvas->alpha}, {"maskShift", *s.maskShift}, {"code", s.code}});
        out["toiletRoll"] = {{"sheets", sheets}, {"pulls", pulls_}, {"armed", armed_}, {"x", roll_.x}, {"y", roll_.y}};
    }

    void build(LevelBuild& b) {
        GameContext& ctx = b.ctx;
        words_ = b.words;
        const double size = b.rec.nameLine.size;
        roll_ = b.objectPlace();
        window_ = windowOf(ctx.assets.loadImage(b.idPicture("mask")).get());
        side_ = 2 * size;
        // The words' block (text centred 125 below its origin, name and date about 250 below)
        // sits in the middle of the paper that shows through the window.
        const Window paper = windowOf(ctx.assets.loadImage(b.idPicture("d")).get(), 3);
        const double middleX = (std::max(paper.x0, window_.x0) + std::min(paper.x1, window_.x1)) / 2;
        const double middleY = (std::max(paper.y0, window_.y0) + std::min(paper.y1, window_.y1)) / 2;
        wordsOrigin_ = {middleX * side_ - 35, middleY * side_ - (125 + 250) / 2.0};
        for (int k = 1; k <= kSheets; ++k) {
            Sheet s;
            s.canvas = std::make_shared<scene::CanvasNode>(side_, side_, 1);
            s.canvas->xScale = s.canvas->yScale = 0.5;
            s.canvas->name = "toiletPaper" + std::to_string(k);
            s.canvas->content->insert(ctx.picture(b.idPicture("d"), side_, side_));
            s.canvas->content->childAt(0)->x = s.canvas->content->childAt(0)->y = side_ / 2;
            for (auto& m : s.masks) {
                m = std::make_shared<scene::RectNode>(1, 1, colors::black);
                m->anchorX = m->anchorY = 0;
                m->blend = render::BlendMode::Erase;
                s.canvas->content->insert(m);
            }
            s.canvas->x = roll_.x;
            s.canvas->y = roll_.y - kSheetStep * (k - 1);
            *s.maskShift = kMaskStep * (k - 1);
            s.canvas->alpha = k == 1 ? 1 : 0;
            ctx.gameGroup->insert(s.canvas);
            nodes.push_back(s.canvas);
            sheets_.push_back(std::move(s));
        }
        for (Sheet& s : sheets_) placeMask(s);
        // The words come a moment after the level is built.
        ctx.levelLife.after(ctx.timers, 10, [this, &ctx] {
            for (Sheet& s : sheets_) {
                s.code = writeWordsOfWisdom(ctx, words_, *s.canvas, s.words, wordsOrigin_);
                // The first sheet is in view from the start.
                if (s.canvas->alpha > 0) checkGoldIcon(ctx, s.code);
            }
        });
    }

private:
    /// The four erasing bands around the window, shifted against the sheet's own move.
    void placeMask(Sheet& s) {
        const double x0 = window_.x0 * side_, x1 = window_.x1 * side_;
        const double y0 = window_.y0 * side_ + *s.maskShift, y1 = window_.y1 * side_ + *s.maskShift;
        const double big = 4 * side_;
        auto set = [](scene::RectNode& r, double x, double y, double w, double h) {
            r.x = x, r.y = y;
            r.setWidth(std::max(0.0, w));
            r.setHeight(std::max(0.0, h));
        };
        set(*s.masks[0], -big, -big, 2 * big + side_, y0 + big);  // above
        set(*s.masks[1], -big, y1, 2 * big + side_, big);         // below
        set(*s.masks[2], -big, y0, x0 + big, y1 - y0);            // left
        set(*s.masks[3], x1, y0, big, y1 - y0);                   // right
        s.canvas->invalidate();
    }

    WordsOfWisdom* words_ = nullptr;
    Vec2 roll_;
    Window window_;
    Vec2 wordsOrigin_;  ///< where the words' layout starts, in the sheet's units
    double side_ = 0;
    std::vector<Sheet> sheets_;
    bool armed_ = false;
    int pulls_ = 0;
};

}  // namespace

void toiletRollPictures(const LevelBuild& b, const ModifierLine&, std::vector<scene::PictureRequest>& out) {
    out.push_back({b.idPicture("mask")});
    out.push_back({b.idPicture("d")});
    out.push_back({b.idPicture("d"), 2 * b.rec.nameLine.size, true});
}

std::unique_ptr<Prop> makeToiletRoll(LevelBuild& b, const ModifierLine&) {
    auto roll = std::make_unique<ToiletRoll>();
    roll->build(b);
    return roll;
}

}  // namespace morvel::game
