// A document about to be inserted into the target, made ready for it.
#pragma once

#include "ParagraphStyles.h"
#include "SysUtils.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>

class TSourceCopy {
public:
    // Loads path on its own, where a file the engine cannot read fails with
    // its cause (insertDocumentFromURL would silently add nothing), gives
    // its page, paragraph and list styles names starting with prefix so
    // that the target's of the same names do not take their place, and
    // stores the result as ODF in a private folder, removed with this
    // object. With takeSettings, the target gets its layout settings too.
    // Exception when path cannot be read or is the target itself.
    TSourceCopy(const css::uno::Reference<css::frame::XDesktop2>& desktop,
                const css::uno::Reference<css::frame::XModel>& target, const String& path, const rtl::OUString& prefix,
                TParagraphStyles& paragraphStyles, bool takeSettings);
    ~TSourceCopy();
    TSourceCopy(const TSourceCopy&) = delete;
    TSourceCopy& operator=(const TSourceCopy&) = delete;

    const rtl::OUString& Url() const { return url; }
    // Gives paragraph, the one the copy went into, the page style the copy
    // starts with and, for a copy of a single paragraph, that paragraph's
    // look.
    void FormatFirstParagraph(const css::uno::Reference<css::beans::XPropertySet>& paragraph) const;

private:
    String folder;
    rtl::OUString url, firstPageStyle;
    // The style and own formatting of the copy's only paragraph, if it has
    // just one.
    rtl::OUString onlyStyle;
    css::uno::Sequence<rtl::OUString> onlyNames;
    css::uno::Sequence<css::uno::Any> onlyValues;

    void KeepFirstParagraph(const css::uno::Reference<css::frame::XModel>& source);
};
