// Paths dragged from the desktop: a folder dropped anywhere on the window
// becomes the source folder, a Word file dropped on the result field the
// result, each as if typed into its field, which must be open for typing.
#include "PathHelpers.h"
#include "Unit1.h"

namespace {

bool IsResultName(const String& path) {
    return !IsFolder(path) && AnsiLowerCase(NamePart(path)).ends_with(".doc");
}

}  // namespace

void AcceptDroppedPaths(TForm1& form) {
    form.OnDragOver = [&form](TObject*, const String& path) { return form.Edit1->Enabled() && IsFolder(path); };
    form.OnDragDrop = [&form](TObject*, const String& path) { form.Edit1->SetText(path); };
    form.Edit2->OnDragOver = [&form](TObject*, const String& path) {
        return form.Edit2->Enabled() && IsResultName(path);
    };
    form.Edit2->OnDragDrop = [&form](TObject*, const String& path) { form.Edit2->SetText(path); };
}
