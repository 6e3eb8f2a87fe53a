#include "Clock.h"

#include "WideText.h"

#include <windows.h>

#include <map>

namespace {

// Thread timers of the window's thread (SetTimer without a window): their
// ticks arrive through the message loop, modal dialogs' loops included.
class TWin32TickSource final : public TTickSource {
public:
    explicit TWin32TickSource(std::function<void()> onTick) : onTick(std::move(onTick)) {}
    ~TWin32TickSource() override { Stop(); }

    void Start(int intervalMs) override {
        Stop();
        id = SetTimer(nullptr, 0, static_cast<UINT>(intervalMs), Tick);
        if (id == 0) throw EOSError("SetTimer", static_cast<int>(GetLastError()));
        Sources()[id] = this;
    }
    void Stop() override {
        if (id == 0) return;
        KillTimer(nullptr, id);
        Sources().erase(id);
        id = 0;
    }

private:
    static std::map<UINT_PTR, TWin32TickSource*>& Sources() {
        static std::map<UINT_PTR, TWin32TickSource*> sources;
        return sources;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        const auto it = Sources().find(id);
        if (it != Sources().end()) it->second->onTick();
    }

    std::function<void()> onTick;
    UINT_PTR id = 0;
};

// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpochIn100ns = 116444736000000000LL;

class TRealClock final : public TClock {
public:
    std::int64_t NowMs() override {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        const std::int64_t ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
        return (ticks - UnixEpochIn100ns) / 10000;
    }
    std::unique_ptr<TTickSource> CreateTickSource(std::function<void()> onTick) override {
        return std::make_unique<TWin32TickSource>(std::move(onTick));
    }
    void Sleep(int ms) override { ::Sleep(static_cast<DWORD>(ms)); }
};

}  // namespace

std::unique_ptr<TClock> CreateSystemClock() { return std::make_unique<TRealClock>(); }

// The long time format of the user's locale, which names no time zone.
String TimeToStr(std::int64_t time) {
    const std::int64_t ticks = time * 10000 + UnixEpochIn100ns;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal, local;
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        throw EOSError("TimeToStr", static_cast<int>(GetLastError()));
    wchar_t text[80];
    const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, text, 80);
    if (n <= 0) throw EOSError("GetTimeFormatEx", static_cast<int>(GetLastError()));
    return Narrow(text, static_cast<size_t>(n - 1));
}
