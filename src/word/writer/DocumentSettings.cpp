#include "writer/DocumentSettings.h"

#include "uno/UnoText.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>

#include <cmath>
#include <vector>

using namespace css;
using rtl::OUString;

namespace {

template <class T>
uno::Sequence<T> ToSequence(const std::vector<T>& items) {
    return uno::Sequence<T>(items.data(), static_cast<sal_Int32>(items.size()));
}

// All at once where the engine takes them so; one by one, where it does
// not: a setting this engine's version lacks costs only itself.
void SetValues(const uno::Reference<beans::XPropertySet>& object, const uno::Sequence<OUString>& names,
               const uno::Sequence<uno::Any>& values) {
    try {
        uno::Reference<beans::XMultiPropertySet>(object, uno::UNO_QUERY_THROW)->setPropertyValues(names, values);
        return;
    } catch (const uno::Exception&) {
        // One refused setting fails them all: set them one by one below.
    }
    for (sal_Int32 i = 0; i < names.getLength(); ++i) try {
            object->setPropertyValue(names[i], values[i]);
        } catch (const uno::Exception&) {
            // The setting is unknown to this engine or refused; the others still count.
        }
}

uno::Reference<beans::XPropertySet> Service(const uno::Reference<frame::XModel>& document, const char* name) {
    return uno::Reference<beans::XPropertySet>(
        uno::Reference<lang::XMultiServiceFactory>(document, uno::UNO_QUERY_THROW)
            ->createInstance(OUString::createFromAscii(name)),
        uno::UNO_QUERY_THROW);
}

}  // namespace

void ApplyLayoutSettings(const uno::Reference<frame::XModel>& target, const TLayoutSettings& settings) {
    std::vector<OUString> names;
    std::vector<uno::Any> values;
    for (const auto& [name, value] : settings.compatibility) {
        names.push_back(ToUno(name));
        values.push_back(uno::Any(value));
    }
    if (settings.printerIndependentLayout) {
        names.push_back("PrinterIndependentLayout");
        values.push_back(uno::Any(static_cast<sal_Int16>(*settings.printerIndependentLayout)));
    }
    SetValues(Service(target, "com.sun.star.text.DocumentSettings"), ToSequence(names), ToSequence(values));
    // Where tabs fall without tab stops of their own: Word's every 1.27 cm,
    // the engine's every 1.25 cm, which moves tabbed text and wraps long runs
    // of tabs differently.
    Service(target, "com.sun.star.text.Defaults")
        ->setPropertyValue("TabStopDistance", uno::Any(static_cast<sal_Int32>(std::lround(settings.tabDistance * 1000))));
}
