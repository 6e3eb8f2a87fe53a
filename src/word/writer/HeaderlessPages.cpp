#include "writer/HeaderlessPages.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>

#include <vector>

using namespace css;
using rtl::OUString;

namespace {

// The page style properties of one edge of the page.
struct TEdge {
    const char *on, *margin, *height, *spacing, *text;
};
constexpr TEdge Edges[] = {{"HeaderIsOn", "TopMargin", "HeaderHeight", "HeaderBodyDistance", "HeaderText"},
                           {"FooterIsOn", "BottomMargin", "FooterHeight", "FooterBodyDistance", "FooterText"}};

// The smallest header or footer the engine keeps, in 1/100 mm: a Word
// file's lower ones come back from it this high.
constexpr sal_Int32 Smallest = 100;

bool Flag(const uno::Reference<beans::XPropertySet>& style, const char* name) {
    bool value = false;
    style->getPropertyValue(OUString::createFromAscii(name)) >>= value;
    return value;
}

// The only paragraph of a new header or footer, one point high with no
// spacing, whatever style it has.
void MakeTiny(const uno::Reference<text::XText>& text) {
    const auto paragraphs = uno::Reference<container::XEnumerationAccess>(text, uno::UNO_QUERY_THROW)->createEnumeration();
    const OUString names[] = {"CharHeight", "CharHeightAsian", "CharHeightComplex", "ParaBottomMargin",
                              "ParaLineSpacing", "ParaTopMargin"};
    const uno::Any values[] = {uno::Any(1.0f), uno::Any(1.0f), uno::Any(1.0f), uno::Any(sal_Int32(0)),
                               uno::Any(style::LineSpacing{style::LineSpacingMode::PROP, 100}), uno::Any(sal_Int32(0))};
    while (paragraphs->hasMoreElements())
        uno::Reference<beans::XMultiPropertySet>(paragraphs->nextElement(), uno::UNO_QUERY_THROW)
            ->setPropertyValues(uno::Sequence<OUString>(names, std::size(names)),
                                uno::Sequence<uno::Any>(values, std::size(values)));
}

// The body keeps its place: the margin is split between the distance to
// the new header and the header itself.
void AddTiny(const uno::Reference<beans::XPropertySet>& style, const TEdge& edge) {
    sal_Int32 margin = 0;
    style->getPropertyValue(OUString::createFromAscii(edge.margin)) >>= margin;
    const sal_Int32 height = margin / 2;
    if (height < Smallest) return;
    style->setPropertyValue(OUString::createFromAscii(edge.on), uno::Any(true));
    style->setPropertyValue(OUString::createFromAscii(edge.margin), uno::Any(margin - height));
    style->setPropertyValue(OUString::createFromAscii(edge.spacing), uno::Any(sal_Int32(0)));
    style->setPropertyValue(OUString::createFromAscii(edge.height), uno::Any(height));
    MakeTiny(uno::Reference<text::XText>(style->getPropertyValue(OUString::createFromAscii(edge.text)), uno::UNO_QUERY_THROW));
}

}  // namespace

void KeepHeaderlessPages(const uno::Reference<frame::XModel>& document) {
    const uno::Reference<container::XNameAccess> styles(
        uno::Reference<style::XStyleFamiliesSupplier>(document, uno::UNO_QUERY_THROW)->getStyleFamilies()->getByName("PageStyles"),
        uno::UNO_QUERY_THROW);
    std::vector<uno::Reference<beans::XPropertySet>> pageStyles;
    for (const OUString& name : styles->getElementNames())
        pageStyles.emplace_back(styles->getByName(name), uno::UNO_QUERY_THROW);
    for (const TEdge& edge : Edges) {
        bool any = false;
        for (const auto& style : pageStyles) any = any || Flag(style, edge.on);
        if (!any) continue;
        for (const auto& style : pageStyles)
            if (!Flag(style, edge.on)) AddTiny(style, edge);
    }
}
