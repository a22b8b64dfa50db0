#pragma once
// Runs of the real game in the studio's editor: the way in, where its tools, colours and
// brushes stand, drags on the canvas, and what its pictures hold.
#include "menu_run.h"
#include "render/image.h"

namespace morvel::e2e {

class EditorRun : public PauseMenu {
protected:
    /// The pause menu opened at frame 30 and its studio button tapped ten frames later; a
    /// script starts with it.
    std::string intoStudio() {
        stripX_ = 0;  // a new script: the colour strip starts at its left end
        const MenuLayout m = layout(device);
        const double bandY = std::max(0.66 * m.H, m.H / 2 + 100);
        return kDismiss + tap(30, m.info()) + tap(40, {m.W / 2, 0.47 * bandY + 0.53 * m.H});
    }
    /// Row i of the studio menu (0: the level of the day), dx right of its centre.
    Point row(int i, double dx = 0) { return {layout(device).W / 2 + dx, 80.0 + 100 * (i + 1)}; }
    /// Into the studio and into the editor by frame 60: "New Level" on its row, an own level
    /// through its options' "Edit level".
    std::string intoEditor(int rowIndex, bool newLevel = false) {
        return intoStudio() + (newLevel ? tap(50, row(rowIndex)) : tap(50, row(rowIndex, 130)) + "55 alert 1\n");
    }
    /// A place relative to the screen's centre.
    Point at(double dx, double dy) { return {layout(device).W / 2 + dx, layout(device).H / 2 + dy}; }
    /// The device profile the runs are made on.
    std::string device = "desktop";
    Point tool(const std::string& name) {
        static const std::map<std::string, std::pair<double, double>> places = {
            {"position", {-147, -212}}, {"image", {-89, -212}},       {"play", {-31, -212}},
            {"share", {27, -212}},      {"background", {100, -195}},  {"foreground", {158, -195}},
            {"posSmaller", {81, 245}},  {"posBigger", {139, 245}},    {"slippery", {-150, 225}},
            {"behind", {-150, 265}},    {"zoom", {-160, 165}},        {"title", {0, 0}}};
        auto [dx, dy] = places.at(name);
        if (name == "title") return {layout(device).W / 2, 0.4 * (layout(device).H / 2 - 185)};
        return at(dx, dy);
    }
    static bool screenUp(const nlohmann::json& dump, const std::string& name) {
        for (const auto& s : dump["screens"])
            if (s == name) return true;
        return false;
    }
    /// A finger down at `from`, moved in steps to `to`, lifted there; one step a frame.
    static std::string drag(int frame, Point from, Point to, int steps = 4) {
        std::string s = std::to_string(frame) + " down " + std::to_string(from.x) + " " + std::to_string(from.y) + "\n";
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            s += std::to_string(frame + i) + " move " + std::to_string(from.x + t * (to.x - from.x)) + " " +
                 std::to_string(from.y + t * (to.y - from.y)) + "\n";
        }
        return s + std::to_string(frame + steps + 1) + " up " + std::to_string(to.x) + " " + std::to_string(to.y) + "\n";
    }

    /// The editor's colours by their place in its table (the strip shows them in this order).
    enum Colour { Eraser = 0, Black = 2, White = 5, Pink = 7, Brown = 9, Red = 10, Orange = 11, Yellow = 12,
                  LightGreen = 13, LightBlue = 15, Blue = 16, Eye = 29 };
    /// Brush i's button (1 … 5: the three smooth pens, stamps, the line brush).
    Point brush(int i) {
        const MenuLayout l = layout(device);
        const double divider = l.H / 2 + 265;
        return {l.W / 2 + (i - 3) * 60 + (i == 1 ? 16 : 0) - (i == 5 ? 10 : 0),
                std::clamp(0.55 * divider + 0.45 * l.H, divider + 30, divider + 50)};
    }
    Point undoButton() { return {30, brush(1).y}; }
    /// Script lines from `frame` that choose a colour, then a brush: 10 frames, or up to 52 when
    /// the swatch is off the screen and the strip is first dragged to its far end, in pieces
    /// that stay on the screen. The strip's place carries from one call to the next, so a
    /// script's choices are made in its order (statement by statement, not in one expression).
    std::string choose(int frame, Colour colour, int brushNumber) {
        const MenuLayout l = layout(device);
        const double y = l.H / 2 + 225, stripMin = std::min(0.0, l.W - (50 * 30 + 25)), reach = l.W - 142;
        std::string s;
        double x = 50.0 * (colour + 1) + stripX_;
        if (x < 25 || x > l.W - 25) {
            const double to = x > l.W - 25 ? stripMin : 0;
            int pass = 0;
            for (; pass < 6 && stripX_ != to; ++pass) {
                const double step = std::clamp(to - stripX_, -reach, reach), from = step < 0 ? l.W - 60 : 60;
                s += drag(frame + 7 * pass, {from, y}, {from + step, y});
                stripX_ += step;
            }
            frame += 7 * pass;
            x = 50.0 * (colour + 1) + stripX_;
        }
        return s + tap(frame + 6, {x, y}) + tap(frame + 8, brush(brushNumber));
    }
    /// A stroke through canvas points (screen units from the canvas's centre), one a frame.
    std::string stroke(int frame, std::initializer_list<Point> points) {
        std::string s;
        int f = frame;
        const char* verb = "down";
        for (Point p : points) {
            const Point q = at(p.x, p.y);
            s += std::to_string(f++) + " " + verb + " " + std::to_string(q.x) + " " + std::to_string(q.y) + "\n";
            verb = "move";
        }
        return s + std::to_string(f) + " up\n";
    }
    /// Alpha 0 … 255 of a saved layer picture at a canvas point (screen units from its centre).
    int layerAlpha(const std::string& picture, Point p) {
        render::Image img;
        if (!render::loadImage((documents() / picture).string(), img)) return -1;
        const double s = img.width / 370.0;
        return img.alphaAt(static_cast<int>((p.x + 185) * s), static_cast<int>((p.y + 185) * s));
    }
    /// The frontier at a play position of the real play order, so the colours up to it are open.
    void writeFrontierAt(int position) {
        std::vector<int> decoy(1000, 11);
        decoy[427] = (playOrder()[static_cast<size_t>(position - 1)] + 13) * 5;
        writeDocument("qBinNew.json", nlohmann::json(decoy).dump());
        writeDocument("firstAppV.json", "2.22");
    }

private:
    double stripX_ = 0;
};

}  // namespace morvel::e2e
