// What every backend's result lock shares: where the lock file is, the
// record's text, and how a record is settled.
#include "ResultLockFile.h"

#include <sstream>

namespace {

// The first line of every record, so that a file that only shares the
// lock's name is never taken for one.
constexpr const char* Mark = "quirebind run\n";

String FolderOf(const String& path) {
    const size_t delimiter = path.find_last_of(PathDelimiters);
    return delimiter == String::npos ? String() : path.substr(0, delimiter + 1);
}

}  // namespace

// ".NAME.quirebind-run" beside the result: hidden where a leading dot hides,
// and with an extension that no scan of the folder takes for a document.
String ResultLockPath(const String& result) {
    const String folder = FolderOf(result);
    return folder + "." + result.substr(folder.size()) + ".quirebind-run";
}

void SettleRun(const String& result, const TRunRecord& record) {
    if (record.Aside.empty()) return;
    const String aside = FolderOf(result) + record.Aside;
    if (!FileExists(aside) || !(FileIdentity(aside) == record.AsideFile)) return;
    if (record.Saved) {
        RemoveFile(aside);
    } else {
        RemoveFile(result);
        RenameFile(aside, result);
    }
}

// The mark; then the flags, the earlier result's identity and the length of
// its name on one line; then the name, which may hold any character. Bytes
// after it are the tail of a longer record before, cut off once written.
String RecordText(const TRunRecord& record) {
    if (record.Aside.empty() && !record.Saved) return {};
    std::ostringstream text;
    text << Mark << record.Saved << ' ' << record.AsideFile.Exists << ' ' << record.AsideFile.Device << ' '
         << record.AsideFile.Inode << ' ' << record.Aside.size() << '\n'
         << record.Aside;
    return text.str();
}

std::unique_ptr<TResultLock> LockLeftResult(const String& result) {
    return FileExists(ResultLockPath(result)) ? LockResult(result) : nullptr;
}

TRunRecord ParseRecord(const String& text) {
    const String mark = Mark;
    if (text.compare(0, mark.size(), mark) != 0) return {};
    std::istringstream fields(text.substr(mark.size()));
    TRunRecord record;
    size_t length = 0;
    if (!(fields >> record.Saved >> record.AsideFile.Exists >> record.AsideFile.Device >> record.AsideFile.Inode >>
          length) ||
        fields.get() != '\n')
        return {};
    record.Aside.resize(length);
    if (!fields.read(record.Aside.data(), static_cast<std::streamsize>(length))) return {};
    return record;
}
