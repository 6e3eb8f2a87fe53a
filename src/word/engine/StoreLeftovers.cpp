/*
 * Clears what a failed or killed store leaves beside a document, deleting only what can be tied to
 * an engine of this module. Before a store, a lock naming a dead engine's profile is removed; the
 * profile folder goes first, since its absence is the proof that nobody holds it. Around a store,
 * an object built beforehand snapshots the document and the folder's temporaries, and after a
 * failure the differences from that snapshot are deleted.
 */
#include "engine/StoreLeftovers.h"

#include "engine/TempFolders.h"
#include "uno/UnoText.h"
#include "DocumentNames.h"

#include <osl/file.hxx>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The engine's lock file: the user's name in the office, the system's user
// name, the host, the time and the profile's URL, each separated by ","
// and escaped with "\", ending in ";".
struct TLock {
    String path, user, host, profile;
};

constexpr size_t UserField = 1, HostField = 2, ProfileField = 4;

String LockPath(const String& document) {
    const fs::path at(document);
    return (at.parent_path() / OfficeLockName(at.filename().string())).string();
}

// Splits up to the first unescaped ";", so "A\,B,ann;" gives "A,B" and "ann". There is at least
// one field, even for empty content.
std::vector<String> Fields(const String& content) {
    std::vector<String> fields(1);
    for (size_t i = 0; i < content.size() && content[i] != ';'; ++i) {
        if (content[i] == '\\' && i + 1 < content.size())
            fields.back() += content[++i];
        else if (content[i] == ',')
            fields.emplace_back();
        else
            fields.back() += content[i];
    }
    return fields;
}

// The lock file beside document, when there is one that names a profile.
std::optional<TLock> ReadLock(const String& document) {
    const String path = LockPath(document);
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::vector<String> fields = Fields({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
    rtl::OUString profile;
    // A short lock or a profile that is no file URL counts as no lock, so both callers leave the
    // file in place.
    if (fields.size() <= ProfileField ||
        osl::FileBase::getSystemPathFromFileURL(ToUno(fields[ProfileField]), profile) != osl::FileBase::E_None)
        return std::nullopt;
    return TLock{path, fields[UserField], fields[HostField], FromUno(profile)};
}

String UserName() {
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_name : "";
}

// The office may give the host's full name or its first part.
bool ThisHost(const String& host) {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return false;
    // Only the part before the first dot is compared: "pc.example.org" matches "pc".
    const auto first = [](const String& full) { return full.substr(0, full.find('.')); };
    return !host.empty() && first(host) == first(name);
}

// Only ENOENT counts; a folder that cannot be examined for another reason is taken as still there,
// which keeps its lock.
bool Gone(const String& folder) {
    struct stat status;
    return lstat(folder.c_str(), &status) != 0 && errno == ENOENT;
}

// A profile of this module's main engines (see TEngineProcess), held by
// them as long as they run.
bool IsAbandonedEngineProfile(const String& profile) {
    if (!fs::path(profile).filename().string().starts_with("quirebind-engine-")) return false;
    // Removal does nothing while a process holds the profile, so the folder's existence is asked
    // again afterwards to learn the outcome.
    if (!Gone(profile)) RemoveProfileIfAbandoned(profile);
    return Gone(profile);
}

bool IsStoreTemporary(const String& name) { return name.starts_with("lu") && name.ends_with(".tmp"); }

std::set<String> StoreTemporaries(const String& folder) {
    std::set<String> names;
    std::error_code unreadable;
    for (const auto& entry : fs::directory_iterator(folder, unreadable))
        if (IsStoreTemporary(entry.path().filename().string())) names.insert(entry.path().string());
    return names;
}

String FolderOf(const String& path) {
    const fs::path folder = fs::path(path).parent_path();
    // A bare file name has an empty parent, which cannot be listed; "." stands for it.
    return folder.empty() ? "." : folder.string();
}

}  // namespace

void RemoveStaleLock(const String& path) {
    const auto lock = ReadLock(path);
    if (lock && lock->user == UserName() && ThisHost(lock->host) && IsAbandonedEngineProfile(lock->profile))
        unlink(lock->path.c_str());
}

// Must be built before the store starts. Members initialise in declaration order, so document is
// zeroed before stat fills it.
TStoreLeftovers::TStoreLeftovers(const String& path, const String& profile)
    : path(path),
      profile(profile),
      documentExisted(stat(path.c_str(), &document) == 0),
      before(StoreTemporaries(FolderOf(path))) {}

bool TStoreLeftovers::WroteDocument() const {
    struct stat now;
    if (stat(path.c_str(), &now) != 0) return false;
    // A replaced file shows in its device or inode, one rewritten in place in its size or
    // modification time, down to nanoseconds.
    return !documentExisted || now.st_dev != document.st_dev || now.st_ino != document.st_ino ||
           now.st_size != document.st_size || now.st_mtim.tv_sec != document.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != document.st_mtim.tv_nsec;
}

void TStoreLeftovers::Remove() const {
    if (WroteDocument()) unlink(path.c_str());
    const auto lock = ReadLock(path);
    if (lock && fs::path(lock->profile).lexically_normal() == fs::path(profile).lexically_normal())
        unlink(lock->path.c_str());
    for (const String& temporary : StoreTemporaries(FolderOf(path))) {
        struct stat status;
        // Temporaries present before the store may belong to another running store, so they stay.
        if (!before.contains(temporary) && lstat(temporary.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == getuid())
            unlink(temporary.c_str());
    }
}
