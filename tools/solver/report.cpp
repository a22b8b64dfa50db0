/*
 * Turns solver outcomes into a JSON report with one part per device class, and renders that JSON
 * as Markdown. deviceReport builds a part from one run, and refreshCurve derives the part's bands
 * and rank correlation from its level list. mergeReport lays a new part over the stored one by
 * position and derives the curve again, because the merged levels change both figures.
 * reportMarkdown computes no statistics of its own, so the bands and the correlation must be in
 * the JSON before it runs. A level without strips carries a null win rate, which the curve skips
 * and the table replaces with the level's status.
 */
#include "solver/report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

#include "solver/player_model.h"

namespace morvel::solver {

namespace {

/// Ranks from 1, ties sharing the mean of the ranks they span.
std::vector<double> ranks(const std::vector<double>& v) {
    // Sorts indices instead of values, so each rank can be written back to the slot its value came
    // from. For {0.5, 0.2, 0.5} the order starts with index 1, and the result is {2.5, 1, 2.5}.
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < v.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
        // i and j are the zero-based ends of a run of equal values, hence the + 1: a tie over
        // sorted places 1 and 2 gives (1 + 2) / 2 + 1 = 2.5.
        double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2 + 1;
        for (size_t k = i; k <= j; ++k) r[order[k]] = mean;
        i = j + 1;
    }
    return r;
}

// Takes a fraction and keeps one decimal: 0.1234 becomes "12.3 %".
std::string percent(double rate) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << rate * 100 << " %";
    return s.str();
}

}  // namespace

// Spearman's correlation: Pearson's formula applied to the ranks, so only the order of the values
// counts, not their spacing. Fewer than two pairs have no order and give 0.
double rankCorrelation(const std::vector<std::pair<double, double>>& pairs) {
    if (pairs.size() < 2) return 0;
    std::vector<double> a, b;
    for (auto [x, y] : pairs) a.push_back(x), b.push_back(y);
    auto ra = ranks(a), rb = ranks(b);
    // Tied ranks share their mean, which leaves the sum of the ranks unchanged, so (n + 1) / 2 is
    // the mean rank with or without ties.
    double n = static_cast<double>(pairs.size()), meanRank = (n + 1) / 2;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
        sab += (ra[i] - meanRank) * (rb[i] - meanRank);
        saa += (ra[i] - meanRank) * (ra[i] - meanRank);
        sbb += (rb[i] - meanRank) * (rb[i] - meanRank);
    }
    // When all values on one side are equal, every rank there is the mean rank and its sum of
    // squares is exactly 0; returning 0 avoids dividing by zero.
    return saa == 0 || sbb == 0 ? 0 : sab / std::sqrt(saa * sbb);
}

// Takes a copy because it sorts. An even count averages the two middle values, and an empty list
// gives 0, so callers need the count to tell "no data" from a true 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Splits positions 1 to length into bands and takes the median rate of each. With length 63 the
// band from 61 would hold only three positions, so it is dropped and the band from 31 runs to 63.
// With length 200 the last band is 181 to 200. Length 0 gives no bands.
std::vector<PositionBand> positionBands(const std::vector<std::pair<int, double>>& byPosition, int length) {
    std::vector<PositionBand> bands;
    // The first few levels are the welcome, the next ones the learning; then even stretches.
    for (int from : {1, 6, 31, 61}) bands.push_back({from, from == 1 ? 5 : from == 6 ? 30 : from == 31 ? 60 : 120});
    for (int from = 121; from <= length; from += 60) bands.push_back({from, from + 59});
    while (!bands.empty() && bands.back().from > length) bands.pop_back();
    // A remainder shorter than the welcome's five positions joins the band before it.
    if (bands.size() > 1 && length - bands.back().from + 1 < 5) bands.pop_back();
    // The last band ends exactly at the length, whether that cuts it short or stretches it over a
    // remainder just dropped.
    if (!bands.empty()) bands.back().to = std::max(bands.back().from, length);
    for (auto& b : bands) {
        std::vector<double> in;
        for (auto [position, rate] : byPosition)
            if (position >= b.from && position <= b.to) in.push_back(rate);
        b.levels = static_cast<int>(in.size());
        b.median = median(in);
    }
    return bands;
}

// Recomputes the bands and the correlation in place from part["levels"], so it must run again
// whenever that list changes. Each level needs a winRate key, null if unmeasured, because reading
// a missing key from a const json is undefined.
void refreshCurve(nlohmann::json& part) {
    const int length = part.value("length", 0);
    // Without a regularLength every level counts as regular. The clamp keeps the regular bands
    // from running past the length.
    const int regular = std::min(length, part.value("regularLength", length));
    std::vector<std::pair<int, double>> byPosition, appended;
    std::vector<std::pair<double, double>> pairs;
    for (const auto& l : part["levels"]) {
        if (!l["winRate"].is_number()) continue;
        int position = l["position"].get<int>();
        double rate = l["winRate"].get<double>();
        (position <= regular ? byPosition : appended).push_back({position, rate});
        // Only regular levels enter the correlation; the later ones are kept in appended for their
        // own band.
        if (position <= regular) pairs.push_back({static_cast<double>(position), rate});
    }
    nlohmann::json bands = nlohmann::json::array();
    auto addBand = [&](const PositionBand& b) {
        bands.push_back({{"from", b.from}, {"to", b.to}, {"levels", b.levels}, {"median", b.median}});
    };
    for (const auto& b : positionBands(byPosition, regular)) addBand(b);
    // The bonus levels and the bill wait until every regular level is finished: a band of
    // their own, outside the curve's correlation.
    if (length > regular) {
        std::vector<double> rates;
        for (auto [position, rate] : appended) rates.push_back(rate);
        addBand({regular + 1, length, static_cast<int>(rates.size()), median(rates)});
    }
    part["bands"] = bands;
    part["rankCorrelation"] = rankCorrelation(pairs);
}

nlohmann::json deviceReport(const std::string& device, const std::vector<LevelOutcome>& outcomes, int length,
                            int regular, const std::string& summary) {
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& o : outcomes) {
        // An unmeasured level gets null for its rate and half-width. A 0 would enter the medians
        // and the correlation as a level that is never won.
        bool measured = o.strips > 0;
        levels.push_back({{"position", o.position}, {"levelId", o.levelId}, {"name", o.name}, {"status", o.status},
                          {"trials", o.trials}, {"frames", o.frames}, {"seconds", o.seconds},
                          {"winRate", measured ? nlohmann::json(o.difficulty) : nlohmann::json(nullptr)},
                          {"strips", o.strips}, {"wins", o.wins}, {"clearOfLines", o.clearOfLines},
                          {"halfWidth", measured ? nlohmann::json(wilsonHalfWidth(o.wins, o.strips)) : nlohmann::json(nullptr)}});
    }
    nlohmann::json part = {{"device", device}, {"summary", summary}, {"length", length},
                           {"regularLength", regular}, {"levels", levels}};
    // Needs length, regularLength and levels already in the part.
    refreshCurve(part);
    return part;
}

nlohmann::json playerDescription(const PlayerModel& m) {
    std::ostringstream about;
    // The delays come from the model, but the batch size, the strip limits and the judging lines
    // are fixed text that repeats sampleWinRate and judgedLines, so a change there must be made
    // here too. The give-up time is a whole-number division: 900 frames read as 15 s.
    about << "Difficulty is the win rate per strip of a human-like player on a fresh game: it reads the card "
          << m.readMinMs / 1000 << "–" << m.readMaxMs / 1000 << " s, releases the strip " << m.releaseMinMs / 1000
          << "–" << m.releaseMaxMs / 1000 << " s after the hand arrives, holds each tap " << m.holdMinMs << "–"
          << m.holdMaxMs << " ms and flips " << m.reactMinMs << "–" << m.reactMaxMs
          << " ms after it sees the strip in the pan (as it lands, or still lying there after a flip), every delay "
             "off by up to ±"
          << m.jitterMs << " ms; a strip is given up after " << m.maxFrames / 60
          << " s. Each level plays strips in batches of 50 until the 95 % Wilson interval is as narrow as the "
             "class's precision, at least 100 strips and at most 1.96² / (4 p²), the count that gives ±p at the "
             "worst rate, one half (2401 strips for ±2 points); or, sooner, until the 99 % interval (looked at after "
             "every batch) lies clear of every "
             "line the level is judged by: 30 % for positions 1–5, 12 % for 6–30, 1.5 % for every regular level "
             "(the bonus levels and the bill are judged by none). The rank correlation is taken over the regular "
             "levels; the bonus levels and the bill, which wait until every regular level is finished, have a "
             "band of their own.";
    return {{"description", about.str()},
            {"readMs", {m.readMinMs, m.readMaxMs}},
            {"releaseMs", {m.releaseMinMs, m.releaseMaxMs}},
            {"holdMs", {m.holdMinMs, m.holdMaxMs}},
            {"reactMs", {m.reactMinMs, m.reactMaxMs}},
            {"jitterMs", m.jitterMs},
            {"maxFrames", m.maxFrames}};
}

// Works on its own copies and returns the merged report. A report that is not an object with a
// devices object is replaced by an empty one; other device classes keep their parts untouched.
nlohmann::json mergeReport(nlohmann::json report, const std::string& device, nlohmann::json part,
                           const nlohmann::json& player) {
    if (!report.is_object() || !report.contains("devices") || !report["devices"].is_object())
        report = {{"devices", nlohmann::json::object()}};
    report["player"] = player;
    auto& devices = report["devices"];
    // A run over some positions replaces those levels' figures and keeps the rest.
    if (devices.contains(device) && devices[device].contains("levels") && devices[device]["levels"].is_array()) {
        // Keyed by position, so the old levels go in first, the new ones overwrite them, and the
        // list comes out sorted.
        std::map<int, nlohmann::json> byPosition;
        for (const auto& l : devices[device]["levels"]) byPosition[l["position"].get<int>()] = l;
        // The levels a run did not reach keep the figures of the runs before, which the
        // report names.
        const bool partial = static_cast<int>(part["levels"].size()) < part.value("length", 0);
        // Must be settled before part["levels"] is rebuilt below. A run of 10 levels out of 120 is
        // partial and adds the previous summary to the earlier ones; a run that covers the full
        // length carries no earlier summaries over.
        if (partial) {
            const auto& old = devices[device];
            nlohmann::json earlier = old.contains("earlier") ? old["earlier"] : nlohmann::json::array();
            if (old.contains("summary")) earlier.push_back(old["summary"]);
            part["earlier"] = earlier;
        }
        for (const auto& l : part["levels"]) byPosition[l["position"].get<int>()] = l;
        part["levels"] = nlohmann::json::array();
        // Stored levels beyond the new length are dropped. A part without a length keeps them all,
        // since the default is the position itself.
        for (auto& [position, l] : byPosition)
            if (position <= part.value("length", position)) part["levels"].push_back(std::move(l));
        // The curve already in the part covers only the new run's levels.
        refreshCurve(part);
    }
    devices[device] = std::move(part);
    return report;
}

// Expects a devices object whose parts hold levels, bands and rankCorrelation. Every header,
// separator and row loops over devices in the same order, which keeps the columns aligned.
std::string reportMarkdown(const nlohmann::json& report) {
    std::ostringstream md;
    const auto& devices = report["devices"];
    md << "# Level solver report\n\n";
    if (report.contains("player")) md << report["player"].value("description", "") << "\n\n";
    for (const auto& [name, d] : devices.items()) {
        md << "- **" << name << "**: " << d.value("summary", "") << "\n";
        if (d.contains("earlier"))
            for (const auto& e : d["earlier"]) md << "  - the other levels as before: " << e.get<std::string>() << "\n";
    }
    md << "\n## The curve\n\nMedian win rate per strip by play position, and the rank correlation of the win rate "
          "with the position (−1: every level harder than the one before).\n\n| positions |";
    for (const auto& [name, d] : devices.items()) md << " " << name << " |";
    md << "\n|---|";
    for (size_t i = 0; i < devices.size(); ++i) md << "---|";
    md << "\n";
    // The first class supplies the band rows and their labels, and the others are matched by
    // index. A class with fewer bands, or with no measured level in a band, shows a dash.
    const nlohmann::json* first = devices.empty() ? nullptr : &devices.begin().value();
    if (first)
        for (size_t b = 0; b < (*first)["bands"].size(); ++b) {
            const auto& band = (*first)["bands"][b];
            md << "| " << band["from"].get<int>() << "–" << band["to"].get<int>() << " |";
            for (const auto& [name, d] : devices.items())
                md << " "
                   << (b < d["bands"].size() && d["bands"][b]["levels"].get<int>() > 0
                           ? percent(d["bands"][b]["median"].get<double>())
                           : "—")
                   << " |";
            md << "\n";
        }
    md << "| rank correlation |";
    for (const auto& [name, d] : devices.items()) {
        // A stream of its own keeps the fixed two-decimal format from sticking to md.
        std::ostringstream r;
        r << std::fixed << std::setprecision(2) << d["rankCorrelation"].get<double>();
        md << " " << r.str() << " |";
    }
    md << "\n\n## Levels\n\nWin rate per strip (± half the 95 % interval) and strips played, per device class.\n\n"
          "| position | level | name |";
    for (const auto& [name, d] : devices.items()) md << " " << name << " |";
    md << "\n|---|---|---|";
    for (size_t i = 0; i < devices.size(); ++i) md << "---|";
    md << "\n";
    // Rows by position; a class that has not measured a level leaves its cell empty.
    std::map<int, std::map<std::string, const nlohmann::json*>> rows;
    // The cells point into the report, which outlives this function, so no level is copied.
    for (const auto& [name, d] : devices.items())
        for (const auto& l : d["levels"]) rows[l["position"].get<int>()][name] = &l;
    for (const auto& [position, cells] : rows) {
        // A row exists only once some class has listed the position, so there is a first cell to
        // take the level's id and name from.
        const nlohmann::json& any = *cells.begin()->second;
        md << "| " << position << " | " << any["levelId"].get<int>() << " | " << any["name"].get<std::string>() << " |";
        for (const auto& [name, d] : devices.items()) {
            auto c = cells.find(name);
            md << " ";
            if (c != cells.end()) {
                const auto& l = *c->second;
                // Without a rate the half-width is null too, so the status is printed instead of
                // numbers.
                if (l["winRate"].is_number())
                    md << percent(l["winRate"].get<double>()) << " ± " << percent(l["halfWidth"].get<double>()) << " ("
                       << l["strips"].get<int>() << ")";
                else
                    md << l["status"].get<std::string>();
                if (l["status"] == "unsolved") md << ", unsolved";
            }
            md << " |";
        }
        md << "\n";
    }
    return md.str();
}

}  // namespace morvel::solver
