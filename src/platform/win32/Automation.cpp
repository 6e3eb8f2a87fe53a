// Automation through COM: objects of registered local servers, called late
// bound through IDispatch by member name with named arguments.
#include "Automation.h"

#include "BusyFilter.h"
#include "WideText.h"

#include <windows.h>
#include <oleauto.h>

namespace {

String FromBstr(BSTR text) { return text ? Narrow(text, SysStringLen(text)) : String(); }

String Reason(HRESULT hr) { return SystemMessage(static_cast<unsigned long>(hr)); }

// What the server said of an exception it raised.
String Described(EXCEPINFO& info) {
    if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
    String text = FromBstr(info.bstrDescription);
    const String source = FromBstr(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    if (text.empty()) text = Reason(info.scode ? info.scode : DISP_E_EXCEPTION);
    return source.empty() ? text : text + " (" + source + ")";
}

// A VARIANT that clears what it holds.
struct TOwnedVariant : VARIANT {
    TOwnedVariant() { VariantInit(this); }
    ~TOwnedVariant() { VariantClear(this); }
    TOwnedVariant(const TOwnedVariant&) = delete;
    TOwnedVariant& operator=(const TOwnedVariant&) = delete;
};
static_assert(sizeof(TOwnedVariant) == sizeof(VARIANT), "an array of them is an array of VARIANTs");

// The member's id, and for each named argument its id (positional ones
// keep DISPID_UNKNOWN).
struct TMemberIds {
    DISPID member;
    std::vector<DISPID> args;
};

class TDispatchObject final : public TAutomationObject {
public:
    explicit TDispatchObject(IDispatch* dispatch) : dispatch(dispatch) {}
    ~TDispatchObject() override { dispatch->Release(); }
    TDispatchObject(const TDispatchObject&) = delete;
    TDispatchObject& operator=(const TDispatchObject&) = delete;

    IDispatch* Interface() const { return dispatch; }
    Variant Invoke(const String& member, TInvokeKind kind, std::vector<TArgument>& args) override;

private:
    TMemberIds Ids(const String& member, const std::vector<TArgument>& args) const;

    IDispatch* dispatch;
    // Calls to a busy server are retried while the program holds any of
    // its objects: for the whole run.
    const std::shared_ptr<TBusyFilter> busyFilter = HoldBusyFilter();
};

Variant FromCom(const VARIANT& value, const String& member) {
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: return Variant();
    case VT_BOOL: return Variant(value.boolVal != VARIANT_FALSE);
    case VT_BSTR: return Variant(FromBstr(value.bstrVal));
    case VT_DISPATCH:
        if (!value.pdispVal) return Variant();
        value.pdispVal->AddRef();
        return Variant(std::make_shared<TDispatchObject>(value.pdispVal));
    case VT_UNKNOWN: {
        IDispatch* dispatch = nullptr;
        if (!value.punkVal || FAILED(value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
            throw EOleError(member + ": the result is an object without automation");
        return Variant(std::make_shared<TDispatchObject>(dispatch));
    }
    default: {
        TOwnedVariant integer;
        if (FAILED(VariantChangeType(&integer, const_cast<VARIANT*>(&value), 0, VT_I4)))
            throw EOleError(member + ": a result of variant type " + IntToStr(value.vt) + " is not supported");
        return Variant(static_cast<int>(integer.lVal));
    }
    }
}

// Fills target with value; a text is a new BSTR that target owns.
void ToCom(const Variant& value, VARIANT& target, const String& member) {
    switch (value.Type()) {
    case Variant::TType::Empty: target.vt = VT_EMPTY; break;
    case Variant::TType::Boolean:
        target.vt = VT_BOOL;
        target.boolVal = value.AsBoolean() ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case Variant::TType::Integer:
        target.vt = VT_I4;
        target.lVal = value.AsInteger();
        break;
    case Variant::TType::Text: {
        const std::wstring wide = Wide(value.AsText());
        target.vt = VT_BSTR;
        target.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        if (!target.bstrVal) throw EOleError(member + ": out of memory for a text argument");
        break;
    }
    case Variant::TType::Object: {
        const auto* object = dynamic_cast<const TDispatchObject*>(value.AsObject().get());
        if (!object) throw EOleError(member + ": only objects of a COM server can be passed to it");
        target.vt = VT_DISPATCH;
        target.pdispVal = object->Interface();
        target.pdispVal->AddRef();
        break;
    }
    }
}

TMemberIds TDispatchObject::Ids(const String& member, const std::vector<TArgument>& args) const {
    std::vector<std::wstring> names{Wide(member)};
    for (const TArgument& arg : args) {
        if (arg.Name.empty() && names.size() > 1) throw EOleError(member + ": a positional argument follows a named one");
        if (!arg.Name.empty()) names.push_back(Wide(arg.Name));
    }
    std::vector<LPOLESTR> pointers;
    for (std::wstring& name : names) pointers.push_back(name.data());
    std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
    const HRESULT hr = CallRetryingRejections(*busyFilter, [&] {
        return dispatch->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()),
                                       LOCALE_USER_DEFAULT, ids.data());
    });
    if (FAILED(hr) && (hr != DISP_E_UNKNOWNNAME || ids[0] == DISPID_UNKNOWN)) throw EOleError(member + ": " + Reason(hr));
    TMemberIds result{ids[0], std::vector<DISPID>(args.size(), DISPID_UNKNOWN)};
    size_t next = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].Name.empty()) continue;
        result.args[i] = ids[next++];
        if (result.args[i] == DISPID_UNKNOWN) throw EOleError(member + ": unknown named argument " + args[i].Name);
    }
    if (FAILED(hr)) throw EOleError(member + ": " + Reason(hr));
    return result;
}

WORD Flags(TInvokeKind kind) {
    switch (kind) {
    case TInvokeKind::Method: return DISPATCH_METHOD;
    case TInvokeKind::PropertyGet: return DISPATCH_PROPERTYGET;
    case TInvokeKind::PropertyPut: return DISPATCH_PROPERTYPUT;
    case TInvokeKind::MethodOrPropertyGet: break;
    }
    return DISPATCH_METHOD | DISPATCH_PROPERTYGET;
}

// IDispatch takes the arguments last first, the named ones ahead of the
// positional ones, each named id beside its argument.
Variant TDispatchObject::Invoke(const String& member, TInvokeKind kind, std::vector<TArgument>& args) {
    const TMemberIds ids = Ids(member, args);
    const size_t count = args.size();
    std::vector<TOwnedVariant> values(count);
    std::vector<BSTR> texts(count, nullptr);  // what by-reference texts point at
    struct TFreeTexts {
        std::vector<BSTR>& texts;
        ~TFreeTexts() {
            for (BSTR text : texts) SysFreeString(text);
        }
    } freeTexts{texts};
    std::vector<DISPID> namedIds;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = count - 1 - k;
        if (args[i].ByRef) {
            TOwnedVariant text;
            ToCom(args[i].Value, text, member);
            if (text.vt != VT_BSTR) throw EOleError(member + ": only texts are passed by reference");
            texts[i] = text.bstrVal;
            text.vt = VT_EMPTY;
            values[k].vt = VT_BYREF | VT_BSTR;
            values[k].pbstrVal = &texts[i];
        } else {
            ToCom(args[i].Value, values[k], member);
        }
        if (!args[i].Name.empty()) namedIds.push_back(ids.args[i]);
    }
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{values.empty() ? nullptr : values.data(), namedIds.data(), static_cast<UINT>(count),
                      static_cast<UINT>(namedIds.size())};
    if (kind == TInvokeKind::PropertyPut) {
        if (count != 1 || !namedIds.empty()) throw EOleError(member + ": a property takes one positional value");
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    TOwnedVariant result;
    EXCEPINFO info{};
    UINT badArgument = 0;
    const HRESULT hr = CallRetryingRejections(*busyFilter, [&] {
        return dispatch->Invoke(ids.member, IID_NULL, LOCALE_USER_DEFAULT, Flags(kind), &params,
                                kind == TInvokeKind::PropertyPut ? nullptr : &result, &info, &badArgument);
    });
    if (hr == DISP_E_EXCEPTION) throw EOleError(member + ": " + Described(info));
    if (FAILED(hr)) throw EOleError(member + ": " + Reason(hr));
    for (size_t i = 0; i < count; ++i)
        if (args[i].ByRef) args[i].Value = Variant(FromBstr(texts[i]));
    return FromCom(result, member);
}

}  // namespace

const bool SystemCallsCompleteOnReturn = false;
const char* const SystemServerName = "Microsoft Word";
const char* const SystemServerAdvice = "установите Microsoft Word 97 или новее";

std::shared_ptr<TAutomationObject> CreateSystemObject(const String& progId) {
    CLSID clsid;
    // Word's class is registered by its setup: without it Word is not there.
    if (FAILED(CLSIDFromProgID(Wide(progId).c_str(), &clsid))) throw EServerMissing("Invalid class string: " + progId);
    const std::shared_ptr<TBusyFilter> busyFilter = HoldBusyFilter();  // for a server that is busy starting
    IDispatch* dispatch = nullptr;
    const HRESULT hr = CallRetryingRejections(*busyFilter, [&] {
        return CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    });
    if (hr == REGDB_E_CLASSNOTREG) throw EServerMissing(progId + ": " + Reason(hr));
    if (FAILED(hr)) throw EOleError(progId + ": " + Reason(hr));
    return std::make_shared<TDispatchObject>(dispatch);
}
