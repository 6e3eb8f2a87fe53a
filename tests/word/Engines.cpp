#include "Engines.h"

#include "Documents.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

std::string Cmdline(const fs::path& proc) {
    std::string text = Read(proc / "cmdline");
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

std::string After(const std::string& text, const std::string& option) {
    const size_t at = text.find(option);
    if (at == std::string::npos) return "";
    const size_t start = at + option.size();
    return text.substr(start, text.find_first_of(" ;", start) - start);
}

bool IsProcess(const fs::path& entry) { return std::isdigit(static_cast<unsigned char>(entry.filename().c_str()[0])); }

// Children of this process whose profile is named for role.
std::vector<TEngineTrace> Engines(const std::string& role) {
    std::vector<TEngineTrace> engines;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        if (!IsProcess(entry.path())) continue;
        const std::string stat = Read(entry.path() / "stat");
        const size_t end = stat.rfind(')');
        if (end == std::string::npos || std::atoi(stat.c_str() + end + 4) != getpid()) continue;
        const std::string cmdline = Cmdline(entry.path());
        const std::string profile = After(cmdline, "-env:UserInstallation=file://");
        if (fs::path(profile).filename().string().rfind("quirebind-" + role + "-", 0) == 0)
            engines.push_back({std::atoi(entry.path().filename().c_str()), profile, After(cmdline, "pipe,name=")});
    }
    return engines;
}

}  // namespace

std::vector<TEngineTrace> OwnEngines() { return Engines("engine"); }

std::vector<TEngineTrace> PreparingEngines() { return Engines("preparer"); }

bool ProcessesUsing(const std::string& profile) {
    for (const auto& entry : fs::directory_iterator("/proc"))
        if (IsProcess(entry.path()) && Cmdline(entry.path()).find(profile) != std::string::npos) return true;
    return false;
}

bool Exists(pid_t pid) { return fs::exists("/proc/" + std::to_string(pid)); }

Variant StartWord() {
    RegisterAutomationServer("Word.Application", ModuleServer(QB_WORD_MODULE, "Word.Application"));
    return CreateOleObject("Word.Application");
}

void InsertDocument(const Variant& word, const std::string& path, bool last) {
    OleFunction(OlePropertyGet(word, "Selection"), "EndKey", {NamedParm("Unit", 6)});
    OleFunction(OlePropertyGet(word, "Selection"), "InsertFile",
                {TParam(Variant(path)), NamedParm("Range", ""), NamedParm("ConfirmConversions", false),
                 NamedParm("Link", true), NamedParm("Attachment", true)});
    if (!last) OleFunction(OlePropertyGet(word, "Selection"), "InsertBreak", {NamedParm("Type", 2)});
}

void SaveAs(const Variant& word, String& path) {
    OleFunction(OlePropertyGet(word, "ActiveDocument"), "SaveAs",
                {ByRef(path), Variant(0), Variant(false), "", Variant(true), "", Variant(false), Variant(true),
                 Variant(true), Variant(false), Variant(false)});
}

void MergeDocuments(const std::vector<std::string>& paths, const std::string& dest) {
    Variant word = StartWord();
    OlePropertySet(word, "Visible", false);
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    for (size_t i = 0; i < paths.size(); ++i) InsertDocument(word, paths[i], i + 1 == paths.size());
    String path = dest;
    SaveAs(word, path);
    OleFunction(OlePropertyGet(word, "ActiveWindow"), "Close");
}
