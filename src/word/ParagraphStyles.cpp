#include "ParagraphStyles.h"

#include "Paragraphs.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>

#include <algorithm>
#include <map>

using namespace css;
using rtl::OUString;

namespace {

using TProperties = uno::Reference<beans::XPropertySet>;

uno::Reference<container::XNameContainer> Family(const uno::Reference<frame::XModel>& document, const char* name) {
    return uno::Reference<container::XNameContainer>(
        uno::Reference<style::XStyleFamiliesSupplier>(document, uno::UNO_QUERY_THROW)
            ->getStyleFamilies()
            ->getByName(OUString::createFromAscii(name)),
        uno::UNO_QUERY_THROW);
}

// What can be given by value. Objects (fill bitmaps, numbering rules) are
// left out: they belong to their document, and their names (the list
// style's, say) travel as text anyway.
uno::Sequence<OUString> ValueProperties(const TProperties& object) {
    std::vector<OUString> names;
    for (const beans::Property& property : object->getPropertySetInfo()->getProperties())
        if (!(property.Attributes & beans::PropertyAttribute::READONLY) &&
            property.Type.getTypeClass() != uno::TypeClass_INTERFACE && property.Name != "ParaStyleName")
            names.push_back(property.Name);
    return uno::Sequence<OUString>(names.data(), names.size());
}

// All at once where the engine takes them so; one by one, skipping what it
// refuses, where it does not.
void SetValues(const TProperties& object, const uno::Sequence<OUString>& names, const uno::Sequence<uno::Any>& values) {
    try {
        uno::Reference<beans::XMultiPropertySet>(object, uno::UNO_QUERY_THROW)->setPropertyValues(names, values);
        return;
    } catch (const uno::Exception&) {
    }
    for (sal_Int32 i = 0; i < names.getLength(); ++i) try {
            object->setPropertyValue(names[i], values[i]);
        } catch (const uno::Exception&) {
        }
}

// A Word import's list styles (WWNum1, ...) have the same names in every
// document; renamed, each document's lists keep their own numbering.
// Paragraphs and styles follow the new name.
void GiveOwnListStyles(const uno::Reference<frame::XModel>& source, const OUString& prefix) {
    const auto family = Family(source, "NumberingStyles");
    for (const OUString& name : family->getElementNames()) {
        const uno::Reference<style::XStyle> style(family->getByName(name), uno::UNO_QUERY_THROW);
        if (style->isUserDefined() && style->isInUse()) style->setName(prefix + name);
    }
}

struct TUsed {
    OUString name, displayName;
    uno::Sequence<OUString> properties;
    uno::Sequence<uno::Any> values;
};

std::vector<TUsed> UsedStyles(const uno::Reference<container::XNameContainer>& family) {
    std::vector<TUsed> used;
    for (const OUString& name : family->getElementNames()) {
        const uno::Reference<style::XStyle> style(family->getByName(name), uno::UNO_QUERY_THROW);
        if (!style->isInUse()) continue;
        const TProperties properties(style, uno::UNO_QUERY_THROW);
        TUsed entry{name, {}, ValueProperties(properties), {}};
        properties->getPropertyValue("DisplayName") >>= entry.displayName;
        entry.values = uno::Reference<beans::XMultiPropertySet>(style, uno::UNO_QUERY_THROW)->getPropertyValues(entry.properties);
        used.push_back(std::move(entry));
    }
    return used;
}

// Setting a paragraph's style clears its own formatting, which is put back.
void Repoint(const uno::Reference<frame::XModel>& source, const std::map<OUString, OUString>& renamed) {
    uno::Sequence<OUString> names;
    ForEachParagraph(source, [&](const TProperties& paragraph) {
        OUString style;
        paragraph->getPropertyValue("ParaStyleName") >>= style;
        const auto found = renamed.find(style);
        if (found == renamed.end()) return;
        if (!names.hasElements()) names = ValueProperties(paragraph);
        const auto states = uno::Reference<beans::XPropertyState>(paragraph, uno::UNO_QUERY_THROW)->getPropertyStates(names);
        std::vector<OUString> own;
        for (sal_Int32 i = 0; i < states.getLength(); ++i)
            if (states[i] == beans::PropertyState_DIRECT_VALUE) own.push_back(names[i]);
        const uno::Sequence<OUString> ownNames(own.data(), own.size());
        const auto values = uno::Reference<beans::XMultiPropertySet>(paragraph, uno::UNO_QUERY_THROW)->getPropertyValues(ownNames);
        paragraph->setPropertyValue("ParaStyleName", uno::Any(found->second));
        SetValues(paragraph, ownNames, values);
    });
}

}  // namespace

std::vector<TProperties> TParagraphStyles::GiveOwnStyles(const uno::Reference<frame::XModel>& source, const OUString& prefix) {
    GiveOwnListStyles(source, prefix);
    const auto family = Family(source, "ParagraphStyles");
    const uno::Reference<lang::XMultiServiceFactory> factory(source, uno::UNO_QUERY_THROW);
    const std::vector<TUsed> used = UsedStyles(family);
    std::map<OUString, OUString> renamed;
    std::vector<TProperties> copies;
    for (const TUsed& style : used) {
        const auto same = std::find_if(given.begin(), given.end(), [&](const TGiven& g) {
            return g.original == style.name && g.properties == style.properties && g.values == style.values;
        });
        const OUString name = same != given.end() ? same->name : prefix + style.displayName;
        if (same == given.end()) given.push_back({style.name, name, style.properties, style.values});
        renamed[style.name] = name;
        const TProperties copy(factory->createInstance("com.sun.star.style.ParagraphStyle"), uno::UNO_QUERY_THROW);
        family->insertByName(name, uno::Any(copy));
        SetValues(copy, style.properties, style.values);
        copies.push_back(copy);
    }
    for (const TProperties& copy : copies) {
        OUString follow;
        copy->getPropertyValue("FollowStyle") >>= follow;
        const auto found = renamed.find(follow);
        if (found != renamed.end()) copy->setPropertyValue("FollowStyle", uno::Any(found->second));
    }
    Repoint(source, renamed);
    return copies;
}
