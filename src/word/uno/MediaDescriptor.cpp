#include "uno/MediaDescriptor.h"

#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>

#include <iterator>

using namespace css;

uno::Sequence<beans::PropertyValue> With(uno::Sequence<beans::PropertyValue> options, const beans::PropertyValue& more) {
    const sal_Int32 size = options.getLength();
    options.realloc(size + 1);
    options.getArray()[size] = more;
    return options;
}

uno::Sequence<beans::PropertyValue> LoadOptions(TView view, TAccess access) {
    const beans::PropertyValue options[] = {
        Property("Hidden", view == TView::Hidden), Property("ReadOnly", access == TAccess::ReadOnly),
        Property("MacroExecutionMode", document::MacroExecMode::NEVER_EXECUTE),
        Property("UpdateDocMode", document::UpdateDocMode::NO_UPDATE)};
    return uno::Sequence<beans::PropertyValue>(options, std::size(options));
}

uno::Sequence<beans::PropertyValue> InsertCopyOptions() {
    return With(LoadOptions(TView::Hidden), Property("FilterName", rtl::OUString("writer8")));
}

uno::Sequence<beans::PropertyValue> StoreOptions(const char* filter) {
    const beans::PropertyValue options[] = {Property("FilterName", rtl::OUString::createFromAscii(filter)),
                                            Property("Overwrite", true)};
    return uno::Sequence<beans::PropertyValue>(options, std::size(options));
}

void AddHiddenView(const css::uno::Reference<css::frame::XDesktop2>& desktop,
                   const css::uno::Reference<css::frame::XModel>& model) {
    desktop->loadComponentFromURL("private:object", "_blank", 0, With(LoadOptions(TView::Hidden), Property("Model", model)));
}
