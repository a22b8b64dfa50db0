// Renders the message cards of the social-media level into the bundle:
//   tweet_cards --posts posts.json --regular Sans.ttf --bold Sans-Bold.ttf --out <bundle>/tex/tweets
//               [--count 252]
// Writes <n>.png (600 pixels wide) and <n>@2x.png for every post; with --count, a posts file
// holding another number of posts is refused (the game picks n from 1 to 252).

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "tweet_card.h"

int main(int argc, char** argv) {
    std::string posts, regular, bold, out;
    long count = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--posts") posts = value;
        else if (flag == "--regular") regular = value;
        else if (flag == "--bold") bold = value;
        else if (flag == "--out") out = value;
        else if (flag == "--count") count = std::strtol(value.c_str(), nullptr, 10);
        else {
            std::cerr << "tweet_cards: unknown option " << flag << "\n";
            return 2;
        }
    }
    if (posts.empty() || regular.empty() || bold.empty() || out.empty()) {
        std::cerr << "usage: tweet_cards --posts posts.json --regular font.ttf --bold font.ttf --out dir [--count n]\n";
        return 2;
    }
    std::ifstream in(posts, std::ios::binary);
    if (!in) {
        std::cerr << "tweet_cards: cannot read " << posts << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    std::string error;
    const auto feed = morvel::tools::parseTweetFeed(text.str(), error);
    if (!feed) {
        std::cerr << "tweet_cards: " << posts << ": " << error << "\n";
        return 1;
    }
    if (count >= 0 && static_cast<long>(feed->posts.size()) != count) {
        std::cerr << "tweet_cards: " << posts << " holds " << feed->posts.size() << " posts, wanted " << count << "\n";
        return 1;
    }
    int status = 1;
    {
        auto renderer = morvel::tools::TweetCardRenderer::open(regular, bold, error);
        if (renderer && morvel::tools::writeTweetCards(*feed, *renderer, out, error)) {
            std::cout << "tweet_cards: " << feed->posts.size() << " cards in " << out << "\n";
            status = 0;
        } else {
            std::cerr << "tweet_cards: " << error << "\n";
        }
    }
    TTF_Quit();
    SDL_Quit();
    return status;
}
