/*
 * Registers the recording program as the local server of Word.Application and reads back the
 * record it writes. The constructor makes a fresh folder, builds the command line around the
 * record path and stores it in the registry; COM starts the program later, when a client asks for
 * the class. The process and this object share nothing but the record file, which is read anew on
 * each query. The destructor deletes the folder, so query the record before then.
 */
#include "RecordingWordServer.h"

#include "WideText.h"

#include <windows.h>

#include <fstream>
#include <stdexcept>

namespace {

std::filesystem::path ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, n)).parent_path();
}

// The null value name addresses the key's default value. The size is in bytes and counts the
// terminating zero.
void SetDefault(const std::wstring& key, const std::wstring& value) {
    HKEY handle;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot create HKLM\\" + Narrow(key));
    RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}

void Register(const std::wstring& commandLine) {
    SetDefault(L"Software\\Classes\\Word.Application\\CLSID", RECORDING_WORD_CLSID);
    SetDefault(L"Software\\Classes\\CLSID\\" RECORDING_WORD_CLSID L"\\LocalServer32", commandLine);
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Process id and counter keep folders apart between test programs and within one: the second
// server of process 4321 gets "qb-word-4321-2".
std::filesystem::path FreshFolder() {
    static int made = 0;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("qb-word-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

// `folder` must be set before Record() is used here. Each option is quoted as a whole, so a path
// or prefix with spaces stays one argument.
RecordingWordServer::RecordingWordServer(const std::vector<String>& options) : folder(FreshFolder()) {
    std::wstring commandLine = Quoted((ProgramFolder() / "recording-word.exe").wstring()) + L" " + Quoted(Record().wstring());
    for (const String& option : options)
        commandLine += L" " + Quoted(Wide(option));
    Register(commandLine);
}

void RecordingWordServer::RegisterMissing() { Register(Quoted((ProgramFolder() / "missing-word.exe").wstring())); }

RecordingWordServer::~RecordingWordServer() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::vector<String> RecordingWordServer::Lines() const {
    std::vector<String> lines;
    std::ifstream in(Record(), std::ios::binary);
    for (String line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<String> RecordingWordServer::Calls() const {
    std::vector<String> calls;
    for (const String& line : Lines())
        if (line.rfind("# ", 0) != 0) calls.push_back(line);
    return calls;
}

// The 10 characters of "# release " are cut off, leaving the call number or "app".
std::vector<String> RecordingWordServer::Releases() const {
    std::vector<String> releases;
    for (const String& line : Lines())
        if (line.rfind("# release ", 0) == 0) releases.push_back(line.substr(10));
    return releases;
}

// Takes the process id from the first line and waits on that process. Ending isn't enough: the
// last line, read again after the wait, must be "# exit", so a crashed server gives false.
bool RecordingWordServer::Ended(std::chrono::milliseconds within) const {
    const std::vector<String> lines = Lines();
    if (lines.empty() || lines.front().rfind("# start ", 0) != 0) return false;
    const DWORD pid = static_cast<DWORD>(std::stoul(lines.front().substr(8)));
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) return Lines().back() == "# exit";  // gone already
    const bool ended = WaitForSingleObject(process, static_cast<DWORD>(within.count())) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended && Lines().back() == "# exit";
}
