#include "Registry.h"

#include "QtText.h"
#include "RegistryFile.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace RegistryFile;
using std::filesystem::path;

namespace {

const String RootName = "HKEY_CURRENT_USER";
const String FileName = "registry.reg";

[[noreturn]] void Fail(const String& operation, int error) {
    throw ERegistryException(EOSError(operation, error).Message());
}

// ---- Where the store lives ----

// Read at each use, so that a changed environment takes effect at once. A
// relative XDG_CONFIG_HOME is ignored, as the XDG rules ask.
path ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return path(config) / "quirebind";
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw ERegistryException("No settings folder: neither XDG_CONFIG_HOME nor HOME is set");
    return path(home) / ".config" / "quirebind";
}

void MakeFolder(const path& folder) {
    if (mkdir(folder.c_str(), 0700) == 0) return;
    int error = errno;
    if (error == ENOENT && folder.has_relative_path() && folder.parent_path() != folder) {
        MakeFolder(folder.parent_path());
        if (mkdir(folder.c_str(), 0700) == 0) return;
        error = errno;
    }
    struct stat info {};
    if (error == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
    Fail("Cannot create the settings folder " + folder.string(), error == EEXIST ? ENOTDIR : error);
}

// ---- Files ----

// Larger than any store the program writes; a file beyond it is not read.
constexpr off_t MaxStoreSize = 1 << 20;

// What is found at the store's path: text only for a regular file (or a
// link to one) of at most MaxStoreSize bytes. Anything else there, a FIFO,
// a device, a folder or a link to one, counts as no store and is never
// opened; the next save puts a file in its place.
struct TStored {
    enum class TKind { None, Text, TooLarge } kind = TKind::None;
    std::string text;
};

TStored ReadStore(const path& file) {
    const auto failed = [&](int error) -> TStored {
        if (error == ENOENT || error == ENOTDIR || error == ELOOP) return {};
        Fail("Cannot read the settings file " + file.string(), error);
    };
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return failed(errno);
    if (!S_ISREG(info.st_mode)) return {};
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failed(errno);
    TStored stored;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return {};
    }
    stored.kind = info.st_size > MaxStoreSize ? TStored::TKind::TooLarge : TStored::TKind::Text;
    stored.text.resize(static_cast<size_t>(MaxStoreSize) + 1);
    size_t have = 0;
    while (stored.kind == TStored::TKind::Text) {
        const ssize_t got = read(fd, stored.text.data() + have, stored.text.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            close(fd);
            Fail("Cannot read the settings file " + file.string(), error);
        }
        if (got == 0) break;
        have += static_cast<size_t>(got);
        if (have > static_cast<size_t>(MaxStoreSize)) stored.kind = TStored::TKind::TooLarge;
    }
    close(fd);
    stored.text.resize(stored.kind == TStored::TKind::Text ? have : 0);
    return stored;
}

// 0 or the errno of the failed write.
int WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno != EINTR) return errno;
        if (put > 0) done += static_cast<size_t>(put);
    }
    return 0;
}

// Replaces file by a whole new one: a reader sees the old text or the new,
// never part of it, and a failure leaves the old file as it was.
void SaveWhole(const path& file, const std::string& text) {
    std::string temporary = file.string() + ".new-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) Fail("Cannot save the settings in " + file.parent_path().string(), errno);
    int error = WriteAll(fd, text);
    if (!error && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && !error) error = errno;
    if (!error && rename(temporary.c_str(), file.c_str()) != 0) error = errno;
    if (error) {
        unlink(temporary.c_str());
        Fail("Cannot save the settings file " + file.string(), error);
    }
    // The rename reaches the disk with the folder. The data already did, so
    // a failure here loses nothing and is not reported.
    const int folder = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

// Serialises read-modify-write between processes. A separate file, since the
// store itself is replaced on every save.
class TStoreLock {
public:
    explicit TStoreLock(const path& folder) {
        const path file = folder / (FileName + ".lock");
        fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) Fail("Cannot open the settings lock " + file.string(), errno);
        while (flock(fd, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(fd);
            Fail("Cannot lock the settings " + file.string(), error);
        }
    }
    ~TStoreLock() { close(fd); }
    TStoreLock(const TStoreLock&) = delete;
    TStoreLock& operator=(const TStoreLock&) = delete;

private:
    int fd = -1;
};

// Keeps an unreadable file for its owner to look at; the name tells when it
// was set aside, and never replaces one set aside before.
void MoveAside(const path& file, const String& reason) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const String base = file.string() + ".corrupt-" + stamp;
    for (int n = 1; n <= 100; ++n) {
        const String aside = n == 1 ? base : base + "-" + IntToStr(n);
        struct stat info {};
        if (lstat(aside.c_str(), &info) == 0) continue;
        if (rename(file.c_str(), aside.c_str()) != 0)
            Fail("Cannot move the unreadable settings file " + file.string() + " aside", errno);
        qWarning("Settings file %s is unreadable (%s); moved to %s", file.c_str(), reason.c_str(), aside.c_str());
        return;
    }
    Fail("Cannot move the unreadable settings file " + file.string() + " aside", EEXIST);
}

// ---- The hive without regard to letter case ----

String Folded(const String& s) {
    return FromQ(ToQ(s).toCaseFolded());
}

// One section per key and one entry per value name, as the registry has
// them: a later duplicate sets the value in the first one's place.
THive Merged(THive hive) {
    THive merged;
    std::unordered_map<String, size_t> keyIndex;
    std::vector<std::unordered_map<String, size_t>> valueIndex;
    for (TKey& key : hive.keys) {
        const auto [keyAt, newKey] = keyIndex.try_emplace(Folded(key.path), merged.keys.size());
        if (newKey) {
            merged.keys.push_back(TKey{std::move(key.path), {}});
            valueIndex.emplace_back();
        }
        auto& values = merged.keys[keyAt->second].values;
        for (TValue& value : key.values) {
            const auto [valueAt, newValue] = valueIndex[keyAt->second].try_emplace(Folded(value.name), values.size());
            if (newValue) values.push_back(std::move(value));
            else {
                values[valueAt->second].type = value.type;
                values[valueAt->second].data = std::move(value.data);
            }
        }
    }
    return merged;
}

TKey* FindKey(THive& hive, const String& fullPath) {
    const String wanted = Folded(fullPath);
    for (TKey& key : hive.keys)
        if (Folded(key.path) == wanted) return &key;
    return nullptr;
}

TValue* FindValue(TKey& key, const String& name) {
    const String wanted = Folded(name);
    for (TValue& value : key.values)
        if (Folded(value.name) == wanted) return &value;
    return nullptr;
}

// A key exists with a section of its own or of a key below it.
bool KeyExists(const THive& hive, const String& fullPath) {
    const String wanted = Folded(fullPath);
    for (const TKey& key : hive.keys) {
        const String have = Folded(key.path);
        if (have == wanted || (have.size() > wanted.size() && have.starts_with(wanted) && have[wanted.size()] == '\\'))
            return true;
    }
    return false;
}

void SetValue(THive& hive, const String& fullPath, const String& name, uint32_t type, TBytes data) {
    TKey* key = FindKey(hive, fullPath);
    if (!key) key = &hive.keys.emplace_back(TKey{fullPath, {}});
    TValue* value = FindValue(*key, name);
    if (!value) value = &key->values.emplace_back(TValue{name, type, {}});
    value->type = type;
    value->data = std::move(data);
}

// ---- Loading and saving ----

// The parsed store, or why it cannot be read; none when there is none.
std::optional<TParseResult> Parsed(const path& file) {
    TStored stored = ReadStore(file);
    if (stored.kind == TStored::TKind::None) return std::nullopt;
    if (stored.kind == TStored::TKind::TooLarge)
        return TParseResult{std::nullopt, "larger than " + IntToStr(MaxStoreSize) + " bytes"};
    return Parse(stored.text);
}

// The caller holds the lock, so an unreadable file can be moved aside
// without moving one that another process has just saved.
THive LoadLocked(const path& file) {
    auto parsed = Parsed(file);
    if (!parsed) return {};
    if (parsed->hive) return Merged(std::move(*parsed->hive));
    MoveAside(file, parsed->error);
    return {};
}

THive Load(const path& folder) {
    auto parsed = Parsed(folder / FileName);
    if (!parsed) return {};
    if (parsed->hive) return Merged(std::move(*parsed->hive));
    try {
        TStoreLock lock(folder);
        return LoadLocked(folder / FileName);
    } catch (const ERegistryException& e) {
        // Reading goes on with an empty store; the next save reports it.
        qWarning("%s", e.what());
        return {};
    }
}

// A change of the hive; false when it left the hive as it was.
using TChange = std::function<bool(THive&)>;

// Applies changes to the store as it is now, under the lock, so that
// processes saving at once keep each other's values; the hive saved.
THive Update(const path& folder, const std::vector<TChange>& changes) {
    MakeFolder(folder);
    TStoreLock lock(folder);
    THive hive = LoadLocked(folder / FileName);
    bool changed = false;
    for (const TChange& change : changes) changed = change(hive) || changed;
    if (changed) SaveWhole(folder / FileName, Format(hive));
    return hive;
}

// The full path of a key below the root: a leading "\" (from the root) and
// a trailing one are allowed; none when a part is empty or unwritable.
std::optional<String> FullPath(String relative) {
    if (relative.starts_with('\\')) relative.erase(0, 1);
    if (relative.ends_with('\\')) relative.pop_back();
    if (relative.empty()) return RootName;
    if (relative.starts_with('\\') || relative.ends_with('\\') || relative.find("\\\\") != String::npos ||
        !Writable(relative))
        return std::nullopt;
    return RootName + "\\" + relative;
}

}  // namespace

// The store is read at the first operation that needs it and kept; the
// changes made since the last save are kept with it until the next.
struct TRegistry::TState {
    bool open = false;
    String key;  // full path of the current key
    std::optional<path> folder;  // where the store was read
    THive hive;                  // as read, with the changes made since
    std::vector<TChange> changes;

    const String& Current() const {
        if (!open) throw ERegistryException("No registry key is open");
        return key;
    }
    THive& Read() {
        if (!folder) {
            const path at = ConfigFolder();
            hive = Load(at);
            folder = at;
        }
        return hive;
    }
    std::optional<TValue> Lookup(const String& name) {
        const String& current = Current();
        TKey* found = FindKey(Read(), current);
        const TValue* value = found ? FindValue(*found, name) : nullptr;
        return value ? std::optional<TValue>(*value) : std::nullopt;
    }
    void Change(TChange change) {
        if (change(Read())) changes.push_back(std::move(change));
    }
    void Store(const String& name, uint32_t type, TBytes data) {
        const String current = Current();
        if (!Writable(name))
            throw ERegistryException("Invalid value name \"" + name + "\": line breaks and zeros cannot be stored");
        Change([current, name, type, data = std::move(data)](THive& hive) {
            SetValue(hive, current, name, type, data);
            return true;
        });
    }
    void Save() {
        if (changes.empty()) return;
        const std::vector<TChange> pending = std::move(changes);
        changes.clear();
        hive = Update(*folder, pending);
    }
};

TRegistry::TRegistry() : state(std::make_unique<TState>()) {}

// A save that fails here has nobody left to tell.
TRegistry::~TRegistry() {
    try {
        state->Save();
    } catch (const ERegistryException&) {
    }
}

void TRegistry::SetRootKey(TRootKey) { CloseKey(); }

bool TRegistry::OpenKey(const String& path) {
    const auto full = FullPath(path);
    if (!full) return false;
    try {
        if (*full != RootName && !KeyExists(state->Read(), *full)) return false;
    } catch (const ERegistryException&) {
        return false;
    }
    state->open = true;
    state->key = *full;
    return true;
}

void TRegistry::CreateKey(const String& path) {
    const auto full = FullPath(path);
    if (!full) throw ERegistryException("Invalid registry key \"" + path + "\"");
    if (*full == RootName) return;
    state->Change([full = *full](THive& hive) {
        if (FindKey(hive, full)) return false;
        hive.keys.push_back(TKey{full, {}});
        return true;
    });
}

void TRegistry::CloseKey() {
    state->open = false;
    state->key.clear();
    state->Save();
}

bool TRegistry::ReadBool(const String& name) {
    const auto value = state->Lookup(name);
    if (!value) throw ERegistryException("TValue \"" + name + "\" does not exist in " + state->key);
    if (value->type != REG_DWORD || value->data.size() != 4)
        throw ERegistryException("Invalid data type for \"" + name + "\"");
    return value->data != TBytes(4, 0);
}

String TRegistry::ReadString(const String& name) {
    const auto value = state->Lookup(name);
    if (!value || value->data.empty()) return "";
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ)
        throw ERegistryException("Invalid data type for \"" + name + "\"");
    return DataToText(value->data);
}

void TRegistry::WriteString(const String& name, const String& value) { state->Store(name, REG_SZ, TextToData(value)); }

void TRegistry::WriteBool(const String& name, bool value) {
    state->Store(name, REG_DWORD, TBytes{static_cast<unsigned char>(value), 0, 0, 0});
}
