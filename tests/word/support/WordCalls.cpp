#include "WordCalls.h"

#include "ModuleServer.h"

Variant StartWord() {
    RegisterAutomationServer("Word.Application", ModuleServer(QB_WORD_MODULE, "Word.Application"));
    return CreateOleObject("Word.Application");
}

void InsertFile(const Variant& word, const std::string& path) {
    OleFunction(OlePropertyGet(word, "Selection"), "InsertFile",
                {TParam(Variant(path)), NamedParm("Range", ""), NamedParm("ConfirmConversions", false),
                 NamedParm("Link", true), NamedParm("Attachment", true)});
}

void InsertBreak(const Variant& word) {
    OleFunction(OlePropertyGet(word, "Selection"), "InsertBreak", {NamedParm("Type", 2)});
}

void InsertDocument(const Variant& word, const std::string& path, bool last) {
    OleFunction(OlePropertyGet(word, "Selection"), "EndKey", {NamedParm("Unit", 6)});
    InsertFile(word, path);
    if (!last) InsertBreak(word);
}

void SaveAs(const Variant& word, String& path) {
    OleFunction(OlePropertyGet(word, "ActiveDocument"), "SaveAs",
                {ByRef(path), Variant(0), Variant(false), "", Variant(true), "", Variant(false), Variant(true),
                 Variant(true), Variant(false), Variant(false)});
}

void MergeDocuments(const std::vector<std::string>& paths, const std::string& dest, bool visible) {
    Variant word = StartWord();
    OlePropertySet(word, "Visible", visible);
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    for (size_t i = 0; i < paths.size(); ++i) InsertDocument(word, paths[i], i + 1 == paths.size());
    String path = dest;
    SaveAndClose(word, path);
}

void SaveAndClose(Variant& word, String& path) {
    SaveAs(word, path);
    OleFunction(OlePropertyGet(word, "ActiveWindow"), "Close");
    word.Clear();
}
