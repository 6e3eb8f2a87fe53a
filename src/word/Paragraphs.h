// Every paragraph of a Writer document, wherever it stands.
#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <functional>
#include <vector>

// The properties a paragraph's own formatting can set, its style aside.
css::uno::Sequence<rtl::OUString> FormattingProperties(const css::uno::Reference<css::beans::XPropertySet>& paragraph);

// Calls visit for each paragraph of the body, of tables (nested ones too),
// of text frames, of foot- and endnotes, and of the headers and footers of
// pageStyles (those the text uses).
void ForEachParagraph(const css::uno::Reference<css::frame::XModel>& document,
                      const std::vector<css::uno::Reference<css::beans::XPropertySet>>& pageStyles,
                      const std::function<void(const css::uno::Reference<css::beans::XPropertySet>&)>& visit);
