#include "ResultLockFile.h"

#include "WideText.h"

#include <windows.h>

namespace {

String ReadAll(HANDLE file) {
    String text;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    return text;
}

// The lock file open without sharing: no other process opens it while this
// one holds it, and the system closes it when the process ends.
class TFileLock final : public TResultLock {
public:
    TFileLock(String path, HANDLE file) : path(std::move(path)), file(file), left(ParseRecord(ReadAll(file))) {}
    ~TFileLock() override {
        // Marked for deletion while still open, so that it goes as the
        // handle closes and no other process can open it in between.
        FILE_DISPOSITION_INFO disposition{TRUE};
        SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
        CloseHandle(file);
    }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    TRunRecord Left() const override { return left; }

    // Written over the old record, then cut to length (see RecordText).
    void Record(const TRunRecord& record) override {
        const String text = RecordText(record);
        DWORD written = 0;
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) ||
            !WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written != text.size() || !SetEndOfFile(file))
            throw EOSError("cannot record the run in " + path, static_cast<int>(GetLastError()));
    }

private:
    const String path;
    const HANDLE file;
    const TRunRecord left;
};

}  // namespace

std::unique_ptr<TResultLock> LockResult(const String& result) {
    const String path = ResultLockPath(result);
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE) return std::make_unique<TFileLock>(path, file);
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) return nullptr;
    throw EOSError("cannot open " + path, static_cast<int>(error));
}
