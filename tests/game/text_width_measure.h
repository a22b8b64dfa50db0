#pragma once
// Widths of texts in one font face and size, measured with the bundle's fonts the way the
// game measures them, each string once.
#include <string>
#include <unordered_map>
#include <utility>

#include "render/font_cache.h"

namespace morvel::test {

class TextWidthMeasure {
public:
    TextWidthMeasure(render::FontCache& fonts, render::FontFace face, double pointSize)
        : fonts_(fonts), face_(std::move(face)), pointSize_(pointSize) {}
    double operator()(const std::string& s) {
        auto [it, fresh] = widths_.try_emplace(s, 0.0);
        if (fresh) {
            double h = 0;
            fonts_.measureText(s, face_, pointSize_, it->second, h);
        }
        return it->second;
    }

private:
    render::FontCache& fonts_;
    render::FontFace face_;
    double pointSize_;
    std::unordered_map<std::string, double> widths_;
};

}  // namespace morvel::test
