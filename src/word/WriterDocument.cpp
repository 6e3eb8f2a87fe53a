#include "WriterDocument.h"

#include "PageStyles.h"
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

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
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

// The document to insert, loaded on its own: a file the engine cannot read
// fails here with its cause, where insertDocumentFromURL would silently add
// nothing. Should the engine hand back the target itself, that one is not
// closed, and nothing is inserted.
class TSource {
public:
    TSource(const uno::Reference<frame::XDesktop2>& desktop, const uno::Reference<frame::XModel>& target,
            const String& path);
    // An engine gone meanwhile has closed it already, and the insertion's
    // own error says so.
    ~TSource() {
        if (!model.is() || model == target) return;
        try {
            uno::Reference<util::XCloseable>(model, uno::UNO_QUERY_THROW)->close(true);
        } catch (const uno::Exception&) {
        }
    }
    TSource(const TSource&) = delete;
    TSource& operator=(const TSource&) = delete;

    uno::Reference<frame::XModel> model;

private:
    uno::Reference<frame::XModel> target;
};

TSource::TSource(const uno::Reference<frame::XDesktop2>& desktop, const uno::Reference<frame::XModel>& target,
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

// A folder of this process's for the engine's copy of a source, removed
// with whatever is in it however the insertion ends.
class TScratchFolder {
public:
    TScratchFolder() : path((std::filesystem::temp_directory_path() / "quirebind-insert-XXXXXX").string()) {
        if (!mkdtemp(path.data())) throw Exception("cannot create a temporary folder: " + String(std::strerror(errno)));
    }
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    String File(const char* name) const { return path + "/" + name; }

private:
    String path;
};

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

// Page styles go by name, and an inserted document's would become the
// target's of the same name: so the source gets names of its own first,
// on a copy in ODF, whose insertion brings the styles the target lacks.
void TWriterDocument::InsertFile(const String& path) {
    const TScratchFolder scratch;
    const OUString copy = FileUrl(scratch.File("source.odt"));
    TOwnPageStyles own;
    std::vector<uno::Reference<beans::XPropertySet>> paragraphStyles;
    {
        const TSource source(desktop, Model(), path);
        const OUString prefix = "Quirebind " + OUString::number(++insertions) + " ";
        own = GiveOwnPageStyles(source.model, prefix);
        paragraphStyles = givenParagraphStyles.GiveOwnStyles(source.model, own.styles, prefix);
        const beans::PropertyValue options[] = {Property("FilterName", OUString("writer8"))};
        uno::Reference<frame::XStorable>(source.model, uno::UNO_QUERY_THROW)
            ->storeToURL(copy, uno::Sequence<beans::PropertyValue>(options, std::size(options)));
    }
    const auto selection = ViewCursor(Model());
    const auto at = selection->getText()->createTextCursorByRange(selection->getStart());
    const uno::Reference<document::XDocumentInsertable> insertable(at, uno::UNO_QUERY_THROW);
    insertable->insertDocumentFromURL(copy, LoadOptions(true));
    // The paragraph it went into may be a break's, which had the style
    // before it; from here on the page is the inserted document's.
    const auto start = at->getText()->createTextCursorByRange(at->getStart());
    uno::Reference<beans::XPropertySet>(start, uno::UNO_QUERY_THROW)->setPropertyValue("PageDescName", uno::Any(own.first));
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
    // DOC export writes as a next-page section break. It stands outside any
    // list: the next document inserted into it would go on with the list
    // before instead of its own.
    const uno::Reference<beans::XPropertySet> paragraph(at, uno::UNO_QUERY_THROW);
    paragraph->setPropertyValue("PageDescName", pageStyle);
    paragraph->setPropertyValue("NumberingStyleName", uno::Any(OUString()));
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
