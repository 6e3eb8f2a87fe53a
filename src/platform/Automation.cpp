/*
 * Lets the handlers call automation objects by member name, with the calls run as served work.
 * CreateOleObject takes an object from a registered factory or from the system and wraps it in a
 * TServedObject; the Ole functions then reach it through Target and Invoke. An object that a call
 * returns is wrapped in turn, so calls on it are served too.
 */
#include "Automation.h"

#include "Serving.h"

#include <map>

namespace {

// Servers that stand in for the system's, by lowercased programmatic id.
std::map<String, TServerFactory>& Servers() {
    static std::map<String, TServerFactory> servers;
    return servers;
}

Variant Served(Variant value);

// A server's object as the handlers hold it: its calls and its release run
// as served work, since a server may take its time (an engine starting,
// loading, saving, ending) and ask the desktop for things meanwhile.
class TServedObject final : public TAutomationObject {
public:
    explicit TServedObject(std::shared_ptr<TAutomationObject> object) : object(std::move(object)) {}
    ~TServedObject() override {
        // Resetting here, not in the member's own destructor, keeps the release inside RunServed.
        RunServed([this] { object.reset(); });
    }
    TServedObject(const TServedObject&) = delete;
    TServedObject& operator=(const TServedObject&) = delete;

    // Objects passed along go to the server as it handed them out.
    Variant Invoke(const String& member, TInvokeKind kind, std::vector<TArgument>& args) override {
        // The new Variant copies the inner reference before the assignment drops the wrapper, so
        // the object survives even if this argument held the wrapper's last reference.
        for (TArgument& arg : args)
            if (arg.Value.Type() == Variant::TType::Object)
                if (const auto* served = dynamic_cast<const TServedObject*>(arg.Value.AsObject().get()))
                    arg.Value = Variant(served->object);
        Variant result;
        RunServed([&] { result = object->Invoke(member, kind, args); });
        return Served(std::move(result));
    }

private:
    std::shared_ptr<TAutomationObject> object;
};

Variant Served(Variant value) {
    // Plain values and null objects pass unchanged; a wrapper needs an object to forward to.
    if (value.Type() != Variant::TType::Object || !value.AsObject()) return value;
    auto served = std::make_shared<TServedObject>(value.AsObject());
    value.Clear();
    return Variant(std::move(served));
}

// The result refers into the variant, so it holds only while that variant keeps its object.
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

// Sends a copy of text and keeps its address, so text must outlive the OleFunction call that
// writes back to it.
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
    // The server changes args, not the caller's texts; the loop below copies results back by
    // index, so the server must keep the number of arguments. A call that throws leaves the texts
    // as they were.
    Variant result = Target(object, member)->Invoke(member, TInvokeKind::Method, args);
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].target && args[i].Value.Type() == Variant::TType::Text) *params[i].target = args[i].Value.AsText();
    return result;
}

void RegisterAutomationServer(const String& progId, TServerFactory factory) {
    // Lowercased here and in CreateOleObject, so both spellings of an id meet in one entry.
    const String key = AnsiLowerCase(progId);
    if (factory)
        Servers()[key] = std::move(factory);
    else
        Servers().erase(key);
}

Variant CreateOleObject(const String& progId) {
    const auto it = Servers().find(AnsiLowerCase(progId));
    std::shared_ptr<TAutomationObject> object;
    RunServed([&] { object = it == Servers().end() ? CreateSystemObject(progId) : it->second(); });
    if (!object) throw EOleError(progId + ": the server created no object");
    return Served(Variant(std::move(object)));
}
