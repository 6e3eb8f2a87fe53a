#include "Automation.h"

#include <map>

namespace {

// Servers that stand in for the system's, by lowercased programmatic id.
std::map<String, TServerFactory>& Servers() {
    static std::map<String, TServerFactory> servers;
    return servers;
}

const std::shared_ptr<TAutomationObject>& Target(const Variant& object, const String& member) {
    if (object.Type() != Variant::TType::Object || !object.AsObject())
        throw EOleError(member + ": the variant holds no object");
    return object.AsObject();
}

}  // namespace

TParam NamedParm(const String& name, const Variant& value) {
    TParam param(value);
    param.argument.Name = name;
    return param;
}

TParam ByRef(String& text) {
    TParam param{Variant(text)};
    param.argument.ByRef = true;
    param.target = &text;
    return param;
}

Variant OlePropertyGet(const Variant& object, const String& member) {
    std::vector<TArgument> none;
    return Target(object, member)->Invoke(member, TInvokeKind::MethodOrPropertyGet, none);
}

void OlePropertySet(const Variant& object, const String& member, const Variant& value) {
    std::vector<TArgument> args{{String(), value}};
    Target(object, member)->Invoke(member, TInvokeKind::PropertyPut, args);
}

Variant OleFunction(const Variant& object, const String& member, std::vector<TParam> params) {
    std::vector<TArgument> args;
    for (const TParam& p : params) args.push_back(p.argument);
    Variant result = Target(object, member)->Invoke(member, TInvokeKind::Method, args);
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].target && args[i].Value.Type() == Variant::TType::Text) *params[i].target = args[i].Value.AsText();
    return result;
}

void RegisterAutomationServer(const String& progId, TServerFactory factory) {
    const String key = AnsiLowerCase(progId);
    if (factory)
        Servers()[key] = std::move(factory);
    else
        Servers().erase(key);
}

Variant CreateOleObject(const String& progId) {
    const auto it = Servers().find(AnsiLowerCase(progId));
    std::shared_ptr<TAutomationObject> object = it == Servers().end() ? CreateSystemObject(progId) : it->second();
    if (!object) throw EOleError(progId + ": the server created no object");
    return Variant(std::move(object));
}
