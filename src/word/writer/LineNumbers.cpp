#include "writer/LineNumbers.h"

#include "uno/NumberingTypes.h"
#include "uno/UnoText.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/LineNumberPosition.hpp>
#include <com/sun/star/text/XLineNumberingProperties.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <cmath>
#include <string>

using namespace css;
using rtl::OUString;

namespace {

sal_Int16 Position(const std::string& position) {
    if (position == "right") return style::LineNumberPosition::RIGHT;
    if (position == "inner") return style::LineNumberPosition::INSIDE;
    if (position == "outer") return style::LineNumberPosition::OUTSIDE;
    return style::LineNumberPosition::LEFT;
}

// Every paragraph of text, in its tables' cells too.
void LeaveOut(const uno::Reference<text::XText>& text) {
    const auto items = uno::Reference<container::XEnumerationAccess>(text, uno::UNO_QUERY_THROW)->createEnumeration();
    while (items->hasMoreElements()) {
        const uno::Reference<lang::XServiceInfo> item(items->nextElement(), uno::UNO_QUERY_THROW);
        if (const uno::Reference<text::XTextTable> table{item, uno::UNO_QUERY}; table.is()) {
            for (const OUString& cell : table->getCellNames())
                LeaveOut(uno::Reference<text::XText>(table->getCellByName(cell), uno::UNO_QUERY_THROW));
        } else if (item->supportsService("com.sun.star.text.Paragraph")) {
            uno::Reference<beans::XPropertySet>(item, uno::UNO_QUERY_THROW)->setPropertyValue("ParaLineNumberCount", uno::Any(false));
        }
    }
}

}  // namespace

void NumberLinesFromHere(const uno::Reference<frame::XModel>& target, const TLineNumbering& numbering) {
    LeaveOut(uno::Reference<text::XTextDocument>(target, uno::UNO_QUERY_THROW)->getText());
    const uno::Reference<beans::XPropertySet> lines =
        uno::Reference<text::XLineNumberingProperties>(target, uno::UNO_QUERY_THROW)->getLineNumberingProperties();
    const std::pair<const char*, uno::Any> values[] = {
        {"Interval", uno::Any(static_cast<sal_Int16>(numbering.increment))},
        {"Distance", uno::Any(static_cast<sal_Int32>(std::lround(numbering.offset * 1000)))},
        {"NumberingType", uno::Any(NumberingType(numbering.format))},
        {"NumberPosition", uno::Any(Position(numbering.position))},
        {"CountEmptyLines", uno::Any(numbering.countEmptyLines)},
        {"CountLinesInFrames", uno::Any(numbering.countInTextBoxes)},
        {"RestartAtEachPage", uno::Any(numbering.restartOnPage)},
        {"SeparatorText", uno::Any(ToUno(numbering.separator))},
        {"SeparatorInterval", uno::Any(static_cast<sal_Int16>(numbering.separatorIncrement))},
        {"IsOn", uno::Any(true)}};
    for (const auto& [name, value] : values) lines->setPropertyValue(OUString::createFromAscii(name), value);
}
