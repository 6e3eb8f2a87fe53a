// Paragraph styles of documents inserted one after another into a target,
// where a style of the same name (the engine's own ones above all) would
// give the inserted text the target's look instead of its own.
#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <vector>

class TParagraphStyles {
public:
    // Moves source's text off each paragraph style it uses onto a style
    // holding every value the old one had, its parent's and the defaults
    // included, so the look no longer depends on any other style: a new one
    // named with prefix, or the one an earlier source got for the very same
    // values. The target has those already; new ones come with the text.
    // The styles made in source are returned, to be kept until it is closed
    // (see TOwnPageStyles).
    std::vector<css::uno::Reference<css::beans::XPropertySet>> GiveOwnStyles(
        const css::uno::Reference<css::frame::XModel>& source, const rtl::OUString& prefix);

private:
    struct TGiven {
        rtl::OUString original, name;
        css::uno::Sequence<rtl::OUString> properties;
        css::uno::Sequence<css::uno::Any> values;
    };
    std::vector<TGiven> given;
};
