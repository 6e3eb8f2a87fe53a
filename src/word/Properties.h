// Moving many properties between UNO objects in few calls.
#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <vector>

template <class T>
css::uno::Sequence<T> ToSequence(const std::vector<T>& items) {
    return css::uno::Sequence<T>(items.data(), static_cast<sal_Int32>(items.size()));
}

// The names of object's properties that can be set, those holding objects
// too unless left out.
css::uno::Sequence<rtl::OUString> SettableProperties(const css::uno::Reference<css::beans::XPropertySet>& object,
                                                      bool withObjects);

// Those of names whose values object holds itself rather than takes from
// a style or the defaults.
css::uno::Sequence<rtl::OUString> OwnProperties(const css::uno::Reference<css::beans::XPropertySet>& object,
                                                 const css::uno::Sequence<rtl::OUString>& names);

css::uno::Sequence<css::uno::Any> GetValues(const css::uno::Reference<css::beans::XPropertySet>& object,
                                            const css::uno::Sequence<rtl::OUString>& names);

// All at once where the engine takes them so; one by one, skipping what it
// refuses, where it does not.
void SetValues(const css::uno::Reference<css::beans::XPropertySet>& object,
               const css::uno::Sequence<rtl::OUString>& names, const css::uno::Sequence<css::uno::Any>& values);
