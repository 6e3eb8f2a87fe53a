// Each document's captions count a variable that no document before it
// counted, so that they number from 1 again.
#include "Fodt.h"

#include "odf/SequenceNaming.h"

#include <gtest/gtest.h>

namespace {

// A document with two tables captioned by sequence name, and a list of them.
std::unique_ptr<TFlatOdf> Captioned(const std::string& name) {
    const std::string caption = R"(<text:p>)" + name + R"( <text:sequence text:name=")" + name + R"(" text:formula="ooow:)" + name +
                                R"(+1" style:num-format="1">1</text:sequence></text:p>)";
    return ReadFodt({.text = R"(<text:sequence-decls><text:sequence-decl text:display-outline-level="0" text:name=")" + name +
                             R"("/><text:sequence-decl text:display-outline-level="0" text:name="Drawing"/></text:sequence-decls>)"
                             R"(<text:table-index text:name="List"><text:table-index-source text:caption-sequence-name=")" +
                             name + R"("/></text:table-index>)" + caption + caption,
                     .namespaces = R"(xmlns:ooow="http://openoffice.org/2004/writer")"});
}

TEST(SequenceNamingTest, LaterDocumentsCountVariablesOfTheirOwn) {
    TUsedNames result;
    const char* const expected[] = {"Table", "Table_2", "Table_3"};
    for (const char* name : expected) {
        const auto odf = Captioned("Table");
        NumberSequencesApart(*odf, result);
        EXPECT_EQ(Count(odf->text, (std::string(".//text:sequence[@text:name='") + name + "']").c_str()), 2u) << Xml(odf->text);
        EXPECT_EQ(Selected(odf->text, ".//text:sequence/@text:formula"), std::string("ooow:") + name + "+1");
        EXPECT_EQ(Selected(odf->text, ".//text:sequence-decl[1]/@text:name"), name);
        EXPECT_EQ(Selected(odf->text, ".//text:sequence-decl[2]/@text:name"), "Drawing") << "declared, not counted";
        EXPECT_EQ(Selected(odf->text, ".//@text:caption-sequence-name"), name);
    }
    const auto figures = Captioned("Figure");
    NumberSequencesApart(*figures, result);
    EXPECT_EQ(Selected(figures->text, ".//text:sequence/@text:name"), "Figure") << "a variable counted by none before";
}

TEST(SequenceNamingTest, FormulasRenameTheVariableAlone) {
    TUsedNames result;
    NumberSequencesApart(*Captioned("Table"), result);
    const auto odf = ReadFodt({.text = R"(<text:p><text:sequence text:name="Table" text:formula="ooow:Table+ooow:Tables*Table">3</text:sequence></text:p>)",
                               .namespaces = R"(xmlns:ooow="http://openoffice.org/2004/writer")"});
    NumberSequencesApart(*odf, result);
    EXPECT_EQ(Selected(odf->text, ".//text:sequence/@text:formula"), "ooow:Table_2+ooow:Tables*Table_2");
}

}  // namespace
