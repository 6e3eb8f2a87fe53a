// Where the look test finds each source in a merged result: a source that
// gained or lost pages, or has no text, must not move the sources after it
// off their pages, or every one of them reads as lost.
#include "Starts.h"

#include <gtest/gtest.h>

namespace {

using TPages = std::vector<std::vector<std::string>>;

TPdfDocument Pdf(const TPages& pages) {
    TPdfDocument pdf;
    for (const auto& texts : pages) {
        pdf.sizes.emplace_back(595, 842);
        pdf.runs.emplace_back();
        for (const std::string& text : texts) pdf.runs.back().push_back({text, "Serif", 12, 72, 72});
    }
    return pdf;
}

struct TCase {
    const char* what;
    std::vector<TPages> sources;
    TPages merged;
    std::vector<size_t> starts;
};

TEST(StartsTest, EachSourceIsFoundOnItsPages) {
    const std::vector<TCase> cases = {
        {"each as alone", {{{"a"}}, {{"b"}, {"b2"}}, {{"c"}}}, {{"a"}, {"b"}, {"b2"}, {"c"}}, {0, 1, 3}},
        {"a source that gained a page", {{{"a"}}, {{"b"}}, {{"c"}}}, {{"a"}, {"b"}, {"b more"}, {"c"}}, {0, 1, 3}},
        {"a source without text after one whose endnotes went to the end",
         {{{"a"}}, {{"e"}, {"note"}}, {{}}, {{"f"}}},
         {{"a"}, {"e"}, {}, {"f"}, {"note"}},
         {0, 1, 2, 3}},
        {"a source that lost a page, before one of the same text", {{{"x"}, {"y"}}, {{"x"}}}, {{"x", "y"}, {"x"}}, {0, 1}},
        {"a last source without text", {{{"a"}, {"a2"}}, {{}}}, {{"a"}, {"a2"}, {}}, {0, 2}},
        {"a last source lost whole", {{{"a"}}, {{"b"}}}, {{"a"}}, {0, 1}},
        {"a source lost whole between others", {{{"a"}}, {{"gone"}}, {{"c"}}, {{"d"}}}, {{"a"}, {"c"}, {"d"}}, {0, 1, 1, 2}},
    };
    for (const TCase& c : cases) {
        std::vector<TPdfDocument> alone;
        for (const TPages& source : c.sources) alone.push_back(Pdf(source));
        std::vector<const TPdfDocument*> sources;
        for (const TPdfDocument& source : alone) sources.push_back(&source);
        EXPECT_EQ(Starts(sources, Pdf(c.merged)), c.starts) << c.what;
    }
}

}  // namespace
