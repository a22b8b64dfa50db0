// morvel-sheets: contact sheets of every catalogue object as the game shows it, and of the
// game's own sprites, so a person can judge the look of the whole game at a glance.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "base/log.h"
#include <unistd.h>

#include "game/catalogue/catalogue.h"
#include "game/game.h"
#include "game/looks/app_icon.h"
#include "game/looks/strip_looks.h"
#include "platform/device_profile.h"
#include "game/play/level_scene.h"
#include "render/font_cache.h"
#include "render/image.h"

namespace fs = std::filesystem;
using namespace morvel;

namespace {

// Each catalogue, sprite or icon cell takes 128 by 150 pixels: a square for the picture and a
// 22-pixel strip for its label.
constexpr int kCell = 128;
constexpr int kLabel = 22;
const Color kPaper(0.97f, 0.96f, 0.94f);

/// Area-averaged scaling of a straight-alpha picture into w × h (colours weighted by alpha).
render::Image scaled(const render::Image& src, int w, int h) {
    render::Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each output pixel averages a box of source pixels. Going from 10 wide to 4 the boxes
            // are 0-2, 2-5, 5-7 and 7-10 (end not included), so no column is lost or counted
            // twice. The max keeps a box at least one pixel wide when the picture is enlarged.
            int x0 = x * src.width / w, x1 = std::max(x0 + 1, (x + 1) * src.width / w);
            int y0 = y * src.height / h, y1 = std::max(y0 + 1, (y + 1) * src.height / h);
            double r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = src.pixel(sx, sy);
                    double al = p[3] / 255.0;
                    r += p[0] * al, g += p[1] * al, b += p[2] * al, a += al;
                    ++n;
                }
            uint8_t* o = out.pixel(x, y);
            // Dividing by the summed alpha instead of n keeps the hidden colour of transparent
            // pixels from bleeding into the edges. A fully transparent box has no colour to work
            // out, so only its alpha is written.
            if (a > 0) o[0] = static_cast<uint8_t>(r / a), o[1] = static_cast<uint8_t>(g / a), o[2] = static_cast<uint8_t>(b / a);
            o[3] = static_cast<uint8_t>(std::lround(255 * a / n));
        }
    return out;
}

/// Draws `src` over `dst` at (x, y), multiplied by `tint`.
void paste(render::Image& dst, const render::Image& src, int x, int y, Color tint = colors::white) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            int dx = x + sx, dy = y + sy;
            // Parts that fall outside dst are dropped. The limit is the whole sheet, not the cell,
            // so a long label can run into the cell to its right.
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
            const uint8_t* s = src.pixel(sx, sy);
            uint8_t* d = dst.pixel(dx, dy);
            double a = s[3] / 255.0 * tint.a;
            const float t[3] = {tint.r, tint.g, tint.b};
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(s[c] * t[c] * a + d[c] * (1 - a));
            // The blend treats dst as opaque, so the result is marked opaque even where src is
            // transparent.
            d[3] = 255;
        }
}

struct Cell {
    std::string label;
    std::string file;  ///< bundle-relative
};

// Lays the cells out row by row in list order and saves the sheet as a PNG. The result tells only
// whether the sheet was saved; a picture that fails to load does not make it false.
bool writeSheet(const std::string& bundle, const std::vector<Cell>& cells, int columns, const std::string& out,
                render::FontCache& fonts, const render::FontFace& font) {
    // Rounds up so that a part-filled last row gets its space: 25 cells in 7 columns give (25 + 6)
    // / 7 = 4 rows.
    int rows = static_cast<int>((cells.size() + columns - 1) / columns);
    render::Image sheet(columns * kCell, rows * (kCell + kLabel), kPaper);
    for (size_t i = 0; i < cells.size(); ++i) {
        int cx = static_cast<int>(i % columns) * kCell, cy = static_cast<int>(i / columns) * (kCell + kLabel);
        render::Image pic;
        // With an empty bundle the cell's file is used as a path of its own, which is how
        // iconSheet passes its temporary pictures.
        if (render::loadImage(bundle.empty() ? cells[i].file : bundle + "/" + cells[i].file, pic)) {
            // Fits the picture into 120 by 120 without ever enlarging it. A 240 by 60 picture gets
            // f = 0.5, becomes 120 by 30 and is centred 4 pixels in and 49 down. The lower limit
            // of 1 keeps very thin pictures from vanishing.
            double f = std::min(1.0, std::min((kCell - 8.0) / pic.width, (kCell - 8.0) / pic.height));
            int w = std::max(1, static_cast<int>(pic.width * f)), h = std::max(1, static_cast<int>(pic.height * f));
            paste(sheet, scaled(pic, w, h), cx + (kCell - w) / 2, cy + (kCell - h) / 2);
        } else {
            // A see-through red square stands in for a picture that cannot be loaded, so the gap
            // shows on the sheet under its label.
            render::Image missing(kCell - 8, kCell - 8, Color(1, 0.3f, 0.3f, 0.4f));
            paste(sheet, missing, cx + 4, cy + 4);
        }
        auto label = fonts.rasterizeText(cells[i].label, font, 13);
        // Centred under the picture; a label wider than the cell starts 2 pixels from the left
        // edge, so its beginning stays readable.
        paste(sheet, label, cx + std::max(2, (kCell - label.width) / 2), cy + kCell, Color(0.25f, 0.2f, 0.2f));
    }
    fs::create_directories(fs::path(out).parent_path());
    return render::savePng(out, sheet);
}

/// Screenshots side by side, each scaled into a cell `cellW` wide with its label below:
/// `--compose OUT --columns N --cell W LABEL=FILE[@x,y,w,h] …` (a part of the picture).
int compose(int argc, char** argv, render::FontCache& fonts, const render::FontFace& font) {
    std::string out;
    // Both values have lower limits when read, so zero or non-numeric input cannot cause a
    // division by zero below.
    int columns = 4, cellW = 160;
    std::vector<std::pair<std::string, std::string>> shots;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--compose" && i + 1 < argc) out = argv[++i];
        else if (a == "--columns" && i + 1 < argc) columns = std::max(1, std::atoi(argv[++i]));
        else if (a == "--cell" && i + 1 < argc) cellW = std::max(16, std::atoi(argv[++i]));
        else if (a == "--bundle-dir" && i + 1 < argc) ++i;
        else if (auto eq = a.find('='); eq != std::string::npos) shots.emplace_back(a.substr(0, eq), a.substr(eq + 1));
    }
    if (out.empty() || shots.empty()) {
        std::cerr << "usage: morvel-sheets --compose OUT.png [--columns N] [--cell W] LABEL=FILE...\n";
        return 2;
    }
    std::vector<render::Image> pictures(shots.size());
    int cellH = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        // "FILE@x,y,w,h" shows that part of the picture only.
        std::string file = shots[i].second;
        int cx = 0, cy = 0, cw = 0, ch = 0;
        if (auto at = file.rfind('@'); at != std::string::npos &&
                                       std::sscanf(file.c_str() + at + 1, "%d,%d,%d,%d", &cx, &cy, &cw, &ch) == 4) {
            file.resize(at);
        }
        if (!render::loadImage(file, pictures[i])) {
            std::cerr << "cannot read " << file << "\n";
            return 1;
        }
        // A width or height of zero or less shows the whole picture. Where the crop reaches past
        // the right or bottom edge, nothing is copied into the part.
        if (cw > 0 && ch > 0) {
            render::Image part(cw, ch);
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    if (cx + x < pictures[i].width && cy + y < pictures[i].height)
                        std::copy_n(pictures[i].pixel(cx + x, cy + y), 4, part.pixel(x, y));
            pictures[i] = std::move(part);
        }
        // Height at the cell's width: 800 by 600 in a 160-pixel cell gives 120. The largest such
        // value becomes the height of every row.
        cellH = std::max(cellH, pictures[i].height * cellW / std::max(1, pictures[i].width));
    }
    const int gap = 6;
    const int rows = static_cast<int>((shots.size() + columns - 1) / columns);
    // Every cell brings its own gap and one more closes each side: four columns of 160 give 4 *
    // 166 + 6 = 670 pixels.
    render::Image sheet(columns * (cellW + gap) + gap, rows * (cellH + kLabel + gap) + gap, kPaper);
    for (size_t i = 0; i < shots.size(); ++i) {
        const int cx = gap + static_cast<int>(i % columns) * (cellW + gap);
        const int cy = gap + static_cast<int>(i / columns) * (cellH + kLabel + gap);
        const auto& pic = pictures[i];
        const int h = pic.height * cellW / std::max(1, pic.width);
        // Unlike writeSheet, this always fills the cell's width and so may enlarge. Shorter
        // pictures sit at the top of the cell, while the labels line up below the tallest.
        paste(sheet, scaled(pic, cellW, h), cx, cy);
        auto label = fonts.rasterizeText(shots[i].first, font, 13);
        paste(sheet, label, cx + std::max(2, (cellW - label.width) / 2), cy + cellH + 2, Color(0.25f, 0.2f, 0.2f));
    }
    if (fs::path(out).has_parent_path()) fs::create_directories(fs::path(out).parent_path());
    if (!render::savePng(out, sheet)) return 1;
    std::cout << "contact sheet: " << out << " (" << shots.size() << " pictures)\n";
    return 0;
}

/// Every app icon the game sets: one per strip variant and the gold one.
int iconSheet(const std::string& bundle, const std::string& out, render::FontCache& fonts, const render::FontFace& font) {
    game::GameOptions opt;
    opt.device = *platform::profileByName("desktop");
    opt.bundleDir = bundle;
    opt.dataRoot = game::kInMemoryData;
    // drawAppIcon works from a game's context, so a game is started here with its data root set to
    // kInMemoryData.
    game::Game g(opt, nullptr);
    if (!g.startUp()) return 1;
    // The process id in the name keeps two runs at the same time from writing into each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("morvel-icons-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<Cell> cells;
    std::vector<std::string> names;
    for (const auto& row : game::variantTable()) names.push_back(row.name);
    names.push_back(game::kGoldIcon);
    for (const auto& name : names) {
        const std::string file = (dir / (name + ".png")).string();
        // The icons go through files because writeSheet loads its pictures by path; the directory
        // can be removed only after that call.
        if (!render::savePng(file, game::drawAppIcon(g.context(), name))) return 1;
        cells.push_back({name, file});
    }
    const bool ok = writeSheet("", cells, 7, out, fonts, font);
    fs::remove_all(dir);
    std::cout << "app icons: " << out << "\n";
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    logging::setQuiet(true);
    std::error_code ec;
    // The default bundle lies next to the executable, found through Linux's /proc. With ec passed
    // in, a failed lookup gives an empty path instead of an exception.
    std::string bundle = fs::read_symlink("/proc/self/exe", ec).parent_path().string() + "/bundle";
    std::string outDir = "out/sheets";
    // Arguments are read in pairs here, so --bundle-dir and --out belong before any lone argument
    // such as LABEL=FILE.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--bundle-dir") bundle = argv[i + 1];
        else if (a == "--out") outDir = argv[i + 1];
    }
    render::FontCache fonts;
    render::FontFace font{bundle + "/font/DejaVuSans.ttf", 0};
    // The first --compose or --icons decides the mode and returns before the catalogue is loaded.
    // This needs a second pass because the font path depends on the bundle found in the first.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--compose") return compose(argc, argv, fonts, font);
        if (std::string(argv[i]) == "--icons" && i + 1 < argc) return iconSheet(bundle, argv[i + 1], fonts, font);
    }
    game::Catalogue catalogue;
    if (!game::loadCatalogue(bundle + "/data", {}, catalogue)) return 1;

    std::vector<Cell> objects;
    for (int p = 1; p <= catalogue.playOrderLength(); ++p) {
        const game::LevelRecord* rec = catalogue.record(catalogue.levelIdAt(p));
        // Positions without a record are skipped but the others keep their numbers, so a gap in
        // the play order shows in the labels.
        if (!rec) continue;
        objects.push_back({"#" + std::to_string(p) + " " + rec->nameLine.name.substr(0, 14),
                           game::basePicturePath(game::pictureKeyFor(*rec, "en", false))});
    }
    // A list kept by hand, with paths relative to the bundle. An entry whose file is gone gives a
    // red square, not an error.
    std::vector<Cell> sprites = {
        {"pan", "tex/pan_sheet.png"},          {"hand", "tex/arm1_white.png"},     {"thumb", "tex/arm2_white.png"},
        {"finger", "tex/arm3_white.png"},      {"arm", "tex/arm_back_white.png"},  {"strip looks", "tex/mod/morvel10_sheet.png"},
        {"segments", "tex/morvel_sheet.4.png"}, {"smoke", "tex/blur_dot.png"},     {"photo", "tex/photo_button.png"},
        {"replay", "tex/replay.png"},          {"next", "tex/arrow.png"},          {"bonus 1", "tex/base/bonus1.png"},
        {"bonus 2b", "tex/base/bonus2b.png"},  {"bonus 3", "tex/base/bonus3.png"},
        {"info", "tex/info_button_plus.png"},  {"sound", "tex/mutesheet.png"},     {"vibration", "tex/vibrationsheet.png"},
        {"coins", "tex/coin_sheet.png"},       {"splash", "tex/splash_sheet.png"}, {"studio", "tex/studio_icon_white.png"},
        {"editor", "tex/editor_sheet.png"},    {"shop", "tex/shop_sheet.png"},     {"dark modes", "tex/darkmode_type2.png"},
        {"accessory", "tex/mod/diamond_1.png"}, {"export", "tex/export_image_bg.png"},
    };
    bool ok = writeSheet(bundle, objects, 12, outDir + "/objects.png", fonts, font);
    // The call stands before "&& ok" so that the sprite sheet is written even when the object
    // sheet failed.
    ok = writeSheet(bundle, sprites, 7, outDir + "/sprites.png", fonts, font) && ok;
    std::cout << "contact sheets: " << outDir << "/objects.png (" << objects.size() << " objects), " << outDir
              << "/sprites.png\n";
    return ok ? 0 : 1;
}
