// Paragraph styles of documents inserted one after another into a target,
// where a style of the same name (the engine's own ones above all) would
// give the inserted text the target's look instead of its own.
#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <vector>

class TParagraphStyles {
public:
    // Moves source's paragraphs (those of the headers and footers of
    // pageStyles included) off their styles onto styles holding every value
    // the old ones had, their parents' and the defaults included, so their
    // look no longer depends on any other style: new ones named with
    // prefix, or those an earlier source got for the very same values. The
    // paragraphs keep their own formatting. Source's user-defined list and
    // character styles get prefix too. Once Budget styles have been made so,
    // later sources are left as they are. The styles made in source are
    // returned, to be kept until it is closed (see TOwnPageStyles).
    std::vector<css::uno::Reference<css::beans::XPropertySet>> GiveOwnStyles(
        const css::uno::Reference<css::frame::XModel>& source,
        const std::vector<css::uno::Reference<css::beans::XPropertySet>>& pageStyles, const rtl::OUString& prefix);

private:
    // A style's values, and the name of the copy made of them.
    struct TStyle {
        rtl::OUString name, displayName;
        css::uno::Sequence<rtl::OUString> properties;
        css::uno::Sequence<css::uno::Any> values;
        rtl::OUString copy;
    };
    std::vector<TStyle> given;
    // A Word file holds about 4 000 styles at most: rather than write one
    // Word cannot read, sources past this many new styles keep their names
    // and take the target's look where those clash.
    static constexpr int Budget = 3000;
    int made = 0;

    static TStyle Resolved(const css::uno::Reference<css::container::XNameContainer>& family, const rtl::OUString& name);
};
