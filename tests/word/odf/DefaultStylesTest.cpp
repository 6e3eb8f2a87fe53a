// The values of a document's default styles, which insertion drops, kept in
// the styles that would have inherited them, and the engine's own defaults
// stated where the document leaves them unsaid.
#include "Fodt.h"

#include "odf/DefaultStyles.h"

#include <gtest/gtest.h>

namespace {

struct TExpectation {
    const char* xpath;
    const char* expected;
};

void ExpectAll(const TFlatOdf& odf, std::initializer_list<TExpectation> expectations) {
    for (const TExpectation& e : expectations) EXPECT_EQ(Selected(odf, e.xpath), e.expected) << e.xpath << "\n" << Xml(odf.root);
}

// Into every style of the family without a parent (one that sets nothing
// itself too), under what it sets itself: attributes and tab stops; not
// the tab distance, which only a default style may hold.
TEST(FoldDefaultStylesTest, DefaultsGoIntoTheRootStyles) {
    const auto odf = ReadFodt({
        .styles = R"(<style:default-style style:family="paragraph">
<style:paragraph-properties style:tab-stop-distance="2cm" fo:margin-bottom="0.2cm"><style:tab-stops><style:tab-stop style:position="1cm"/></style:tab-stops></style:paragraph-properties>
<style:text-properties fo:font-size="11pt" style:letter-kerning="true"/></style:default-style>
<style:default-style style:family="graphic"><style:graphic-properties draw:fill="none"/></style:default-style>
<style:style style:name="Standard" style:family="paragraph"><style:text-properties fo:font-size="14pt"/></style:style>
<style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard"/>
<style:style style:name="Text_20_body" style:display-name="Text body" style:family="paragraph" style:class="text"/>
<style:style style:name="Frame" style:family="graphic"/>)",
        .automatic = R"(<style:style style:name="P1" style:family="paragraph">
<style:paragraph-properties><style:tab-stops><style:tab-stop style:position="5cm"/></style:tab-stops></style:paragraph-properties></style:style>
<style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard"/>)"});
    FoldDefaultStyles(*odf);
    EXPECT_EQ(Count(odf->root, "//style:default-style"), 0u);
    ExpectAll(*odf, {
        {"//style:style[@style:name='Standard']//@fo:font-size", "14pt"},
        {"//style:style[@style:name='Standard']//@style:letter-kerning", "true"},
        {"//style:style[@style:name='Standard']//@fo:margin-bottom", "0.2cm"},
        {"//style:style[@style:name='Standard']//style:tab-stop/@style:position", "1cm"},
        {"//style:style[@style:name='Standard']//@style:tab-stop-distance", ""},
        {"//style:style[@style:name='Text_20_body']//@fo:font-size", "11pt"},
        {"//style:style[@style:name='Text_20_body']//@fo:margin-bottom", "0.2cm"},
        {"//style:style[@style:name='P1']//@fo:font-size", "11pt"},
        {"//style:style[@style:name='P1']//style:tab-stop[1]/@style:position", "5cm"},
        {"//style:style[@style:name='Frame']//@draw:fill", "none"},
        {"//style:style[@style:name='Frame']//@fo:font-size", ""},
        {"//style:style[@style:name='Heading']//@fo:font-size", ""},
        {"//style:style[@style:name='P2']//@fo:font-size", ""},
    });
    // What a style sets stands alone: a second value would not be XML.
    const pugi::xml_node text = odf->root.select_node("//style:style[@style:name='Standard']/style:text-properties").node();
    size_t sizes = 0;
    for (pugi::xml_attribute a : text.attributes()) sizes += std::string(a.name()) == "fo:font-size";
    EXPECT_EQ(sizes, 1u);
    EXPECT_EQ(Count(odf->root, "//style:style[@style:name='P1']//style:tab-stop"), 1u);
}

// Pair kerning, on in a new document, is off where the document does not
// say: stated in its default paragraph style, made where it has none.
TEST(StateImpliedDefaultsTest, KerningStatedWhereUnsaid) {
    const struct {
        const char* styles;
        const char* kerning;
        const char* fontSize;
    } cases[] = {
        {"", "false", ""},
        {R"(<style:default-style style:family="graphic"><style:text-properties fo:font-size="9pt"/></style:default-style>)", "false", ""},
        {R"(<style:default-style style:family="paragraph"><style:text-properties fo:font-size="11pt"/></style:default-style>)", "false", "11pt"},
        {R"(<style:default-style style:family="paragraph"><style:text-properties style:letter-kerning="true"/></style:default-style>)", "true", ""},
    };
    for (const auto& c : cases) {
        const auto odf = ReadFodt({.styles = c.styles});
        StateImpliedDefaults(*odf);
        EXPECT_EQ(Count(odf->styles, "style:default-style[@style:family='paragraph']"), 1u) << c.styles;
        ExpectAll(*odf, {
            {"//style:default-style[@style:family='paragraph']/style:text-properties/@style:letter-kerning", c.kerning},
            {"//style:default-style[@style:family='paragraph']/style:text-properties/@fo:font-size", c.fontSize},
        });
    }
}

}  // namespace
