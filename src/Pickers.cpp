// The two browse buttons: the source folder through the folder chooser and
// the result file through the save dialog; both arm the readiness check.
#include "Dialogs.h"
#include "PathHelpers.h"
#include "Unit1.h"

namespace {

String BrowseForFolder(TForm* owner) {
    return BrowseForFolderDialog(owner, "Выбор исходной папки, содержащей файлы MS Word.");
}

}  // namespace

void TForm1::Button1Click(TObject*) {
    SourcePath = BrowseForFolder(this);
    if (Length(SourcePath) <= 1) return;
    try {
        Edit1->SetText(SourcePath);
        Timer1->SetEnabled(true);
    } catch (...) {
        // The next change of either field arms the check again.
    }
}

void TForm1::Button2Click(TObject*) {
    SaveDialog1->FileName = ReplaceExt(NamePart(DestFile), "");
    SaveDialog1->InitialDir = FolderPart(DestFile);
    if (!SaveDialog1->Execute()) return;
    DestFile = SaveDialog1->FileName;
    Edit2->SetText(DestFile);
    Timer1->SetEnabled(true);
}
