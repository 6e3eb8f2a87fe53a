// Late-bound automation: a variant value, objects called by member name with
// positional and named arguments, and objects created by programmatic
// identifier from a table of servers.
#pragma once

#include "SysUtils.h"

#include <concepts>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class TAutomationObject;

// An automation call failed: an unknown member, wrong arguments, or an
// error of the server; the message names the member and the cause.
class EOleError : public Exception {
public:
    using Exception::Exception;
};

// The server's program is not installed, so nothing can do its work.
class EServerMissing : public EOleError {
public:
    using EOleError::EOleError;
};

class Variant {
public:
    enum class TType { Empty, Boolean, Integer, Text, Object };

    Variant() = default;
    Variant(bool value) : value(value) {}
    Variant(int value) : value(value) {}
    Variant(const String& value) : value(value) {}
    Variant(const char* value) : value(String(value)) {}
    Variant(std::shared_ptr<TAutomationObject> object) : value(std::move(object)) {}

    TType Type() const { return static_cast<TType>(value.index()); }
    bool IsEmpty() const { return Type() == TType::Empty; }
    // The stored value; EOleError when it is of another type. Inline so that
    // servers in loadable modules use them without the platform library.
    bool AsBoolean() const { return Get<bool>("a boolean"); }
    int AsInteger() const { return Get<int>("an integer"); }
    const String& AsText() const { return Get<String>("a text"); }
    const std::shared_ptr<TAutomationObject>& AsObject() const {
        return Get<std::shared_ptr<TAutomationObject>>("an object");
    }

    // Releases what the variant holds; an object reference is dropped.
    void Clear() { value = std::monostate{}; }

    bool operator==(const Variant&) const = default;

private:
    template <class T>
    const T& Get(const char* wanted) const {
        if (const T* stored = std::get_if<T>(&value)) return *stored;
        throw EOleError(String("Variant does not hold ") + wanted);
    }

    std::variant<std::monostate, bool, int, String, std::shared_ptr<TAutomationObject>> value;
};

// One argument of a call: positional when Name is empty. A by-reference
// argument may be changed by the server, and the caller sees the change.
struct TArgument {
    String Name;
    Variant Value;
    bool ByRef = false;
};

enum class TInvokeKind { Method, PropertyGet, PropertyPut, MethodOrPropertyGet };

// What a server implements: every call names its member. Member and
// argument names are matched without regard to letter case.
class TAutomationObject {
public:
    virtual ~TAutomationObject() = default;
    virtual Variant Invoke(const String& member, TInvokeKind kind, std::vector<TArgument>& args) = 0;
};

// A named argument, or a text passed by reference, for the calls below.
struct TParam {
    template <class T>
        requires std::constructible_from<Variant, const T&>
    TParam(const T& value) : argument{String(), Variant(value)} {}
    TArgument argument;
    String* target = nullptr;
};
TParam NamedParm(const String& name, const Variant& value);
TParam ByRef(String& text);

// The calls the handlers make on an object held in a variant.
Variant OlePropertyGet(const Variant& object, const String& member);
void OlePropertySet(const Variant& object, const String& member, const Variant& value);
Variant OleFunction(const Variant& object, const String& member, std::vector<TParam> params = {});

using TServerFactory = std::function<std::shared_ptr<TAutomationObject>()>;

// Makes factory the server of progId in place of the system's, replacing
// any earlier one; an empty factory gives progId back to the system.
void RegisterAutomationServer(const String& progId, TServerFactory factory);
// A new object of the server registered for progId, else of the system's;
// EOleError when there is none or the server cannot start.
Variant CreateOleObject(const String& progId);
// True when the system's servers return from a call with its work done: the
// module's SaveAs with the file written. Word's may go on after returning
// (a save in the background, a start still under way), which callers wait
// out.
extern const bool SystemCallsCompleteOnReturn;
// The program that does the system server's work, and what a user does
// when it is missing (EServerMissing), in Russian.
extern const char* const SystemServerName;
extern const char* const SystemServerAdvice;
// A new object of the system's server of progId: the registered COM class
// on Windows, the module beside the program elsewhere.
std::shared_ptr<TAutomationObject> CreateSystemObject(const String& progId);
