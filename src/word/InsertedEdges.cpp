#include "InsertedEdges.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>

using namespace css;
using rtl::OUString;

namespace {

uno::Reference<text::XTextRange> Paragraph(const uno::Reference<text::XTextRange>& at) {
    const auto cursor = at->getText()->createTextCursorByRange(at->getStart());
    const auto items = uno::Reference<container::XEnumerationAccess>(cursor, uno::UNO_QUERY_THROW)->createEnumeration();
    return uno::Reference<text::XTextRange>(items->nextElement(), uno::UNO_QUERY_THROW);
}

}  // namespace

void RemoveOpening(const uno::Reference<text::XTextViewCursor>& at, const OUString& pageStyle) {
    const uno::Reference<text::XTextRange> opening = Paragraph(uno::Reference<text::XTextRange>(at.get()));
    // The view cursor, unlike a text cursor, goes on into a table, whose
    // first paragraph starts the table's page.
    at->gotoRange(opening->getEnd(), false);
    if (!opening->getString().isEmpty() || !at->goRight(1, false)) return;
    uno::Reference<lang::XComponent>(opening, uno::UNO_QUERY_THROW)->dispose();
    const uno::Reference<beans::XPropertySet> first(at, uno::UNO_QUERY_THROW);
    first->setPropertyValue("PageDescName", uno::Any(pageStyle));
    if (!first->getPropertyValue("PageNumberOffset").hasValue())
        first->setPropertyValue("PageNumberOffset", uno::Any(sal_Int16(1)));
}

bool IsEmptyParagraph(const uno::Reference<text::XTextRange>& at) { return Paragraph(at)->getString().isEmpty(); }

void RemoveParagraph(const uno::Reference<text::XTextRange>& at) {
    uno::Reference<lang::XComponent>(Paragraph(at), uno::UNO_QUERY_THROW)->dispose();
}
