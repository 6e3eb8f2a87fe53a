#include "sources/OutlineListLevels.h"

#include "odf/OutlineLists.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/NumberingType.hpp>
#include <com/sun/star/text/XChapterNumberingSupplier.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/xml/AttributeData.hpp>

#include <iterator>

using namespace css;

namespace {

// The name the engine gives the outline's numbering.
constexpr const char* OutlineRule = "Outline";

// Whether the outline labels any of its levels: only then has a heading's
// level in it a number to show.
bool OutlineNumbers(const uno::Reference<frame::XModel>& model) {
    const uno::Reference<container::XIndexAccess> levels(
        uno::Reference<text::XChapterNumberingSupplier>(model, uno::UNO_QUERY_THROW)->getChapterNumberingRules(),
        uno::UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < levels->getCount(); ++i) {
        uno::Sequence<beans::PropertyValue> level;
        levels->getByIndex(i) >>= level;
        for (const beans::PropertyValue& property : level) {
            sal_Int16 type = style::NumberingType::NUMBER_NONE;
            if (property.Name == "NumberingType" && (property.Value >>= type) && type != style::NumberingType::NUMBER_NONE)
                return true;
        }
    }
    return false;
}

// The level (from 1) in the outline's list of a heading the outline
// numbers there rather than at its outline level; 0 for any other
// paragraph. values: those of Properties.
const rtl::OUString Properties[] = {"NumberingStyleName", "NumberingIsNumber", "OutlineLevel", "NumberingLevel"};
int OtherListLevel(const uno::Sequence<uno::Any>& values) {
    rtl::OUString rule;
    bool numbered = false;
    sal_Int16 outline = 0, level = 0;
    values[0] >>= rule;
    values[1] >>= numbered;
    values[2] >>= outline;
    values[3] >>= level;
    return rule.equalsAscii(OutlineRule) && numbered && outline > 0 && level + 1 != outline ? level + 1 : 0;
}

void Mark(const uno::Reference<beans::XPropertySet>& paragraph, int level) {
    const rtl::OUString attributes = "ParaUserDefinedAttributes";
    const uno::Reference<container::XNameContainer> container(paragraph->getPropertyValue(attributes), uno::UNO_QUERY_THROW);
    const xml::AttributeData data{rtl::OUString::createFromAscii(OutlineListLevelNamespace), "CDATA",
                                  rtl::OUString::number(level)};
    container->insertByName(rtl::OUString::createFromAscii(OutlineListLevelAttribute), uno::Any(data));
    paragraph->setPropertyValue(attributes, uno::Any(container));
}

}  // namespace

// One call for the properties of each paragraph: the engine is across a
// pipe.
void MarkOutlineListLevels(const uno::Reference<frame::XModel>& model) {
    if (!OutlineNumbers(model)) return;
    const uno::Reference<text::XText> body = uno::Reference<text::XTextDocument>(model, uno::UNO_QUERY_THROW)->getText();
    const auto paragraphs = uno::Reference<container::XEnumerationAccess>(body, uno::UNO_QUERY_THROW)->createEnumeration();
    const uno::Sequence<rtl::OUString> names(Properties, std::size(Properties));
    while (paragraphs->hasMoreElements()) {
        const uno::Reference<lang::XServiceInfo> item(paragraphs->nextElement(), uno::UNO_QUERY_THROW);
        if (!item->supportsService("com.sun.star.text.Paragraph")) continue;
        const int level = OtherListLevel(uno::Reference<beans::XMultiPropertySet>(item, uno::UNO_QUERY_THROW)->getPropertyValues(names));
        if (level) Mark(uno::Reference<beans::XPropertySet>(item, uno::UNO_QUERY_THROW), level);
    }
}
