// A level's own texts ("text" lines in their styles) and a bonus level's message.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "game/play/props/prop_registry.h"
#include "base/line_breaks.h"
#include "base/utf8.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

/// The serif styles' own font; Latin letters only.
const std::string kSerifFont = "font/AbhayaLibre-Regular.ttf";

/// How a "text" line's style draws it.
struct TextStyle {
    std::string font;
    double size = 28;
    double box = 0;
    render::TextAlign align = render::TextAlign::Left;
    double anchorX = 0, anchorY = 0.5, scale = 0.5, rotation = 0;
    Color color = colors::black;
    bool toBack = false;
    bool hidden = false;
};

TextStyle styleNamed(const std::string& style, const Texts& t) {
    TextStyle s;
    s.font = t.systemFont;
    if (style == "bold") {
        s.font = t.systemBoldFont;
    } else if (style == "battery") {
        s.font = t.systemBoldFont;
        s.anchorX = 0.5;
        s.color = colors::white;
        s.scale = 0.7;
    } else if (style == "bill" || style == "hiddenGiftCode") {
        s.font = "tex/mono_a.otf";
        s.size = 24;
        s.hidden = style == "hiddenGiftCode";
    } else if (style == "serif") {
        s.font = kSerifFont;
        s.size = 44;
    } else if (style == "small") {
        s.size = 20;
    } else if (style == "serifBox") {
        s.font = kSerifFont;
        s.size = 46;
        s.box = 460;
        s.anchorY = 0;
        s.toBack = true;
    } else if (style == "letter") {
        s.font = "font/Daniel-Black.otf";
        s.size = 25;
        s.box = 300;
        s.align = render::TextAlign::Right;
        s.anchorX = 1;
        s.color = Color(0, 0, 0, 0.8f);
        s.rotation = 90;
    } else if (style == "buzzer") {
        // Two labels side by side over their buttons, the right one near the screen's edge:
        // each gets 100 units.
        s.font = t.systemBoldFont;
        s.size = 24;
        s.box = 200;
        s.align = render::TextAlign::Center;
        s.anchorX = 0.5;
    } else if (style == "right") {
        s.anchorX = 1;
        s.color = Color(2.0f / 3, 2.0f / 3, 2.0f / 3, 1);
    }
    return s;
}

/// Room kept between a level text and the screen's edges.
constexpr double kEdgeMargin = 4;
/// A line that would have to shrink below this part of its size wraps instead.
constexpr double kSmallestShrink = 0.8;

/// The screen's left and right edge of a drawn text on the stage.
std::pair<double, double> horizontalExtent(const scene::TextNode& node) {
    const scene::Rect r = node.contentBounds();
    return {r.xMin, r.xMax};
}

/// The widest word of a text in points; each character of a script without blanks is a word.
double widestWord(render::FontCache& fonts, const scene::TextNode& node) {
    double widest = 0;
    std::string word;
    auto measure = [&] {
        double w = 0, h = 0;
        if (!word.empty() && fonts.measureText(word, node.font, node.pointSize, w, h)) widest = std::max(widest, w);
        word.clear();
    };
    for (const std::string& c : utf8Split(node.text + " ")) {
        if (c == " " || c == "\n") {
            measure();
        } else if (utf8Length(c) == 1 && isWrittenWithoutBlanks(utf8Decode(c)[0])) {
            measure();
            word = c;
            measure();
        } else {
            word += c;
        }
    }
    return widest;
}

/// A text that would cross the screen's edges: a line a little too wide shrinks, a longer one
/// wraps at its words in a box as wide as the room (a box narrows to it), a word wider than
/// that box shrinks the text, and what still crosses (a turned text) moves back in. The text
/// stands on the stage already.
void keepOnScreen(scene::TextNode& node, render::FontCache& fonts, const Stage& stage, double W) {
    auto [left, right] = horizontalExtent(node);
    if (left >= kEdgeMargin && right <= W - kEdgeMargin) return;
    if (node.rotation == 0) {
        const double at = stage.toScreen({node.x, 0}).x;
        double room = W - 2 * kEdgeMargin;
        if (node.anchorX < 1) room = std::min(room, (W - kEdgeMargin - at) / (1 - node.anchorX));
        if (node.anchorX > 0) room = std::min(room, (at - kEdgeMargin) / node.anchorX);
        room = std::max(room, 1.0);
        const double unit = node.xScale * stage.scale();  // screen units per point
        const double shrink = room / (node.width() * unit);
        if (node.boxWidth == 0 && shrink >= kSmallestShrink) {
            node.xScale = node.yScale = node.xScale * shrink;
        } else {
            node.boxWidth = room / unit;
            const double word = widestWord(fonts, node);
            if (word > node.boxWidth) {
                node.xScale = node.yScale = node.xScale * node.boxWidth / word;
                node.boxWidth = word;
            }
        }
        std::tie(left, right) = horizontalExtent(node);
    }
    if (right > W - kEdgeMargin) node.x -= (right - (W - kEdgeMargin)) / stage.scale();
    else if (left < kEdgeMargin) node.x += (kEdgeMargin - left) / stage.scale();
}

std::unique_ptr<Prop> textProp(LevelBuild& b, const scene::TextNodePtr& node, bool toBack) {
    b.ctx.gameGroup->insert(node);
    if (toBack) node->toBack();
    b.level.levelTexts.push_back(node);
    auto prop = std::make_unique<Prop>();
    prop->nodes.push_back(node);
    return prop;
}

}  // namespace

std::unique_ptr<Prop> makeLevelText(LevelBuild& b, const ModifierLine& line) {
    const std::string style = line.text(3, "normal");
    TextStyle s = styleNamed(style, b.ctx.texts);
    // A battery text shows the gauge above it as a whole percentage, at the gauge's middle.
    const bool gauge = style == "battery" && b.batteryLevel;
    const std::string content =
        gauge ? std::to_string(std::clamp(static_cast<int>(std::lround(*b.batteryLevel * 100)), 1, 100)) + " %" : line.text(0);
    // A style's own font draws Latin letters only: a text it cannot draw takes the
    // language's font of the same kind.
    if (!b.ctx.fonts->hasGlyphsFor(content, b.ctx.fontFace(s.font)))
        s.font = s.font == kSerifFont ? b.ctx.texts.lineFont : b.ctx.texts.systemFont;
    auto node = b.ctx.text(content, s.font, s.size * b.ctx.texts.textScaleFactor, s.box, s.align);
    node->x = line.number(1);
    node->y = gauge ? b.batteryMiddleY : line.number(2) + b.H() / 2;
    node->anchorX = s.anchorX;
    node->anchorY = s.anchorY;
    node->xScale = node->yScale = s.scale;
    node->rotation = s.rotation;
    node->tint = s.color;
    node->visible = !s.hidden;
    node->name = "levelText:" + style;
    auto prop = textProp(b, node, s.toBack);
    keepOnScreen(*node, *b.ctx.fonts, b.ctx.stage, b.ctx.W());
    return prop;
}

std::unique_ptr<Prop> makeBonusMessage(LevelBuild& b, const ModifierLine& line) {
    // Only the first line of a catalogue bonus level is its message.
    if (b.lineIndex != 0 || b.userLevel || !b.rec.isBonus) return nullptr;
    double dx = (line.kind == "1b" || line.kind == "2b" || line.kind == "3b") ? 20 : 0;
    const Texts& t = b.ctx.texts;
    auto node = b.ctx.text(line.text(0), t.systemFont, 34 * t.textScaleFactor);
    node->x = b.rec.nameLine.x - 70 + dx;
    node->y = b.rec.nameLine.y + b.H() / 2;
    node->anchorX = 0;
    node->tint = colors::white;
    node->name = "bonusMessage";
    auto prop = textProp(b, node, false);
    keepOnScreen(*node, *b.ctx.fonts, b.ctx.stage, b.ctx.W());
    return prop;
}

}  // namespace morvel::game
