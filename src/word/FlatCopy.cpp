#include "FlatCopy.h"

#include "MediaDescriptor.h"
#include "SourceFormat.h"
#include "UnoText.h"

#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <cerrno>
#include <cstring>

using namespace css;

namespace {

// The source as the engine loaded it. Should the engine hand back the
// target itself, that one is not closed.
class TLoaded {
public:
    TLoaded(const uno::Reference<frame::XDesktop2>& desktop, const uno::Reference<frame::XModel>& target,
            const String& path);
    // An engine gone meanwhile has closed it already, and the caller's own
    // error says so.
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
    const auto loaded = desktop->loadComponentFromURL(FileUrl(path), "_blank", 0, LoadOptions(true, true));
    model.set(loaded, uno::UNO_QUERY);
    if (!loaded.is()) throw Exception("the engine cannot read " + path);
    if (target.is() && model == target) throw Exception(path + " is the document it would go into");
    if (!uno::Reference<text::XTextDocument>(loaded, uno::UNO_QUERY).is()) throw Exception(path + " is not a text document");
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
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

TFileState StoreFlatCopy(const uno::Reference<frame::XDesktop2>& desktop, const String& path, const String& copy,
                         const uno::Reference<frame::XModel>& target,
                         const std::function<void(const uno::Reference<frame::XModel>&)>& whileOpen) {
    const TFileState state = InsertableFile(path);
    const TLoaded source(desktop, target, path);
    CheckReadAsWhatItIs(path, source.model);
    if (whileOpen) whileOpen(source.model);
    uno::Reference<frame::XStorable>(source.model, uno::UNO_QUERY_THROW)
        ->storeToURL(FileUrl(copy), StoreOptions("OpenDocument Text Flat XML"));
    return state;
}
