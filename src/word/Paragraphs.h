// Every paragraph of a Writer document, wherever it stands.
#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include <functional>

// Calls visit for each paragraph of the body, of tables (nested ones too),
// of the headers and footers of the page styles in use, of text frames and
// of foot- and endnotes.
void ForEachParagraph(const css::uno::Reference<css::frame::XModel>& document,
                      const std::function<void(const css::uno::Reference<css::beans::XPropertySet>&)>& visit);
