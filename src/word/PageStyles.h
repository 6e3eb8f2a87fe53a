// The page styles of a document about to be inserted into another, where
// styles of the same name would take the target's look instead.
#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <rtl/ustring.hxx>

#include <vector>

// What GiveOwnPageStyles made. The engine frees a page style made through
// its API once the last reference to it goes, while the document still
// lists it: so this is kept until the source is closed.
struct TOwnPageStyles {
    rtl::OUString first;  // the style the source's text starts with
    std::vector<css::uno::Reference<css::beans::XPropertySet>> styles;
};

// Gives every page style source's text uses a name starting with prefix,
// the text following. The paragraph the source goes into is to get the
// first one: the source's own first paragraph may stand in a section,
// where a page style would begin another page after that paragraph.
TOwnPageStyles GiveOwnPageStyles(const css::uno::Reference<css::frame::XModel>& source, const rtl::OUString& prefix);
