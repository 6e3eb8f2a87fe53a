#include "Files.h"

#include "DocumentNames.h"
#include "WideText.h"

#include <windows.h>

struct TSearchHandle {
    HANDLE find = INVALID_HANDLE_VALUE;
    DWORD excluded = 0;
    ~TSearchHandle() {
        if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
    }
};

namespace {

// The attributes whose bits attr lacks exclude the entries that carry them.
DWORD Excluded(int attr) { return static_cast<DWORD>(~attr & (faHidden | faSysFile | faDirectory)); }

// The entry in data if it is wanted, else the next wanted one.
int Take(TSearchRec& rec, WIN32_FIND_DATAW& data) {
    for (;;) {
        if (!(data.dwFileAttributes & rec.Handle->excluded)) {
            rec.Name = Narrow(data.cFileName, wcslen(data.cFileName));
            return 0;
        }
        if (!FindNextFileW(rec.Handle->find, &data)) return static_cast<int>(GetLastError());
    }
}

}  // namespace

int FindFirst(const String& pattern, int attr, TSearchRec& rec) {
    auto search = std::make_shared<TSearchHandle>();
    search->excluded = Excluded(attr);
    WIN32_FIND_DATAW data;
    search->find = FindFirstFileW(Wide(pattern).c_str(), &data);
    if (search->find == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    rec.Handle = std::move(search);
    const int result = Take(rec, data);
    if (result != 0) FindClose(rec);
    return result;
}

int FindNext(TSearchRec& rec) {
    if (!rec.Handle) return ERROR_INVALID_HANDLE;
    WIN32_FIND_DATAW data;
    if (!FindNextFileW(rec.Handle->find, &data)) return static_cast<int>(GetLastError());
    return Take(rec, data);
}

void FindClose(TSearchRec& rec) { rec.Handle.reset(); }

// The volume's serial number and the file's index, which the file system
// keeps for one file under all of its names.
TFileIdentity FileIdentity(const String& path) {
    if (path.empty()) return {};
    const HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return {};
    TFileIdentity identity;
    identity.Exists = true;
    identity.Device = info.dwVolumeSerialNumber;
    identity.Inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return identity;
}

bool SameFile(const String& a, const String& b) {
    const TFileIdentity aFile = FileIdentity(a);
    return aFile.Exists && aFile == FileIdentity(b);
}

bool FoundFileIs(const TSearchRec& rec, const String& path, const TFileIdentity& file, const String&) {
    return rec.Handle && file.Exists && FileIdentity(path) == file;
}

const char PathDelim = '\\';
const char* const PathDelimiters = "\\:";

TFolderWrite FolderWrite(const String& folder) {
    const std::wstring where = Wide(folder);
    wchar_t probe[MAX_PATH];
    if (!GetTempFileNameW(where.c_str(), L"qb", 0, probe))
        return GetLastError() == ERROR_DISK_FULL ? TFolderWrite::Full : TFolderWrite::Denied;
    DeleteFileW(probe);
    ULARGE_INTEGER available{};
    if (GetDiskFreeSpaceExW(where.c_str(), &available, nullptr, nullptr) && available.QuadPart == 0)
        return TFolderWrite::Full;
    return TFolderWrite::Possible;
}

bool FileReadable(const String& path) {
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool FileHeldElsewhere(const String& path) {
    const size_t delimiter = path.find_last_of(PathDelimiters);
    const String folder = delimiter == String::npos ? String() : path.substr(0, delimiter + 1);
    if (FileExists(folder + OfficeLockName(path.substr(delimiter + 1)))) return true;
    // Sharing reading alone, the open fails while another program has the
    // file open for writing, as Word has its documents.
    const HANDLE file =
        CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
}

String ExpandFileName(const String& path) {
    const std::wstring relative = Wide(path);
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(relative.c_str(), length, full.data(), nullptr);
    }
    if (length == 0) throw EOSError("GetFullPathNameW", static_cast<int>(GetLastError()));
    full.resize(length);
    return Narrow(full);
}

bool DirectoryExists(const String& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDir(const String& path) { return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0; }

bool RemoveFile(const String& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

bool FileExists(const String& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RenameFile(const String& from, const String& to) {
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), 0) != 0;
}
