#include "Properties.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>

using namespace css;
using rtl::OUString;

uno::Sequence<OUString> SettableProperties(const uno::Reference<beans::XPropertySet>& object, bool withObjects) {
    std::vector<OUString> names;
    for (const beans::Property& property : object->getPropertySetInfo()->getProperties())
        if (!(property.Attributes & beans::PropertyAttribute::READONLY) &&
            (withObjects || property.Type.getTypeClass() != uno::TypeClass_INTERFACE))
            names.push_back(property.Name);
    return ToSequence(names);
}

uno::Sequence<OUString> OwnProperties(const uno::Reference<beans::XPropertySet>& object,
                                      const uno::Sequence<OUString>& names) {
    const auto states = uno::Reference<beans::XPropertyState>(object, uno::UNO_QUERY_THROW)->getPropertyStates(names);
    std::vector<OUString> own;
    for (sal_Int32 i = 0; i < states.getLength(); ++i)
        if (states[i] == beans::PropertyState_DIRECT_VALUE) own.push_back(names[i]);
    return ToSequence(own);
}

uno::Sequence<uno::Any> GetValues(const uno::Reference<beans::XPropertySet>& object, const uno::Sequence<OUString>& names) {
    return uno::Reference<beans::XMultiPropertySet>(object, uno::UNO_QUERY_THROW)->getPropertyValues(names);
}

void SetValues(const uno::Reference<beans::XPropertySet>& object, const uno::Sequence<OUString>& names,
               const uno::Sequence<uno::Any>& values) {
    try {
        uno::Reference<beans::XMultiPropertySet>(object, uno::UNO_QUERY_THROW)->setPropertyValues(names, values);
        return;
    } catch (const uno::Exception&) {
    }
    for (sal_Int32 i = 0; i < names.getLength(); ++i) try {
            object->setPropertyValue(names[i], values[i]);
        } catch (const uno::Exception&) {
        }
}
