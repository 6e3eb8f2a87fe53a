#include "HeaderFooters.h"

using namespace css;
using rtl::OUString;

namespace {

bool Flag(const uno::Reference<beans::XPropertySet>& object, const OUString& name) {
    bool value = false;
    object->getPropertyValue(name) >>= value;
    return value;
}

}  // namespace

std::vector<OUString> HeaderFooterTexts(const uno::Reference<beans::XPropertySet>& pageStyle) {
    std::vector<OUString> texts;
    for (const char* name : {"Header", "Footer"}) {
        const OUString part = OUString::createFromAscii(name);
        if (!Flag(pageStyle, part + "IsOn")) continue;
        texts.push_back(part + "Text");
        if (!Flag(pageStyle, part + "IsShared")) texts.push_back(part + "TextLeft");
        if (!Flag(pageStyle, "FirstIsShared")) texts.push_back(part + "TextFirst");
    }
    return texts;
}
