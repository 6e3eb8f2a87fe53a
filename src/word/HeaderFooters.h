// The header and footer texts of a page style.
#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <rtl/ustring.hxx>

#include <vector>

// The names of the page style's header and footer text properties that
// hold a text of their own: those switched on, each shared part once.
std::vector<rtl::OUString> HeaderFooterTexts(const css::uno::Reference<css::beans::XPropertySet>& pageStyle);
