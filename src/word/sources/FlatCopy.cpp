#include "sources/FlatCopy.h"

#include "odf/OleObjects.h"
#include "sources/OutlineListLevels.h"
#include "sources/PackageExpansion.h"
#include "sources/SourceFormat.h"
#include "uno/MediaDescriptor.h"
#include "uno/UnoText.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/io/XOutputStream.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/ucb/SimpleFileAccess.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace css;

namespace {

// Past any word-processing document; the engine would read it whole.
constexpr off_t LargestSource = off_t{2} << 30;

struct TRemovedFile {
    String path;
    ~TRemovedFile() { unlink(path.c_str()); }
};

// A new text document model of the engine's, closed with this object. An
// engine gone meanwhile has closed it already, and the caller's own error
// says so.
class TModel {
public:
    explicit TModel(const uno::Reference<uno::XComponentContext>& context)
        : model(context->getServiceManager()->createInstanceWithContext("com.sun.star.text.TextDocument", context),
                uno::UNO_QUERY_THROW) {}
    ~TModel() {
        try {
            uno::Reference<util::XCloseable>(model, uno::UNO_QUERY_THROW)->close(true);
        } catch (const uno::Exception&) {
            // Closed already with the engine that went.
        }
    }
    TModel(const TModel&) = delete;
    TModel& operator=(const TModel&) = delete;

    const uno::Reference<frame::XModel> model;
};

// What the engine's type detection finds path to be: a text document with
// the filter named, or the file is no text document the engine can read.
uno::Sequence<beans::PropertyValue> Detected(const uno::Reference<uno::XComponentContext>& context, const String& path) {
    const uno::Reference<document::XTypeDetection> detection(
        context->getServiceManager()->createInstanceWithContext("com.sun.star.document.TypeDetection", context),
        uno::UNO_QUERY_THROW);
    uno::Sequence<beans::PropertyValue> descriptor = With(LoadOptions(TView::Hidden, TAccess::ReadOnly), Property("URL", FileUrl(path)));
    if (detection->queryTypeByDescriptor(descriptor, true).isEmpty()) throw Exception("the engine cannot read " + path);
    const bool filtered = std::any_of(descriptor.begin(), descriptor.end(), [](const beans::PropertyValue& p) {
        return p.Name == "FilterName";
    });
    if (!filtered) throw Exception("the engine has no filter for " + path);
    return descriptor;
}

// The model alone reads the file as detected.
void Load(const uno::Reference<frame::XModel>& model, const uno::Sequence<beans::PropertyValue>& descriptor,
          const String& path) {
    try {
        uno::Reference<frame::XLoadable>(model, uno::UNO_QUERY_THROW)->load(descriptor);
    } catch (const uno::Exception&) {
        throw Exception("the engine cannot read " + path + " as a text document: " + CaughtUnoError());
    }
}

// A text document has its one draw page through this interface alone, which
// the API marks deprecated in favour of the one for documents of many.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
uno::Reference<container::XIndexAccess> Shapes(const uno::Reference<frame::XModel>& model) {
    return {uno::Reference<drawing::XDrawPageSupplier>(model, uno::UNO_QUERY_THROW)->getDrawPage(), uno::UNO_QUERY_THROW};
}
#pragma GCC diagnostic pop

// A shape with a text box is two objects, the shape and a frame that holds
// its text, which the engine keeps in step through the layout. A model never
// laid out stores the frame as a text frame of its own at the page's corner
// beside the shape, and an import reads that back as a second copy of the
// text box's content.
bool HasTextBoxes(const uno::Reference<frame::XModel>& model) {
    const uno::Reference<container::XIndexAccess> shapes = Shapes(model);
    for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
        const uno::Reference<beans::XPropertySet> shape(shapes->getByIndex(i), uno::UNO_QUERY);
        bool textBox = false;
        if (shape.is() && shape->getPropertySetInfo()->hasPropertyByName("TextBox"))
            shape->getPropertyValue("TextBox") >>= textBox;
        if (textBox) return true;
    }
    return false;
}

// A count of the document's pages, words or pictures is counted when it is
// laid out; a model never laid out shows 0 for it.
bool HasCounts(const uno::Reference<frame::XModel>& model) {
    static const rtl::OUString counts[] = {
        "com.sun.star.text.TextField.PageCount",      "com.sun.star.text.TextField.ParagraphCount",
        "com.sun.star.text.TextField.WordCount",      "com.sun.star.text.TextField.CharacterCount",
        "com.sun.star.text.TextField.TableCount",     "com.sun.star.text.TextField.GraphicObjectCount",
        "com.sun.star.text.TextField.EmbeddedObjectCount"};
    const uno::Reference<container::XEnumeration> fields =
        uno::Reference<text::XTextFieldsSupplier>(model, uno::UNO_QUERY_THROW)->getTextFields()->createEnumeration();
    while (fields->hasMoreElements()) {
        const uno::Reference<lang::XServiceInfo> field(fields->nextElement(), uno::UNO_QUERY);
        for (const rtl::OUString& count : counts)
            if (field.is() && field->supportsService(count)) return true;
    }
    return false;
}

constexpr const char* FlatFilterName = "OpenDocument Text Flat XML";

// The copy goes through a stream the engine writes to the file, not to the
// file's URL: a document stored at a place has its links written relative
// to that place, and a copy is made in one temporary folder, moved to
// another and read back as a package, whose relative links start inside
// the package. Stored with no place of its own, every link stays the
// absolute one the engine read: a relative one as the source meant it,
// from the source's own folder.
void StoreFlat(const uno::Reference<uno::XComponentContext>& context, const uno::Reference<frame::XModel>& model,
               const String& copy) {
    const uno::Reference<io::XOutputStream> stream =
        ucb::SimpleFileAccess::create(context)->openFileWrite(FileUrl(copy));
    uno::Reference<frame::XStorable>(model, uno::UNO_QUERY_THROW)
        ->storeToURL("private:stream",
                     With(StoreOptions(FlatFilterName), Property("OutputStream", stream)));
    stream->closeOutput();
}

// The result is a Word file, and a part of it that the DOC export cannot
// write fails the whole save: so the copy, read as it is when inserted, is
// stored as a Word file once, and its source fails now if it cannot be.
void CheckWritesAsWord(const uno::Reference<uno::XComponentContext>& context, const String& path, const String& copy) {
    const TModel reread(context);
    Load(reread.model,
         With(With(LoadOptions(TView::Hidden, TAccess::ReadOnly), Property("URL", FileUrl(copy))),
              Property("FilterName", rtl::OUString::createFromAscii(FlatFilterName))),
         copy);
    const TRemovedFile trial{copy + ".doc"};
    try {
        uno::Reference<frame::XStorable>(reread.model, uno::UNO_QUERY_THROW)
            ->storeToURL(FileUrl(trial.path), StoreOptions("MS Word 97"));
    } catch (const uno::Exception&) {
        throw Exception("the engine cannot write " + path + " in a Word document: " + CaughtUnoError());
    }
}

}  // namespace

bool TFileState::operator==(const TFileState& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

TFileState InsertableFile(const String& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) throw Exception(path + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) throw Exception(path + " is not a file");
    if (status.st_size == 0) throw Exception(path + " is empty");
    if (status.st_size > LargestSource)
        throw Exception(path + " is larger than " + std::to_string(LargestSource >> 30) + " GiB, more than any document");
    CheckKnownKind(path);
    CheckPackageExpansion(path, static_cast<uint64_t>(status.st_size));
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

TFileState StoreFlatCopy(const uno::Reference<uno::XComponentContext>& context, const String& path, const String& copy) {
    const TFileState state = InsertableFile(path);
    const auto descriptor = Detected(context, path);
    {
        const TModel source(context);
        Load(source.model, descriptor, path);
        CheckReadAsWhatItIs(path, source.model);
        if (HasTextBoxes(source.model) || HasCounts(source.model))
            AddHiddenView(frame::Desktop::create(context), source.model);
        MarkOutlineListLevels(source.model);
        StoreFlat(context, source.model, copy);
    }
    DropOleLeftovers(copy);
    CheckWritesAsWord(context, path, copy);
    return state;
}

void WarmUp(const uno::Reference<uno::XComponentContext>& context, const String& folder) {
    const String made = folder + "/warm-up.doc", copy = folder + "/warm-up.fodt";
    {
        const TModel document(context);
        uno::Reference<frame::XLoadable>(document.model, uno::UNO_QUERY_THROW)->initNew();
        uno::Reference<text::XTextDocument>(document.model, uno::UNO_QUERY_THROW)->getText()->setString("warm-up");
        uno::Reference<frame::XStorable>(document.model, uno::UNO_QUERY_THROW)
            ->storeToURL(FileUrl(made), StoreOptions("MS Word 97"));
    }
    StoreFlatCopy(context, made, copy);
    unlink(made.c_str());
    unlink(copy.c_str());
}
