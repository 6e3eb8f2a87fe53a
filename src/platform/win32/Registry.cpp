#include "Registry.h"

#include "WideText.h"

#include <windows.h>

#include <vector>

namespace {

// Key paths are taken from the root whether they start with "\" or not.
std::wstring KeyPath(const String& path) {
    std::wstring wide = Wide(path);
    if (!wide.empty() && wide.front() == L'\\') wide.erase(0, 1);
    return wide;
}

[[noreturn]] void Fail(const String& what, LSTATUS status) {
    throw ERegistryException(what + ": " + SystemMessage(static_cast<unsigned long>(status)));
}

}  // namespace

struct TRegistry::TState {
    HKEY root = HKEY_CURRENT_USER;
    HKEY current = nullptr;
    String path;  // of the current key, for messages

    HKEY Current() const {
        if (!current) throw ERegistryException("No registry key is open");
        return current;
    }
    // The value's type and data; false when it does not exist.
    bool Query(const String& name, DWORD& type, std::vector<BYTE>& data) const {
        const std::wstring wideName = Wide(name);
        for (;;) {
            DWORD size = static_cast<DWORD>(data.size());
            const LSTATUS status = RegQueryValueExW(Current(), wideName.c_str(), nullptr, &type,
                                                    data.empty() ? nullptr : data.data(), &size);
            if (status == ERROR_FILE_NOT_FOUND) return false;
            if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && data.size() < size)) {
                data.resize(size);
                continue;
            }
            if (status != ERROR_SUCCESS) Fail("Cannot read \"" + name + "\" in " + path, status);
            data.resize(size);
            return true;
        }
    }
    void Store(const String& name, DWORD type, const void* data, size_t size) const {
        const LSTATUS status = RegSetValueExW(Current(), Wide(name).c_str(), 0, type, static_cast<const BYTE*>(data),
                                              static_cast<DWORD>(size));
        if (status != ERROR_SUCCESS) Fail("Cannot write \"" + name + "\" in " + path, status);
    }
};

TRegistry::TRegistry() : state(std::make_unique<TState>()) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(TRootKey root) {
    CloseKey();
    state->root = root;
}

bool TRegistry::OpenKey(const String& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(state->root, KeyPath(path).c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return false;
    CloseKey();
    state->current = key;
    state->path = path;
    return true;
}

void TRegistry::CreateKey(const String& path) {
    HKEY key = nullptr;
    const LSTATUS status = RegCreateKeyExW(state->root, KeyPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) Fail("Cannot create the registry key " + path, status);
    RegCloseKey(key);
}

void TRegistry::CloseKey() {
    if (state->current) RegCloseKey(state->current);
    state->current = nullptr;
    state->path.clear();
}

bool TRegistry::ReadBool(const String& name) {
    DWORD type = REG_NONE;
    std::vector<BYTE> data(sizeof(DWORD));
    if (!state->Query(name, type, data)) throw ERegistryException("Value \"" + name + "\" does not exist in " + state->path);
    if (type != REG_DWORD || data.size() != sizeof(DWORD)) throw ERegistryException("Invalid data type for \"" + name + "\"");
    DWORD value = 0;
    memcpy(&value, data.data(), sizeof value);
    return value != 0;
}

String TRegistry::ReadString(const String& name) {
    DWORD type = REG_NONE;
    std::vector<BYTE> data(256);
    if (!state->Query(name, type, data) || data.empty()) return "";
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw ERegistryException("Invalid data type for \"" + name + "\"");
    const auto* text = reinterpret_cast<const wchar_t*>(data.data());
    const size_t units = data.size() / sizeof(wchar_t);
    size_t length = 0;
    while (length < units && text[length] != L'\0') ++length;
    return Narrow(text, length);
}

void TRegistry::WriteString(const String& name, const String& value) {
    const std::wstring text = Wide(value);
    state->Store(name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void TRegistry::WriteBool(const String& name, bool value) {
    const DWORD data = value ? 1 : 0;
    state->Store(name, REG_DWORD, &data, sizeof data);
}
