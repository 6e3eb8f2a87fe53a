// The names the result's styles show in Word: the first source's keep
// their own names, a later source's style is renamed only where the result
// has another style of that name, and sources with the very same style
// share it. Read back from the result by the test's own engine.
#include "Documents.h"
#include "Engines.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>

namespace {

namespace fs = std::filesystem;

struct TSource {
    const char* marker;
    const char* headingFont;
};

// Body, "Heading 1" and "Quote" styles, the heading's font as given.
std::string Fodt(const TSource& source) {
    const std::string m = source.marker;
    return FlatOdfOpening() + std::string(R"(<office:styles>
<style:style style:name="Standard" style:family="paragraph"><style:text-properties fo:font-family="'Liberation Serif'" fo:font-size="11pt"/></style:style>
<style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Standard" style:default-outline-level="1"><style:text-properties fo:font-family="')") +
           source.headingFont + R"('" fo:font-size="16pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Quote" style:family="paragraph" style:parent-style-name="Standard"><style:text-properties fo:font-style="italic"/></style:style>
</office:styles>
<office:body><office:text>
<text:h text:style-name="Heading_20_1" text:outline-level="1">)" + m + R"(-heading</text:h>
<text:p text:style-name="Quote">)" + m + R"(-quote</text:p>
<text:p text:style-name="Standard">)" + m + R"(-body</text:p>
</office:text></office:body></office:document>
)";
}

// A flat ODF document read back: each marked paragraph's style and each
// named style's font, by the names they show.
struct TReadBack {
    std::map<std::string, std::string> styleOf;  // marker → style shown
    std::map<std::string, std::string> fontOf;   // style shown → font
};

std::string Shown(pugi::xml_node style) {
    const pugi::xml_attribute display = style.attribute("style:display-name");
    return display ? display.value() : style.attribute("style:name").value();
}

TReadBack ReadBack(const fs::path& fodt, const std::vector<std::string>& markers) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(fodt.c_str())) << fodt;
    const pugi::xml_node root = document.child("office:document");
    std::map<std::string, pugi::xml_node> named, automatic;
    for (pugi::xml_node s : root.child("office:styles").children("style:style")) named[s.attribute("style:name").value()] = s;
    for (pugi::xml_node s : root.child("office:automatic-styles").children("style:style"))
        automatic[s.attribute("style:name").value()] = s;
    TReadBack read;
    for (const auto& [name, style] : named)
        read.fontOf[Shown(style)] = style.child("style:text-properties").attribute("style:font-name").value();
    for (pugi::xpath_node found : root.select_nodes("//text:p | //text:h")) {
        const std::string text = found.node().text().get();
        for (const std::string& marker : markers) {
            if (text.find(marker) == std::string::npos) continue;
            std::string name = found.node().attribute("text:style-name").value();
            if (automatic.count(name)) name = automatic[name].attribute("style:parent-style-name").value();
            read.styleOf[marker] = named.count(name) ? Shown(named[name]) : name;
        }
    }
    return read;
}

TEST(StyleNames, KeptWhereFreeSharedWhereEqualNumberedWhereDifferent) {
    const std::vector<TSource> sources = {
        {"alpha", "Liberation Sans"}, {"beta", "Liberation Mono"}, {"gamma", "Liberation Mono"}};
    const TempDir dir;
    std::vector<fs::path> flat;
    std::vector<std::string> paths, markers;
    for (const TSource& source : sources) {
        flat.push_back(dir.Write(std::string("flat/") + source.marker + ".fodt", Fodt(source)));
        paths.push_back(dir.Path(std::string("in/") + source.marker + ".doc").string());
        for (const char* part : {"-heading", "-quote", "-body"}) markers.push_back(source.marker + std::string(part));
    }
    Convert(flat, "doc:MS Word 97", dir.Path("in"), dir);
    const fs::path result = dir.Path("merged.doc");
    MergeDocuments(paths, result.string());
    Convert({result}, "fodt", dir.Path("back"), dir);
    const TReadBack read = ReadBack(dir.Path("back/merged.fodt"), markers);

    const std::map<std::string, std::string> expected = {
        {"alpha-heading", "Heading 1"},     {"alpha-quote", "Quote"}, {"alpha-body", "Standard"},
        {"beta-heading", "Heading 1 (2)"},  {"beta-quote", "Quote"},  {"beta-body", "Standard"},
        {"gamma-heading", "Heading 1 (2)"}, {"gamma-quote", "Quote"}, {"gamma-body", "Standard"}};
    EXPECT_EQ(expected, read.styleOf);
    ASSERT_TRUE(read.fontOf.count("Heading 1 (2)")) << "no style \"Heading 1 (2)\" in the result";
    EXPECT_EQ("Liberation Mono", read.fontOf.at("Heading 1 (2)"));
    EXPECT_EQ("Liberation Sans", read.fontOf.at("Heading 1"));
    for (const auto& [style, font] : read.fontOf) {
        EXPECT_EQ(std::string::npos, style.find("Quirebind")) << style;
        EXPECT_EQ(std::string::npos, style.find("(3)")) << style << ": sources with the same style did not share it";
        EXPECT_NE("Quote (2)", style) << "identical styles were not shared";
    }
}

}  // namespace
