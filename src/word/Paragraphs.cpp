#include "Paragraphs.h"

#include "HeaderFooters.h"
#include "Properties.h"

#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>

using namespace css;
using rtl::OUString;

namespace {

using TVisit = std::function<void(const uno::Reference<beans::XPropertySet>&)>;

void VisitText(const uno::Reference<text::XText>& text, const TVisit& visit) {
    if (!text.is()) return;
    const auto items = uno::Reference<container::XEnumerationAccess>(text, uno::UNO_QUERY_THROW)->createEnumeration();
    while (items->hasMoreElements()) {
        const uno::Any item = items->nextElement();
        const uno::Reference<text::XTextTable> table(item, uno::UNO_QUERY);
        if (table.is()) {
            for (const OUString& cell : table->getCellNames())
                VisitText(uno::Reference<text::XText>(table->getCellByName(cell), uno::UNO_QUERY), visit);
            continue;
        }
        const uno::Reference<lang::XServiceInfo> info(item, uno::UNO_QUERY);
        if (info.is() && info->supportsService("com.sun.star.text.Paragraph"))
            visit(uno::Reference<beans::XPropertySet>(item, uno::UNO_QUERY_THROW));
    }
}

void VisitEach(const uno::Reference<container::XIndexAccess>& texts, const TVisit& visit) {
    for (sal_Int32 i = 0; i < texts->getCount(); ++i)
        VisitText(uno::Reference<text::XText>(texts->getByIndex(i), uno::UNO_QUERY), visit);
}

}  // namespace

uno::Sequence<OUString> FormattingProperties(const uno::Reference<beans::XPropertySet>& paragraph) {
    std::vector<OUString> names;
    for (const OUString& name : SettableProperties(paragraph, false))
        if (name != "ParaStyleName") names.push_back(name);
    return ToSequence(names);
}

void ForEachParagraph(const uno::Reference<frame::XModel>& document,
                      const std::vector<uno::Reference<beans::XPropertySet>>& pageStyles, const TVisit& visit) {
    VisitText(uno::Reference<text::XTextDocument>(document, uno::UNO_QUERY_THROW)->getText(), visit);
    const auto frames = uno::Reference<text::XTextFramesSupplier>(document, uno::UNO_QUERY_THROW)->getTextFrames();
    for (const OUString& name : frames->getElementNames())
        VisitText(uno::Reference<text::XText>(frames->getByName(name), uno::UNO_QUERY), visit);
    VisitEach(uno::Reference<text::XFootnotesSupplier>(document, uno::UNO_QUERY_THROW)->getFootnotes(), visit);
    VisitEach(uno::Reference<text::XEndnotesSupplier>(document, uno::UNO_QUERY_THROW)->getEndnotes(), visit);
    for (const auto& page : pageStyles)
        for (const OUString& name : HeaderFooterTexts(page))
            VisitText(uno::Reference<text::XText>(page->getPropertyValue(name), uno::UNO_QUERY), visit);
}
