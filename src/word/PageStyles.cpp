#include "PageStyles.h"

#include "HeaderFooters.h"
#include "Properties.h"
#include "SysUtils.h"

#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextCopy.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include <algorithm>
#include <map>

using namespace css;
using rtl::OUString;

namespace {

using TProperties = uno::Reference<beans::XPropertySet>;

OUString Text(const TProperties& object, const OUString& name) {
    OUString value;
    object->getPropertyValue(name) >>= value;
    return value;
}

// The body's paragraphs and tables: where a page style can be set.
std::vector<TProperties> BodyParts(const uno::Reference<text::XText>& body) {
    std::vector<TProperties> parts;
    const auto items = uno::Reference<container::XEnumerationAccess>(body, uno::UNO_QUERY_THROW)->createEnumeration();
    while (items->hasMoreElements()) parts.emplace_back(items->nextElement(), uno::UNO_QUERY_THROW);
    return parts;
}

// The source's page styles that its text uses, each fetched once: the
// first, those the parts set and those these lead to.
std::vector<std::pair<OUString, TProperties>> UsedStyles(const OUString& first, const std::vector<TProperties>& parts,
                                                          const uno::Reference<container::XNameContainer>& styles) {
    std::vector<std::pair<OUString, TProperties>> used;
    const auto add = [&](const OUString& name) {
        if (name.isEmpty() || std::any_of(used.begin(), used.end(), [&](const auto& u) { return u.first == name; })) return;
        used.emplace_back(name, TProperties(styles->getByName(name), uno::UNO_QUERY_THROW));
    };
    add(first);
    for (const TProperties& part : parts) add(Text(part, "PageDescName"));
    for (size_t i = 0; i < used.size(); ++i) add(Text(used[i].second, "FollowStyle"));
    return used;
}

// What the source style sets, the rest being what a new style has too.
// The switches first: the other header and footer properties exist only
// once these are on. What the engine will not take back stays as a new
// style has it.
void CopyProperties(const TProperties& from, const TProperties& to) {
    for (const char* name : {"HeaderIsOn", "FooterIsOn", "HeaderIsShared", "FooterIsShared", "FirstIsShared"})
        to->setPropertyValue(OUString::createFromAscii(name), from->getPropertyValue(OUString::createFromAscii(name)));
    const auto own = OwnProperties(from, SettableProperties(from, true));
    SetValues(to, own, GetValues(from, own));
}

void CopyHeadersAndFooters(const TProperties& from, const TProperties& to) {
    for (const OUString& text : HeaderFooterTexts(from)) {
        const uno::Reference<text::XTextCopy> source(from->getPropertyValue(text), uno::UNO_QUERY);
        const uno::Reference<text::XTextCopy> copy(to->getPropertyValue(text), uno::UNO_QUERY);
        if (source.is() && copy.is()) copy->copyText(source);
    }
}

// A style of the engine's own cannot be renamed: it gets a copy under the
// new name instead, which the caller points the text to. Either way, the
// style now under the new name.
TProperties Rename(const uno::Reference<container::XNameContainer>& styles, const uno::Reference<frame::XModel>& model,
                   const TProperties& style, const OUString& fresh) {
    const uno::Reference<style::XStyle> named(style, uno::UNO_QUERY_THROW);
    if (named->isUserDefined()) {
        named->setName(fresh);
        return style;
    }
    const uno::Reference<lang::XMultiServiceFactory> factory(model, uno::UNO_QUERY_THROW);
    const TProperties copy(factory->createInstance("com.sun.star.style.PageStyle"), uno::UNO_QUERY_THROW);
    styles->insertByName(fresh, uno::Any(copy));
    CopyProperties(style, copy);
    CopyHeadersAndFooters(style, copy);
    return copy;
}

}  // namespace

TOwnPageStyles GiveOwnPageStyles(const uno::Reference<frame::XModel>& source, const OUString& prefix) {
    const auto body = uno::Reference<text::XTextDocument>(source, uno::UNO_QUERY_THROW)->getText();
    const std::vector<TProperties> parts = BodyParts(body);
    if (parts.empty()) throw Exception("the document has no text");
    const OUString first = Text(TProperties(body->createTextCursorByRange(body->getStart()), uno::UNO_QUERY_THROW),
                                "PageStyleName");
    const uno::Reference<container::XNameContainer> styles(
        uno::Reference<style::XStyleFamiliesSupplier>(source, uno::UNO_QUERY_THROW)->getStyleFamilies()->getByName("PageStyles"),
        uno::UNO_QUERY_THROW);
    const auto used = UsedStyles(first, parts, styles);
    std::map<OUString, OUString> renamed;
    for (const auto& [name, style] : used) renamed[name] = prefix + name;
    TOwnPageStyles own{renamed.at(first), {}};
    for (const auto& [name, style] : used) {
        own.styles.push_back(Rename(styles, source, style, renamed.at(name)));
        const auto follow = renamed.find(Text(style, "FollowStyle"));
        if (follow != renamed.end()) own.styles.back()->setPropertyValue("FollowStyle", uno::Any(follow->second));
    }
    for (const TProperties& part : parts) {
        const auto found = renamed.find(Text(part, "PageDescName"));
        if (found != renamed.end()) part->setPropertyValue("PageDescName", uno::Any(found->second));
    }
    return own;
}
