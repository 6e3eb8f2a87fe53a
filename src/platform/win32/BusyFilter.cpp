#include "BusyFilter.h"

#include <objbase.h>

namespace {

constexpr DWORD RetryDelayMs = 250;  // 100 or more: wait that long, then retry
constexpr DWORD CancelCall = static_cast<DWORD>(-1);

std::chrono::milliseconds bound = std::chrono::minutes(1);

class TMessageFilter final : public IMessageFilter {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid != IID_IUnknown && riid != IID_IMessageFilter) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IMessageFilter*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references;
        if (left == 0) delete this;
        return left;
    }

    // The program serves no calls of its own: whatever comes in is taken.
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
        return SERVERCALL_ISHANDLED;
    }
    // Both kinds of rejection mean busy for Word: it answers "rejected" as
    // often as "retry later" while it starts or saves.
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD elapsedMs, DWORD) override {
        return elapsedMs < static_cast<DWORD>(bound.count()) ? RetryDelayMs : CancelCall;
    }
    // What COM does without a filter: the window is still painted while a
    // call is out, and input waits for the call's end.
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

private:
    ULONG references = 1;
};

// Waits in COM's modal loop, which asks the filter what to do with the
// messages that come meanwhile.
void WaitInModalLoop(DWORD ms) {
    const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!never) {
        Sleep(ms);
        return;
    }
    HANDLE handles[] = {never};
    DWORD index = 0;
    CoWaitForMultipleHandles(0, ms, 1, handles, &index);
    CloseHandle(never);
}

}  // namespace

class TBusyFilter {
public:
    TBusyFilter() : filter(new TMessageFilter) { registered = SUCCEEDED(CoRegisterMessageFilter(filter, &previous)); }
    ~TBusyFilter() {
        if (registered) {
            IMessageFilter* ours = nullptr;
            CoRegisterMessageFilter(previous, &ours);
            if (ours) ours->Release();
        }
        if (previous) previous->Release();
        filter->Release();
    }
    TBusyFilter(const TBusyFilter&) = delete;
    TBusyFilter& operator=(const TBusyFilter&) = delete;

    // How long to wait before the call rejected after elapsedMs is made
    // again; CancelCall to let it fail.
    DWORD Retry(DWORD elapsedMs, HRESULT rejection) {
        const DWORD type = rejection == RPC_E_SERVERCALL_RETRYLATER ? SERVERCALL_RETRYLATER : SERVERCALL_REJECTED;
        return filter->RetryRejectedCall(nullptr, elapsedMs, type);
    }

private:
    IMessageFilter* filter;
    IMessageFilter* previous = nullptr;
    bool registered = false;
};

std::shared_ptr<TBusyFilter> HoldBusyFilter() {
    thread_local std::weak_ptr<TBusyFilter> current;
    std::shared_ptr<TBusyFilter> held = current.lock();
    if (!held) {
        held = std::make_shared<TBusyFilter>();
        current = held;
    }
    return held;
}

HRESULT CallRetryingRejections(TBusyFilter& filter, const std::function<HRESULT()>& call) {
    const DWORD start = GetTickCount();
    for (;;) {
        const HRESULT hr = call();
        if (hr != RPC_E_CALL_REJECTED && hr != RPC_E_SERVERCALL_RETRYLATER) return hr;
        const DWORD wait = filter.Retry(GetTickCount() - start, hr);
        if (wait == CancelCall) return hr;
        WaitInModalLoop(wait);
    }
}

std::chrono::milliseconds SetBusyBound(std::chrono::milliseconds replacement) {
    const std::chrono::milliseconds replaced = bound;
    bound = replacement;
    return replaced;
}
