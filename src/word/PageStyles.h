// The page styles of a document about to be inserted into another, where
// styles of the same name would take the target's look instead.
#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <rtl/ustring.hxx>

// Gives every page style source's text uses a name starting with prefix,
// the text following, and states its first page style explicitly, so that
// it begins a page of its own wherever it goes. Returns that style's name.
rtl::OUString GiveOwnPageStyles(const css::uno::Reference<css::frame::XModel>& source, const rtl::OUString& prefix);
