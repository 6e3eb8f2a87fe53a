#include "InsertedEdges.h"

#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>

using namespace css;

bool RemoveEmptyParagraph(const uno::Reference<text::XTextRange>& at) {
    const auto cursor = at->getText()->createTextCursorByRange(at->getStart());
    const auto items = uno::Reference<container::XEnumerationAccess>(cursor, uno::UNO_QUERY_THROW)->createEnumeration();
    const uno::Reference<text::XTextRange> paragraph(items->nextElement(), uno::UNO_QUERY_THROW);
    if (!paragraph->getString().isEmpty()) return false;
    uno::Reference<lang::XComponent>(paragraph, uno::UNO_QUERY_THROW)->dispose();
    return true;
}
