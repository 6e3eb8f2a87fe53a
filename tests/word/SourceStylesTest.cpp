// Sources whose styles have the same names but different looks, merged:
// each keeps its own paragraph styles, its own lists and its paragraphs'
// own formatting, as the result shows once the test's own engine has
// turned it into a PDF.
#include "Documents.h"
#include "Engines.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;

// The look one source gives its paragraph styles and its list.
struct TLook {
    const char* marker;
    const char* bodyFont;
    const char* quoteFont;
    const char* listLevel;  // ODF list level style
    // One paragraph, which merges with the break before it, after a source
    // whose last words have a look of their own.
    bool bodyOnly = false;
};

const char* const Numbered = R"(<text:list-level-style-number text:level="1" style:num-format="1" style:num-suffix="."/>)";
const char* const Bulleted = R"(<text:list-level-style-bullet text:level="1" text:bullet-char="*"/>)";

std::string Fodt(const TLook& look) {
    const std::string m = look.marker;
    return FlatOdfOpening() + std::string(R"(<office:styles>
<style:style style:name="Standard" style:family="paragraph"><style:text-properties fo:font-family="')") +
           look.bodyFont + R"('" fo:font-size="11pt"/></style:style>
<style:style style:name="Quote" style:family="paragraph" style:parent-style-name="Standard"><style:text-properties fo:font-family="')" +
           look.quoteFont + R"('"/></style:style>
<text:list-style style:name="Steps">)" + look.listLevel + R"(</text:list-style>
</office:styles>
<office:automatic-styles>
<style:style style:name="Centred" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="center"/></style:style>
<style:style style:name="Loud" style:family="text"><style:text-properties fo:font-family="'Liberation Serif'" fo:font-size="16pt" fo:font-weight="bold"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p text:style-name="Standard">)" + m + R"(-body</text:p>)" + (look.bodyOnly ? "" : R"(
<text:p text:style-name="Quote">)" + m + R"(-quote</text:p>
<text:p text:style-name="Centred">)" + m + R"(-centred</text:p>
<text:list text:style-name="Steps"><text:list-item><text:p text:style-name="Standard">)" + m + R"(-step</text:p></text:list-item></text:list>
<text:p text:style-name="Standard">)" + m + R"(-closing <text:span text:style-name="Loud">loudly</text:span></text:p>)") + R"(
</office:text></office:body></office:document>
)";
}

const TPdfRun* Find(const std::vector<TPdfRun>& runs, const std::string& text) {
    const auto found = std::find_if(runs.begin(), runs.end(), [&](const TPdfRun& r) { return r.text.find(text) != std::string::npos; });
    return found == runs.end() ? nullptr : &*found;
}

// The list label stands on the item's line, before its text, in a run of
// its own or at the start of the item's.
std::string Label(const std::vector<TPdfRun>& runs, const TPdfRun& item, const std::string& text) {
    std::string label;
    for (const TPdfRun& r : runs)
        if (std::abs(r.top - item.top) <= 2 && r.left < item.left) label += r.text;
    return label + item.text.substr(0, item.text.find(text));
}

TEST(SourceStyles, SameNamedStylesKeepEachSourcesLook) {
    const std::vector<TLook> looks = {{"alpha", "Liberation Mono", "Liberation Sans", Numbered},
                                      {"beta", "Liberation Sans", "Liberation Mono", Bulleted},
                                      {"gamma", "Liberation Mono", "", "", true}};
    const TempDir dir;
    std::vector<fs::path> flat;
    std::vector<std::string> paths;
    for (const TLook& look : looks) {
        flat.push_back(dir.Write(std::string("flat/") + look.marker + ".fodt", Fodt(look)));
        paths.push_back(dir.Path(std::string("in/") + look.marker + ".doc").string());
    }
    Convert(flat, "doc:MS Word 97", dir.Path("in"), dir);
    const fs::path result = dir.Path("merged.doc");
    MergeDocuments(paths, result.string());

    const fs::path pdf = Pdf(result, dir);
    for (size_t page = 0; page < looks.size(); ++page) {
        const TLook& look = looks[page];
        const std::string m = look.marker;
        const auto runs = PdfRuns(pdf, static_cast<int>(page) + 1, dir);
        const TPdfRun* body = Find(runs, m + "-body");
        ASSERT_TRUE(body) << m << " is not on page " << page + 1;
        const auto family = [](const char* font) {
            std::string name = font;
            name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
            return name;
        };
        EXPECT_EQ(family(look.bodyFont), body->font) << m;
        if (look.bodyOnly) continue;
        const TPdfRun* quote = Find(runs, m + "-quote");
        const TPdfRun* centred = Find(runs, m + "-centred");
        const TPdfRun* step = Find(runs, m + "-step");
        ASSERT_TRUE(quote && centred && step) << m << " is not all on page " << page + 1;
        EXPECT_EQ(family(look.quoteFont), quote->font) << m;
        EXPECT_EQ(family(look.bodyFont), centred->font) << m;
        EXPECT_GT(centred->left, body->left + 100) << m << ": the centred paragraph lost its alignment";
        EXPECT_EQ(look.listLevel == Numbered ? "1." : "*", Label(runs, *step, m + "-step")) << m << ": the list took another's numbering";
    }
    ExpectInOrder({"alpha-body", "alpha-step", "beta-body", "beta-step", "gamma-body"}, DocText(result, dir));
}

}  // namespace
