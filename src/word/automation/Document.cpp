#include "automation/Arguments.h"
#include "automation/WordObjects.h"
#include "WordModel.h"

#include <array>

namespace {

using TType = Variant::TType;

constexpr std::array<TParameter, 11> SaveAsParameters = {{
    {"FileName", TType::Text, true},
    {"FileFormat", TType::Integer},
    {"LockComments", TType::Boolean},
    {"Password", TType::Text},
    {"AddToRecentFiles", TType::Boolean},
    {"WritePassword", TType::Text},
    {"ReadOnlyRecommended", TType::Boolean},
    {"EmbedTrueTypeFonts", TType::Boolean},
    {"SaveNativePictureFormat", TType::Boolean},
    {"SaveFormsData", TType::Boolean},
    {"SaveAsAOCELetter", TType::Boolean},
}};
enum { FileName, FileFormat, LockComments, Password, AddToRecentFiles, WritePassword, ReadOnlyRecommended };

bool Given(const Variant& text) { return !text.IsEmpty() && !text.AsText().empty(); }
bool IsTrue(const Variant& flag) { return !flag.IsEmpty() && flag.AsBoolean(); }

}  // namespace

// The engine's profile is private and thrown away, so the recent-files list
// does not matter; fonts, pictures, form data and mail letters are left to
// the DOC export, which decides them by itself. What would change the saved
// file's protection is refused rather than ignored.
Variant TDocument::Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) {
    if (!SameName(member, "SaveAs")) UnknownName(member);
    const std::vector<Variant> bound = BindArguments(member, kind, args, SaveAsParameters);
    if (!bound[FileFormat].IsEmpty() && bound[FileFormat].AsInteger() != wdFormatDocument)
        throw EOleError(member + ": only FileFormat 0 (Word document) is supported, not " +
                        std::to_string(bound[FileFormat].AsInteger()));
    if (Given(bound[Password]) || Given(bound[WritePassword]))
        throw EOleError(member + ": saving with a password is not supported");
    if (IsTrue(bound[LockComments]) || IsTrue(bound[ReadOnlyRecommended]))
        throw EOleError(member + ": locking comments or recommending read-only is not supported");
    document->SaveAsWord97(bound[FileName].AsText());
    return Variant();
}
