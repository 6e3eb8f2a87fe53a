#include "Starts.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

// How far past where the pages of the one before end a source may start.
constexpr size_t Reach = 3;

// The text shared with each source's first page, and minus the pages off.
using TScore = std::pair<long, long>;
constexpr TScore Unreached = {LONG_MIN, LONG_MIN};

TScore operator+(const TScore& a, const TScore& b) { return {a.first + b.first, a.second + b.second}; }

long Off(size_t page, size_t expected) { return -std::labs(static_cast<long>(page) - static_cast<long>(expected)); }

class TSharedText {
public:
    explicit TSharedText(const TPdfDocument& merged) {
        for (const auto& page : merged.runs) {
            texts.emplace_back();
            for (const TPdfRun& run : page) texts.back().insert(run.text);
        }
    }

    // The runs of source's first page whose text merged page has.
    long At(const TPdfDocument& source, size_t page) const {
        if (page >= texts.size() || !source.Pages()) return 0;
        return std::count_if(source.runs[0].begin(), source.runs[0].end(),
                             [&](const TPdfRun& run) { return texts[page].count(run.text) > 0; });
    }

private:
    std::vector<std::unordered_set<std::string>> texts;
};

}  // namespace

std::vector<size_t> Starts(const std::vector<const TPdfDocument*>& sources, const TPdfDocument& merged) {
    if (sources.empty()) return {};
    const size_t pages = merged.Pages();
    const TSharedText shared(merged);
    std::vector<std::vector<TScore>> best(sources.size(), std::vector<TScore>(pages + 1, Unreached));
    std::vector<std::vector<size_t>> from(sources.size(), std::vector<size_t>(pages + 1, 0));
    best[0][0] = {shared.At(*sources[0], 0), 0};
    for (size_t i = 1; i < sources.size(); ++i)
        for (size_t at = 0; at <= pages; ++at) {
            if (best[i - 1][at] == Unreached) continue;
            const size_t expected = at + sources[i - 1]->Pages();
            const size_t last = std::min(expected + Reach, pages);
            // From where the one before starts: it may have lost all its
            // pages, and then the text of that page is not its own.
            for (size_t page = at; page <= last; ++page) {
                const long lost = page == at ? shared.At(*sources[i - 1], at) : 0;
                const TScore score = best[i - 1][at] + TScore{shared.At(*sources[i], page) - lost, Off(page, expected)};
                if (score > best[i][page]) {
                    best[i][page] = score;
                    from[i][page] = at;
                }
            }
        }
    std::vector<size_t> starts(sources.size());
    TScore end = Unreached;
    for (size_t page = 0; page <= pages; ++page) {
        if (best.back()[page] == Unreached) continue;
        const TScore score = best.back()[page] + TScore{0, Off(pages, page + sources.back()->Pages())};
        if (score > end) {
            end = score;
            starts.back() = page;
        }
    }
    for (size_t i = sources.size() - 1; i > 0; --i) starts[i - 1] = from[i][starts[i]];
    return starts;
}
