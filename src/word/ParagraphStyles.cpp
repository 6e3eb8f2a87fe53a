#include "ParagraphStyles.h"

#include "Paragraphs.h"
#include "Properties.h"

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

// A new style refuses these: no value (a page style where there is none),
// the conditions of a conditional style, and no name for the drop caps'
// character style. Leaving them out lets all the rest go in one call.
bool Settable(const OUString& name, const uno::Any& value) {
    OUString text;
    return value.hasValue() && name != "ParaStyleConditions" &&
           !(name == "DropCapCharStyleName" && (value >>= text) && text.isEmpty());
}

// The character and list styles of a Word import that are not the engine's
// own (WWNum1, "Default Paragraph Font" under its name in the file's
// language, ...) have the same names in many documents; renamed, each
// document's text keeps its own. The text follows the new names. Returns
// how many were renamed.
int GiveOwnUserStyles(const uno::Reference<frame::XModel>& source, const char* familyName, const OUString& prefix) {
    const auto family = Family(source, familyName);
    int renamed = 0;
    for (const OUString& name : family->getElementNames()) {
        const uno::Reference<style::XStyle> style(family->getByName(name), uno::UNO_QUERY_THROW);
        if (!style->isUserDefined() || !style->isInUse()) continue;
        style->setName(prefix + name);
        ++renamed;
    }
    return renamed;
}

// A paragraph, its style, and the formatting of its own that setting
// another style would clear.
struct TParagraph {
    TProperties paragraph;
    OUString style;
    uno::Sequence<OUString> names;
    uno::Sequence<uno::Any> values;
};

std::vector<TParagraph> Paragraphs(const uno::Reference<frame::XModel>& source, const std::vector<TProperties>& pageStyles) {
    std::vector<TParagraph> paragraphs;
    uno::Sequence<OUString> names;
    ForEachParagraph(source, pageStyles, [&](const TProperties& paragraph) {
        if (!names.hasElements()) names = FormattingProperties(paragraph);
        TParagraph entry{paragraph, {}, OwnProperties(paragraph, names), {}};
        paragraph->getPropertyValue("ParaStyleName") >>= entry.style;
        entry.values = GetValues(paragraph, entry.names);
        paragraphs.push_back(std::move(entry));
    });
    return paragraphs;
}

}  // namespace

TParagraphStyles::TStyle TParagraphStyles::Resolved(const uno::Reference<container::XNameContainer>& family,
                                                     const OUString& name) {
    const TProperties style(family->getByName(name), uno::UNO_QUERY_THROW);
    const auto names = SettableProperties(style, false);
    const auto values = GetValues(style, names);
    TStyle resolved{name, {}, {}, {}, {}};
    style->getPropertyValue("DisplayName") >>= resolved.displayName;
    std::vector<OUString> kept;
    std::vector<uno::Any> keptValues;
    for (sal_Int32 i = 0; i < names.getLength(); ++i) {
        if (!Settable(names[i], values[i])) continue;
        kept.push_back(names[i]);
        keptValues.push_back(values[i]);
    }
    resolved.properties = ToSequence(kept);
    resolved.values = ToSequence(keptValues);
    return resolved;
}

std::vector<TProperties> TParagraphStyles::GiveOwnStyles(const uno::Reference<frame::XModel>& source,
                                                          const std::vector<TProperties>& pageStyles,
                                                          const OUString& prefix) {
    if (made >= Budget) return {};
    made += GiveOwnUserStyles(source, "NumberingStyles", prefix);
    made += GiveOwnUserStyles(source, "CharacterStyles", prefix);
    const std::vector<TParagraph> paragraphs = Paragraphs(source, pageStyles);
    const auto family = Family(source, "ParagraphStyles");
    const uno::Reference<lang::XMultiServiceFactory> factory(source, uno::UNO_QUERY_THROW);
    std::map<OUString, OUString> renamed;
    std::vector<TProperties> copies;
    for (const TParagraph& paragraph : paragraphs) {
        if (paragraph.style.isEmpty() || renamed.count(paragraph.style)) continue;
        const TStyle style = Resolved(family, paragraph.style);
        const auto same = std::find_if(given.begin(), given.end(), [&](const TStyle& g) {
            return g.name == style.name && g.properties == style.properties && g.values == style.values;
        });
        const OUString name = same != given.end() ? same->copy : prefix + style.displayName;
        if (same == given.end()) {
            given.push_back({style.name, style.displayName, style.properties, style.values, name});
            ++made;
        }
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
    // Setting a paragraph's style clears its own formatting, which is put back.
    for (const TParagraph& paragraph : paragraphs) {
        const auto found = renamed.find(paragraph.style);
        if (found == renamed.end()) continue;
        paragraph.paragraph->setPropertyValue("ParaStyleName", uno::Any(found->second));
        SetValues(paragraph.paragraph, paragraph.names, paragraph.values);
    }
    return copies;
}
