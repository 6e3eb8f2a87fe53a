#include "writer/NoteNumbers.h"

#include "uno/NumberingTypes.h"
#include "uno/UnoText.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/text/FootnoteNumbering.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>

using namespace css;
using rtl::OUString;

namespace {

sal_Int16 Counting(const std::string& restart) {
    if (restart == "page") return text::FootnoteNumbering::PER_PAGE;
    if (restart == "chapter") return text::FootnoteNumbering::PER_CHAPTER;
    return text::FootnoteNumbering::PER_DOCUMENT;
}

// The settings both classes have.
void Number(const uno::Reference<beans::XPropertySet>& settings, const TNoteNumbering& numbering) {
    settings->setPropertyValue("NumberingType", uno::Any(NumberingType(numbering.format)));
    settings->setPropertyValue("StartAt", uno::Any(static_cast<sal_Int16>(numbering.startValue)));
    settings->setPropertyValue("Prefix", uno::Any(ToUno(numbering.prefix)));
    settings->setPropertyValue("Suffix", uno::Any(ToUno(numbering.suffix)));
}

}  // namespace

void NumberNotes(const uno::Reference<frame::XModel>& target, const TNoteNumberings& numberings) {
    if (const auto& footnotes = numberings.footnotes) {
        const uno::Reference<beans::XPropertySet> settings =
            uno::Reference<text::XFootnotesSupplier>(target, uno::UNO_QUERY_THROW)->getFootnoteSettings();
        Number(settings, *footnotes);
        settings->setPropertyValue("FootnoteCounting", uno::Any(Counting(footnotes->restart)));
        settings->setPropertyValue("PositionEndOfDoc", uno::Any(footnotes->atDocumentEnd));
    }
    if (const auto& endnotes = numberings.endnotes)
        Number(uno::Reference<text::XEndnotesSupplier>(target, uno::UNO_QUERY_THROW)->getEndnoteSettings(), *endnotes);
}
