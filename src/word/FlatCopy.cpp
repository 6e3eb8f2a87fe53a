/*
 * Turns a document file into a flat ODF copy by letting the engine load it and store it again.
 * StoreFlatCopy first takes the file's state, then loads the file into a hidden model held by
 * TLoaded, has CheckReadAsWhatItIs look at the result, and stores the copy. The state it returns
 * lets a caller compare the file with a later look at it. WarmUp sends a small document of its own
 * through the same steps.
 */
#include "FlatCopy.h"

#include "MediaDescriptor.h"
#include "SourceFormat.h"
#include "UnoText.h"

#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace css;

namespace {

// The source as the engine loaded it, closed with this object. An engine
// gone meanwhile has closed it already, and the caller's own error says so.
class TLoaded {
public:
    TLoaded(const uno::Reference<uno::XComponentContext>& context, const String& path);
    ~TLoaded() {
        try {
            uno::Reference<util::XCloseable>(model, uno::UNO_QUERY_THROW)->close(true);
        } catch (const uno::Exception&) {
        }
    }
    TLoaded(const TLoaded&) = delete;
    TLoaded& operator=(const TLoaded&) = delete;

    uno::Reference<frame::XModel> model;
};

// The engine's type detection names the filter (a text document's, or the
// file is no text document the engine can read); the model alone then
// reads the file with it.
TLoaded::TLoaded(const uno::Reference<uno::XComponentContext>& context, const String& path) {
    const auto factory = context->getServiceManager();
    const uno::Reference<document::XTypeDetection> detection(
        factory->createInstanceWithContext("com.sun.star.document.TypeDetection", context), uno::UNO_QUERY_THROW);
    uno::Sequence<beans::PropertyValue> descriptor = With(LoadOptions(true, true), Property("URL", FileUrl(path)));
    // Detection also writes what it finds back into descriptor, so the filter is looked for there
    // afterwards and the same descriptor is handed to load.
    if (detection->queryTypeByDescriptor(descriptor, true).isEmpty()) throw Exception("the engine cannot read " + path);
    const bool filtered = std::any_of(descriptor.begin(), descriptor.end(), [](const beans::PropertyValue& p) {
        return p.Name == "FilterName";
    });
    if (!filtered) throw Exception("the engine has no filter for " + path);
    model.set(factory->createInstanceWithContext("com.sun.star.text.TextDocument", context), uno::UNO_QUERY_THROW);
    // A constructor that throws never gets its destructor run, so a model that fails to load has
    // to be closed here.
    try {
        uno::Reference<frame::XLoadable>(model, uno::UNO_QUERY_THROW)->load(descriptor);
    } catch (const uno::Exception&) {
        // Taken before the close below, while the load's exception is still the one being handled.
        const String cause = CaughtUnoError();
        try {
            uno::Reference<util::XCloseable>(model, uno::UNO_QUERY_THROW)->close(true);
        } catch (const uno::Exception&) {
        }
        throw Exception("the engine cannot read " + path + " as a text document: " + cause);
    }
}

}  // namespace

// Device and inode tell which file it is, size and time whether it was written to. A file of equal
// size and time moved over the old path still differs by its inode.
bool TFileState::operator==(const TFileState& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

// stat follows symbolic links, so a link to a regular file passes and the state is that of the
// file it points to. Folders, pipes and devices are refused, as is a file of zero bytes.
TFileState InsertableFile(const String& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) throw Exception(path + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) throw Exception(path + " is not a file");
    if (status.st_size == 0) throw Exception(path + " is empty");
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

TFileState StoreFlatCopy(const uno::Reference<uno::XComponentContext>& context, const String& path, const String& copy) {
    // Taken before loading: if the file changes while the engine reads it, the returned state no
    // longer matches the file, and a comparison shows it.
    const TFileState state = InsertableFile(path);
    const TLoaded source(context, path);
    CheckReadAsWhatItIs(path, source.model);
    uno::Reference<frame::XStorable>(source.model, uno::UNO_QUERY_THROW)
        ->storeToURL(FileUrl(copy), StoreOptions("OpenDocument Text Flat XML"));
    return state;
}

// Storing as Word 97 and reading that back takes the engine through type detection, a Word import
// and the flat export.
void WarmUp(const uno::Reference<uno::XComponentContext>& context, const String& folder) {
    const String made = folder + "/warm-up.doc", copy = folder + "/warm-up.fodt";
    {
        const uno::Reference<frame::XModel> model(
            context->getServiceManager()->createInstanceWithContext("com.sun.star.text.TextDocument", context),
            uno::UNO_QUERY_THROW);
        const uno::Reference<util::XCloseable> closing(model, uno::UNO_QUERY_THROW);
        try {
            uno::Reference<frame::XLoadable>(model, uno::UNO_QUERY_THROW)->initNew();
            uno::Reference<text::XTextDocument>(model, uno::UNO_QUERY_THROW)->getText()->setString("warm-up");
            uno::Reference<frame::XStorable>(model, uno::UNO_QUERY_THROW)->storeToURL(FileUrl(made), StoreOptions("MS Word 97"));
        } catch (...) {
            closing->close(true);
            throw;
        }
        // Closed before StoreFlatCopy loads the stored file, and outside the try, so that a
        // failure here does not lead to a second close.
        closing->close(true);
    }
    StoreFlatCopy(context, made, copy);
    unlink(made.c_str());
    unlink(copy.c_str());
}
