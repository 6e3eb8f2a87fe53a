#include "SourceCopy.h"

#include "LayoutSettings.h"
#include "MediaDescriptor.h"
#include "PageStyles.h"
#include "Paragraphs.h"
#include "Properties.h"
#include "SourceFormat.h"
#include "TempFolders.h"
#include "UnoText.h"

#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

using namespace css;
using rtl::OUString;

namespace {

// The source as the engine loaded it. Should the engine hand back the
// target itself, that one is not closed.
class TLoaded {
public:
    TLoaded(const uno::Reference<frame::XDesktop2>& desktop, const uno::Reference<frame::XModel>& target,
            const String& path);
    // An engine gone meanwhile has closed it already, and the insertion's
    // own error says so.
    ~TLoaded() {
        if (!model.is() || model == target) return;
        try {
            uno::Reference<util::XCloseable>(model, uno::UNO_QUERY_THROW)->close(true);
        } catch (const uno::Exception&) {
        }
    }
    TLoaded(const TLoaded&) = delete;
    TLoaded& operator=(const TLoaded&) = delete;

    uno::Reference<frame::XModel> model;

private:
    uno::Reference<frame::XModel> target;
};

TLoaded::TLoaded(const uno::Reference<frame::XDesktop2>& desktop, const uno::Reference<frame::XModel>& target,
                 const String& path)
    : target(target) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) throw Exception(path + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) throw Exception(path + " is not a file");
    if (status.st_size == 0) throw Exception(path + " is empty");
    const auto loaded = desktop->loadComponentFromURL(FileUrl(path), "_blank", 0, LoadOptions(true, true));
    model.set(loaded, uno::UNO_QUERY);
    if (!loaded.is()) throw Exception("the engine cannot read " + path);
    if (model == target) throw Exception(path + " is the document it would go into");
    if (!uno::Reference<text::XTextDocument>(loaded, uno::UNO_QUERY).is()) throw Exception(path + " is not a text document");
}

String MakeFolder() {
    String path = CopiesFolder() + "/XXXXXX";
    if (!mkdtemp(path.data())) throw Exception("cannot create a temporary folder: " + String(std::strerror(errno)));
    return path;
}

}  // namespace

TSourceCopy::TSourceCopy(const uno::Reference<frame::XDesktop2>& desktop, const uno::Reference<frame::XModel>& target,
                         const String& path, const OUString& prefix, TParagraphStyles& paragraphStyles,
                         bool takeSettings)
    : folder(MakeFolder()), url(FileUrl(folder + "/source.odt")) {
    try {
        // The styles made here are kept until the source is closed (see
        // TOwnPageStyles), so they are declared before it.
        TOwnPageStyles pageStyles;
        std::vector<uno::Reference<beans::XPropertySet>> madeParagraphStyles;
        const TLoaded source(desktop, target, path);
        CheckReadAsWhatItIs(path, source.model);
        pageStyles = GiveOwnPageStyles(source.model, prefix);
        madeParagraphStyles = paragraphStyles.GiveOwnStyles(source.model, pageStyles.styles, prefix);
        if (takeSettings) TakeLayoutSettings(target, source.model);
        KeepFirstParagraph(source.model);
        uno::Reference<frame::XStorable>(source.model, uno::UNO_QUERY_THROW)->storeToURL(url, StoreOptions("writer8"));
        firstPageStyle = pageStyles.first;
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        throw;
    }
}

void TSourceCopy::KeepFirstParagraph(const uno::Reference<frame::XModel>& source) {
    const auto body = uno::Reference<text::XTextDocument>(source, uno::UNO_QUERY_THROW)->getText();
    const auto items = uno::Reference<container::XEnumerationAccess>(body, uno::UNO_QUERY_THROW)->createEnumeration();
    const uno::Reference<lang::XServiceInfo> first(items->nextElement(), uno::UNO_QUERY);
    if (items->hasMoreElements() || !first.is() || !first->supportsService("com.sun.star.text.Paragraph")) return;
    const uno::Reference<beans::XPropertySet> paragraph(first, uno::UNO_QUERY_THROW);
    paragraph->getPropertyValue("ParaStyleName") >>= onlyStyle;
    onlyNames = OwnProperties(paragraph, FormattingProperties(paragraph));
    onlyValues = GetValues(paragraph, onlyNames);
}

// A document of more than one paragraph brings its first paragraph's look
// along; a document of one paragraph merges it into the paragraph it goes
// into, whose look then stays, so its own is given again (setting the
// style first, as that clears the paragraph's own formatting).
void TSourceCopy::FormatFirstParagraph(const uno::Reference<beans::XPropertySet>& paragraph) const {
    if (!onlyStyle.isEmpty()) {
        paragraph->setPropertyValue("ParaStyleName", uno::Any(onlyStyle));
        SetValues(paragraph, onlyNames, onlyValues);
    }
    paragraph->setPropertyValue("PageDescName", uno::Any(firstPageStyle));
}

TSourceCopy::~TSourceCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
