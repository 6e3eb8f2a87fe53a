#include "writer/RemadeChanges.h"

#include "odf/ChangeMarks.h"
#include "uno/MediaDescriptor.h"
#include "uno/UnoText.h"

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XRedline.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/util/DateTime.hpp>

#include <cstdio>
#include <utility>
#include <vector>

using namespace css;

namespace {

// ODF's date and time; the fraction of a second, which a Word file has no
// room for, goes.
util::DateTime DateTime(const std::string& date) {
    util::DateTime stamp;
    unsigned year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(date.c_str(), "%4u-%2u-%2uT%2u:%2u:%2u", &year, &month, &day, &hours, &minutes, &seconds) >= 3) {
        stamp.Year = static_cast<sal_Int16>(year);
        stamp.Month = static_cast<sal_uInt16>(month);
        stamp.Day = static_cast<sal_uInt16>(day);
        stamp.Hours = static_cast<sal_uInt16>(hours);
        stamp.Minutes = static_cast<sal_uInt16>(minutes);
        stamp.Seconds = static_cast<sal_uInt16>(seconds);
    }
    return stamp;
}

// A change the engine will not make over its range (an empty one) is
// treated as its insertion treats every change: a deletion's text goes,
// anything else stays as plain text.
void Remake(const uno::Reference<text::XTextRange>& range, const TTrackedChange& change) {
    const auto cursor = range->getText()->createTextCursorByRange(range);
    const beans::PropertyValue properties[] = {Property("RedlineAuthor", ToUno(change.author)),
                                               Property("RedlineDateTime", DateTime(change.date)),
                                               Property("RedlineComment", ToUno(change.comment))};
    try {
        uno::Reference<text::XRedline>(cursor, uno::UNO_QUERY_THROW)
            ->makeRedline(ToUno(change.kind), uno::Sequence<beans::PropertyValue>(properties, std::size(properties)));
    } catch (const lang::IllegalArgumentException&) {
        if (change.kind == "Delete") cursor->setString({});
    }
}

}  // namespace

void RemakeTrackedChanges(const uno::Reference<frame::XModel>& model) {
    const auto bookmarks = uno::Reference<text::XBookmarksSupplier>(model, uno::UNO_QUERY_THROW)->getBookmarks();
    std::vector<std::pair<uno::Reference<text::XTextContent>, TTrackedChange>> marked;
    for (const rtl::OUString& name : bookmarks->getElementNames())
        if (auto change = MarkedChange(FromUno(name)))
            marked.emplace_back(uno::Reference<text::XTextContent>(bookmarks->getByName(name), uno::UNO_QUERY_THROW),
                                std::move(*change));
    for (const auto& [bookmark, change] : marked) {
        Remake(bookmark->getAnchor(), change);
        uno::Reference<lang::XComponent>(bookmark, uno::UNO_QUERY_THROW)->dispose();
    }
}
