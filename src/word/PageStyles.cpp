#include "PageStyles.h"

#include "SysUtils.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextCopy.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include <algorithm>
#include <map>
#include <vector>

using namespace css;
using rtl::OUString;

namespace {

using TProperties = uno::Reference<beans::XPropertySet>;

OUString Text(const TProperties& object, const OUString& name) {
    OUString value;
    object->getPropertyValue(name) >>= value;
    return value;
}

bool Flag(const TProperties& object, const OUString& name) {
    bool value = false;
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

void Add(std::vector<OUString>& names, const OUString& name) {
    if (!name.isEmpty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The first page style, those the parts set and those these lead to.
std::vector<OUString> UsedStyles(const OUString& first, const std::vector<TProperties>& parts,
                                 const uno::Reference<container::XNameContainer>& styles) {
    std::vector<OUString> used = {first};
    for (const TProperties& part : parts) Add(used, Text(part, "PageDescName"));
    for (size_t i = 0; i < used.size(); ++i)
        Add(used, Text(TProperties(styles->getByName(used[i]), uno::UNO_QUERY_THROW), "FollowStyle"));
    return used;
}

// The switches first: the other header and footer properties exist only
// once these are on. What the engine lists but will not take back (those
// of a part that is off, say) stays as a new style has it.
void CopyProperties(const TProperties& from, const TProperties& to) {
    for (const char* name : {"HeaderIsOn", "FooterIsOn", "HeaderIsShared", "FooterIsShared", "FirstIsShared"})
        to->setPropertyValue(OUString::createFromAscii(name), from->getPropertyValue(OUString::createFromAscii(name)));
    for (const beans::Property& property : from->getPropertySetInfo()->getProperties()) {
        if (property.Attributes & beans::PropertyAttribute::READONLY) continue;
        try {
            to->setPropertyValue(property.Name, from->getPropertyValue(property.Name));
        } catch (const uno::Exception&) {
        }
    }
}

// Shared parts are one text, so each is copied once.
void CopyHeadersAndFooters(const TProperties& from, const TProperties& to) {
    for (const char* name : {"Header", "Footer"}) {
        const OUString part = OUString::createFromAscii(name);
        if (!Flag(from, part + "IsOn")) continue;
        std::vector<OUString> texts = {part + "Text"};
        if (!Flag(from, part + "IsShared")) texts.push_back(part + "TextLeft");
        if (!Flag(from, "FirstIsShared")) texts.push_back(part + "TextFirst");
        for (const OUString& name : texts) {
            const uno::Reference<text::XTextCopy> source(from->getPropertyValue(name), uno::UNO_QUERY);
            const uno::Reference<text::XTextCopy> copy(to->getPropertyValue(name), uno::UNO_QUERY);
            if (source.is() && copy.is()) copy->copyText(source);
        }
    }
}

// A style of the engine's own cannot be renamed: it gets a copy under the
// new name instead, which the caller points the text to.
void Rename(const uno::Reference<container::XNameContainer>& styles, const uno::Reference<frame::XModel>& model,
            const OUString& name, const OUString& fresh) {
    const uno::Reference<style::XStyle> style(styles->getByName(name), uno::UNO_QUERY_THROW);
    if (style->isUserDefined()) {
        style->setName(fresh);
        return;
    }
    const uno::Reference<lang::XMultiServiceFactory> factory(model, uno::UNO_QUERY_THROW);
    const TProperties copy(factory->createInstance("com.sun.star.style.PageStyle"), uno::UNO_QUERY_THROW);
    styles->insertByName(fresh, uno::Any(copy));
    const TProperties original(style, uno::UNO_QUERY_THROW);
    CopyProperties(original, copy);
    CopyHeadersAndFooters(original, copy);
}

void Repoint(const TProperties& object, const char* property, const std::map<OUString, OUString>& renamed) {
    const auto found = renamed.find(Text(object, OUString::createFromAscii(property)));
    if (found != renamed.end()) object->setPropertyValue(OUString::createFromAscii(property), uno::Any(found->second));
}

}  // namespace

OUString GiveOwnPageStyles(const uno::Reference<frame::XModel>& source, const OUString& prefix) {
    const auto body = uno::Reference<text::XTextDocument>(source, uno::UNO_QUERY_THROW)->getText();
    const std::vector<TProperties> parts = BodyParts(body);
    if (parts.empty()) throw Exception("the document has no text");
    const OUString first = Text(TProperties(body->createTextCursorByRange(body->getStart()), uno::UNO_QUERY_THROW),
                                "PageStyleName");
    const uno::Reference<container::XNameContainer> styles(
        uno::Reference<style::XStyleFamiliesSupplier>(source, uno::UNO_QUERY_THROW)->getStyleFamilies()->getByName("PageStyles"),
        uno::UNO_QUERY_THROW);
    std::map<OUString, OUString> renamed;
    for (const OUString& name : UsedStyles(first, parts, styles)) {
        renamed[name] = prefix + name;
        Rename(styles, source, name, prefix + name);
    }
    for (const auto& entry : renamed) Repoint(TProperties(styles->getByName(entry.second), uno::UNO_QUERY_THROW), "FollowStyle", renamed);
    for (const TProperties& part : parts) Repoint(part, "PageDescName", renamed);
    parts.front()->setPropertyValue("PageDescName", uno::Any(renamed.at(first)));
    return renamed.at(first);
}
