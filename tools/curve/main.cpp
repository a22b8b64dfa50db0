// morvel-curve: draws the difficulty curve of the solver's report as an SVG picture and
// prints it as a Markdown table, for the README.
#include <fstream>
#include <iostream>
#include <sstream>

#include "curve/curve_svg.h"
#include "platform/storage.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: morvel-curve REPORT.json OUT.svg\n"
                     "Draws the win rate per position of every device class in the solver's report\n"
                     "and prints the medians per band as a Markdown table.\n";
        return 2;
    }
    auto text = morvel::platform::Storage::readFile(argv[1]);
    auto report = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!report.is_object() || !report.contains("devices")) {
        std::cerr << "morvel-curve: " << argv[1] << " is no solver report with device classes (morvel-solve --report)\n";
        return 1;
    }
    std::string why;
    if (!morvel::platform::Storage::writeFileAtomic(argv[2], morvel::curve::curveSvg(report), &why)) {
        std::cerr << "morvel-curve: cannot write " << argv[2] << ": " << why << "\n";
        return 1;
    }
    std::cout << morvel::curve::curveTable(report);
    return 0;
}
