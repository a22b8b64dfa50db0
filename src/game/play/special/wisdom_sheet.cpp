#include "game/play/special/wisdom_sheet.h"

#include "game/context/game_context.h"

namespace morvel::game {

std::string writeWordsOfWisdom(GameContext& ctx, WordsOfWisdom* words, scene::CanvasNode& sheet,
                               scene::GroupPtr& written, Vec2 origin) {
    if (written) written->removeSelf();
    written = std::make_shared<scene::Group>();
    sheet.content->insert(written);
    sheet.invalidate();
    const std::optional<SheetWords> entry = words ? words->next() : std::nullopt;
    if (!entry) return "";
    const std::string font = entry->textFont.empty() ? ctx.texts.systemBoldFont : entry->textFont;
    // The sheet's units are points: its texts are drawn at their full size in it.
    for (double size : kWisdomTextSizes) {
        auto text = ctx.text(entry->text, font, size, kWisdomTextWidth, render::TextAlign::Center);
        text->xScale = text->yScale = 1;
        if (text->height() >= kWisdomTextMaxHeight) continue;
        text->anchorX = text->anchorY = 0.5;
        text->x = origin.x + kWisdomTextX;
        text->y = origin.y + kWisdomTextY;
        text->tint = kWisdomTextColour;
        written->insert(text);
        break;
    }
    for (double size : kWisdomNameSizes) {
        auto name = ctx.text(entry->nameAndDate, kWisdomNameFont, size, 0, render::TextAlign::Center);
        name->xScale = name->yScale = 1;
        if (name->width() >= kWisdomNameMaxWidth) continue;
        // Its top where the tallest text ends (125 + 190 / 2), so that the two never meet;
        // two lines at 24 points then stand centred about 250 below the origin.
        name->anchorX = 0.5;
        name->anchorY = 0;
        name->x = origin.x + kWisdomNameX;
        name->y = origin.y + kWisdomTextY + kWisdomTextMaxHeight / 2 + 2;
        name->tint = kWisdomNameColour;
        written->insert(name);
        break;
    }
    return entry->code;
}

}  // namespace morvel::game
