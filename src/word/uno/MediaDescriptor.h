// The options documents are loaded, inserted and stored with, and the
// view a document without one is given.
#pragma once

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Sequence.hxx>

template <class T>
css::beans::PropertyValue Property(const char* name, const T& value) {
    return css::beans::PropertyValue(rtl::OUString::createFromAscii(name), -1, css::uno::Any(value),
                                     css::beans::PropertyState_DIRECT_VALUE);
}

// options with more after them.
css::uno::Sequence<css::beans::PropertyValue> With(css::uno::Sequence<css::beans::PropertyValue> options,
                                                   const css::beans::PropertyValue& more);

enum class TView { Hidden, Shown };
enum class TAccess { ReadWrite, ReadOnly };

// Nothing a loaded or inserted file holds runs or reaches out by itself.
css::uno::Sequence<css::beans::PropertyValue> LoadOptions(TView view, TAccess access = TAccess::ReadWrite);

// Inserting a copy this module wrote as packaged ODF: the engine's type
// detection has nothing to find out.
css::uno::Sequence<css::beans::PropertyValue> InsertCopyOptions();

// Storing in the given filter, replacing what is there.
css::uno::Sequence<css::beans::PropertyValue> StoreOptions(const char* filter);

// Gives model, a document without a view, a hidden one in a frame of its
// own, which lays the document out and closes with it.
void AddHiddenView(const css::uno::Reference<css::frame::XDesktop2>& desktop,
                   const css::uno::Reference<css::frame::XModel>& model);
