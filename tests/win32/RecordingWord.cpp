// A "Word.Application" local server that records every call made on it and
// on the objects it hands out (see RecordingWord.h), and ends after the last
// reference to it is released.
#include "RecordingWord.h"

#include "CallText.h"
#include "WideText.h"

#include <windows.h>
#include <oleauto.h>
#include <shellapi.h>

#include <cstdio>
#include <map>
#include <optional>

namespace {

struct Options {
    std::wstring record;
    std::vector<String> fails;
    std::optional<String> saved;
    std::map<String, int> rejections;  // by member; -1 for every call
} options;

int callCount = 0;
String lastAsked;  // the member GetIDsOfNames was last asked about

void Record(const String& line) {
    if (FILE* file = _wfopen(options.record.c_str(), L"ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

// The members a merge calls and their named arguments, plus Echo, which
// returns its argument.
const wchar_t* const Names[] = {L"Visible",   L"Documents",  L"Add",      L"Selection",          L"EndKey",
                                L"InsertFile", L"InsertBreak", L"ActiveWindow", L"ActivePane",   L"View",
                                L"Zoom",       L"PageFit",    L"ActiveDocument", L"SaveAs",      L"Close",
                                L"Unit",       L"Range",      L"ConfirmConversions", L"Link",    L"Attachment",
                                L"Type",       L"Echo"};

String NameOf(DISPID id) {
    if (id < 1 || id > static_cast<DISPID>(std::size(Names))) return String();
    return Narrow(Names[id - 1], wcslen(Names[id - 1]));
}

std::optional<TInvokeKind> KindOf(WORD flags) {
    switch (flags) {
    case DISPATCH_METHOD | DISPATCH_PROPERTYGET: return TInvokeKind::MethodOrPropertyGet;
    case DISPATCH_METHOD: return TInvokeKind::Method;
    case DISPATCH_PROPERTYGET: return TInvokeKind::PropertyGet;
    case DISPATCH_PROPERTYPUT: return TInvokeKind::PropertyPut;
    }
    return std::nullopt;
}

// The argument as the recorder writes it; nothing for a type the merge
// never passes, and for a true other than VARIANT_TRUE.
std::optional<TArgument> Argument(const VARIANT& value) {
    switch (value.vt) {
    case VT_EMPTY: return TArgument{};
    case VT_I4: return TArgument{String(), Variant(static_cast<int>(value.lVal))};
    case VT_BSTR: return TArgument{String(), Variant(Narrow(value.bstrVal, SysStringLen(value.bstrVal)))};
    case VT_BYREF | VT_BSTR:
        return TArgument{String(), Variant(Narrow(*value.pbstrVal, SysStringLen(*value.pbstrVal))), true};
    case VT_DISPATCH: return TArgument{String(), Variant(std::shared_ptr<TAutomationObject>())};
    case VT_BOOL:
        if (value.boolVal == VARIANT_TRUE || value.boolVal == VARIANT_FALSE)
            return TArgument{String(), Variant(value.boolVal == VARIANT_TRUE)};
        return std::nullopt;
    }
    return std::nullopt;
}

class RecordedObject final : public IDispatch {
public:
    RecordedObject(String name, String id) : name(std::move(name)), id(std::move(id)) { CoAddRefServerProcess(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid != IID_IUnknown && riid != IID_IDispatch) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs);
        if (left == 0) {
            Record("# release " + id);
            delete this;
            if (CoReleaseServerProcess() == 0) PostQuitMessage(0);
        }
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        HRESULT hr = S_OK;
        if (count > 0) lastAsked = Narrow(names[0], wcslen(names[0]));
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (size_t n = 0; n < std::size(Names); ++n)
                if (_wcsicmp(names[i], Names[n]) == 0) ids[i] = static_cast<DISPID>(n + 1);
            if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* badArgument) override;

private:
    ~RecordedObject() = default;

    String name, id;
    LONG refs = 1;
};

// The arguments in call order; IDispatch has them last first, the named
// ones ahead with their ids beside them.
std::optional<std::vector<TArgument>> Arguments(const String& member, TInvokeKind kind, const DISPPARAMS& params,
                                                UINT* badArgument) {
    const UINT named = kind == TInvokeKind::PropertyPut ? 0 : params.cNamedArgs;
    if (kind == TInvokeKind::PropertyPut &&
        (params.cNamedArgs != 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT || params.cArgs != 1)) {
        Record("# " + member + ": a put without its one DISPID_PROPERTYPUT value");
        return std::nullopt;
    }
    std::vector<TArgument> args;
    for (UINT k = params.cArgs; k-- > 0;) {
        std::optional<TArgument> arg = Argument(params.rgvarg[k]);
        if (!arg) {
            Record("# " + member + ": argument " + IntToStr(static_cast<int>(params.cArgs - 1 - k)) +
                   " of variant type " + IntToStr(params.rgvarg[k].vt) + " value " +
                   IntToStr(static_cast<int>(params.rgvarg[k].lVal)));
            if (badArgument) *badArgument = k;
            return std::nullopt;
        }
        if (k < named) arg->Name = NameOf(params.rgdispidNamedArgs[k]);
        args.push_back(*arg);
    }
    return args;
}

HRESULT RecordedObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* exception, UINT* badArgument) {
    const String member = NameOf(id);
    const std::optional<TInvokeKind> kind = KindOf(flags);
    if (member.empty() || !kind) {
        Record("# invoke of id " + IntToStr(static_cast<int>(id)) + " with flags " + IntToStr(flags));
        return DISP_E_MEMBERNOTFOUND;
    }
    const std::optional<std::vector<TArgument>> args = Arguments(member, *kind, *params, badArgument);
    if (!args) return DISP_E_TYPEMISMATCH;
    const String text = CallText(name, member, *kind, *args);
    const int index = callCount++;
    Record(text);
    for (const String& prefix : options.fails) {
        if (text.rfind(prefix, 0) != 0) continue;
        if (exception) {
            *exception = EXCEPINFO{};
            exception->scode = E_FAIL;
            exception->bstrSource = SysAllocString(L"Recording Word");
            exception->bstrDescription = SysAllocString(Wide(text + " failed").c_str());
        }
        return DISP_E_EXCEPTION;
    }
    if (member == "SaveAs" && options.saved && !args->empty() && (*args)[0].ByRef)
        SysReAllocString(params->rgvarg[params->cArgs - 1].pbstrVal, Wide(*options.saved).c_str());
    if (!result) return S_OK;
    VariantInit(result);
    if (*kind == TInvokeKind::MethodOrPropertyGet) {
        result->vt = VT_DISPATCH;
        result->pdispVal = new RecordedObject(member, IntToStr(index));
    } else if (member == "Echo" && params->cArgs > 0) {
        VariantCopyInd(result, &params->rgvarg[params->cArgs - 1]);
    }
    return S_OK;
}

class Factory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid != IID_IUnknown && riid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* application = new RecordedObject(String(), "app");
        const HRESULT hr = application->QueryInterface(riid, object);
        application->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock)
            CoAddRefServerProcess();
        else if (CoReleaseServerProcess() == 0)
            PostQuitMessage(0);
        return S_OK;
    }
};

// Rejects calls as a busy Word does. SERVERCALL_REJECTED, as Wine's COM
// takes SERVERCALL_RETRYLATER as handled.
class TRejecter final : public IMessageFilter {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid != IID_IUnknown && riid != IID_IMessageFilter) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IMessageFilter*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // An Invoke (IDispatch's seventh method) of a member to reject, which
    // the GetIDsOfNames before it named.
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO info) override {
        if (!info || !IsEqualIID(info->iid, IID_IDispatch) || info->wMethod != 6) return SERVERCALL_ISHANDLED;
        const auto left = options.rejections.find(lastAsked);
        if (left == options.rejections.end() || left->second == 0) return SERVERCALL_ISHANDLED;
        if (left->second > 0) --left->second;
        Record("# rejected " + lastAsked);
        return SERVERCALL_REJECTED;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
};

// "MEMBER:N" or "MEMBER".
void AddRejection(const String& text) {
    const size_t colon = text.find(':');
    options.rejections[text.substr(0, colon)] = colon == String::npos ? -1 : std::stoi(text.substr(colon + 1));
}

bool ReadOptions() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv || count < 2) return false;
    options.record = argv[1];
    for (int i = 2; i < count; ++i) {
        const String arg = Narrow(argv[i], wcslen(argv[i]));
        if (arg.rfind("fail=", 0) == 0) options.fails.push_back(arg.substr(5));
        if (arg.rfind("saved=", 0) == 0) options.saved = arg.substr(6);
        if (arg.rfind("reject=", 0) == 0) AddRejection(arg.substr(7));
    }
    LocalFree(argv);
    return true;
}

}  // namespace

int main() {
    if (!ReadOptions()) return 2;
    Record("# start " + IntToStr(static_cast<int>(GetCurrentProcessId())));
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    CLSID clsid;
    CLSIDFromString(RECORDING_WORD_CLSID, &clsid);
    static TRejecter rejecter;
    if (!options.rejections.empty()) CoRegisterMessageFilter(&rejecter, nullptr);
    static Factory factory;
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(clsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie))) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    CoRevokeClassObject(cookie);
    CoUninitialize();
    Record("# exit");
    return 0;
}
