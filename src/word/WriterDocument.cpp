#include "WriterDocument.h"

#include "UnoText.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XViewSettingsSupplier.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

using namespace css;
using rtl::OUString;

namespace {

template <class T>
beans::PropertyValue Property(const char* name, const T& value) {
    return beans::PropertyValue(OUString::createFromAscii(name), -1, uno::Any(value), beans::PropertyState_DIRECT_VALUE);
}

// Nothing a loaded or inserted file holds runs or reaches out by itself.
uno::Sequence<beans::PropertyValue> LoadOptions(bool hidden, bool readOnly = false) {
    const beans::PropertyValue options[] = {
        Property("Hidden", hidden), Property("ReadOnly", readOnly),
        Property("MacroExecutionMode", document::MacroExecMode::NEVER_EXECUTE),
        Property("UpdateDocMode", document::UpdateDocMode::NO_UPDATE)};
    return uno::Sequence<beans::PropertyValue>(options, std::size(options));
}

uno::Reference<text::XTextViewCursor> ViewCursor(const uno::Reference<frame::XModel>& model) {
    const uno::Reference<text::XTextViewCursorSupplier> supplier(model->getCurrentController(), uno::UNO_QUERY_THROW);
    return supplier->getViewCursor();
}

uno::Reference<beans::XPropertySet> ViewSettings(const uno::Reference<frame::XModel>& model) {
    const uno::Reference<view::XViewSettingsSupplier> supplier(model->getCurrentController(), uno::UNO_QUERY_THROW);
    return supplier->getViewSettings();
}

// insertDocumentFromURL reports nothing: a file it cannot read just adds
// nothing. So the file is loaded on its own first, where a failure shows.
// Should the engine hand back a document it has open already (the target
// itself, say), that one is not closed.
void CheckReadable(const uno::Reference<frame::XDesktop2>& desktop, const uno::Reference<frame::XModel>& target,
                   const String& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) throw Exception(path + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) throw Exception(path + " is not a file");
    if (status.st_size == 0) throw Exception(path + " is empty");
    const auto loaded = desktop->loadComponentFromURL(FileUrl(path), "_blank", 0, LoadOptions(true, true));
    const uno::Reference<text::XTextDocument> text(loaded, uno::UNO_QUERY);
    if (loaded.is() && loaded != target) uno::Reference<util::XCloseable>(loaded, uno::UNO_QUERY_THROW)->close(true);
    if (!loaded.is()) throw Exception("the engine cannot read " + path);
    if (!text.is()) throw Exception(path + " is not a text document");
}

}  // namespace

TWriterDocument::TWriterDocument(const uno::Reference<frame::XDesktop2>& desktop, bool visible) : desktop(desktop) {
    model.set(desktop->loadComponentFromURL("private:factory/swriter", "_blank", 0, LoadOptions(!visible)),
              uno::UNO_QUERY_THROW);
}

const uno::Reference<frame::XModel>& TWriterDocument::Model() const {
    if (!model.is()) throw Exception("the document is closed");
    return model;
}

void TWriterDocument::SetVisible(bool visible) {
    Model()->getCurrentController()->getFrame()->getContainerWindow()->setVisible(visible);
}

void TWriterDocument::GoToEnd() { ViewCursor(Model())->gotoEnd(false); }

void TWriterDocument::InsertFile(const String& path) {
    CheckReadable(desktop, Model(), path);
    const auto selection = ViewCursor(Model());
    const auto at = selection->getText()->createTextCursorByRange(selection->getStart());
    const uno::Reference<document::XDocumentInsertable> insertable(at, uno::UNO_QUERY_THROW);
    insertable->insertDocumentFromURL(FileUrl(path), LoadOptions(true));
    selection->gotoRange(at->getEnd(), false);
}

void TWriterDocument::InsertNextPageBreak() {
    const auto selection = ViewCursor(Model());
    const uno::Reference<beans::XPropertySet> here(selection, uno::UNO_QUERY_THROW);
    const uno::Any pageStyle = here->getPropertyValue("PageStyleName");
    const auto text = selection->getText();
    const auto at = text->createTextCursorByRange(selection->getStart());
    text->insertControlCharacter(uno::Reference<text::XTextRange>(at.get()), text::ControlCharacter::PARAGRAPH_BREAK, false);
    // A paragraph with a page style of its own begins a new page, which the
    // DOC export writes as a next-page section break.
    uno::Reference<beans::XPropertySet>(at, uno::UNO_QUERY_THROW)->setPropertyValue("PageDescName", pageStyle);
    selection->gotoRange(at->getEnd(), false);
}

sal_Int16 TWriterDocument::ZoomType() {
    sal_Int16 type = 0;
    ViewSettings(Model())->getPropertyValue("ZoomType") >>= type;
    return type;
}

void TWriterDocument::SetZoomType(sal_Int16 type) { ViewSettings(Model())->setPropertyValue("ZoomType", uno::Any(type)); }

void TWriterDocument::SaveAsWord97(const String& path) {
    const uno::Reference<frame::XStorable> storable(Model(), uno::UNO_QUERY_THROW);
    const beans::PropertyValue options[] = {Property("FilterName", OUString("MS Word 97")), Property("Overwrite", true)};
    try {
        storable->storeAsURL(FileUrl(path), uno::Sequence<beans::PropertyValue>(options, std::size(options)));
    } catch (...) {
        // A store that failed half way (a full disk) leaves a torn file that
        // must not pass for the result.
        unlink(path.c_str());
        throw;
    }
}

void TWriterDocument::Close() {
    const uno::Reference<util::XModifiable> modifiable(Model(), uno::UNO_QUERY);
    if (modifiable.is()) modifiable->setModified(false);
    uno::Reference<util::XCloseable>(Model(), uno::UNO_QUERY_THROW)->close(true);
    model.clear();
}
