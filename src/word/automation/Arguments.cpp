/*
 * Checks a call made by name against what a member accepts, and turns its arguments into a list
 * the member can index by parameter. A caller matches the name with SameName, then hands the call
 * to ExpectGet, PutValue or BindArguments, depending on whether the member is read, assigned or
 * called. Each of these checks the kind of call before the arguments and throws EOleError on a
 * mismatch.
 */
#include "automation/Arguments.h"

#include "TextBytes.h"

#include <algorithm>

namespace {

const char* TypeName(Variant::TType type) {
    switch (type) {
        case Variant::TType::Boolean: return "a boolean";
        case Variant::TType::Integer: return "an integer";
        case Variant::TType::Text: return "a text";
        case Variant::TType::Object: return "an object";
        case Variant::TType::Empty: break;
    }
    return "nothing";
}

void ExpectType(const String& member, const String& argument, const Variant& value, Variant::TType type) {
    if (value.Type() != type)
        throw EOleError(member + ": type mismatch in argument " + argument + ": " + TypeName(type) + " is expected, not " +
                        TypeName(value.Type()));
}

size_t NamedSlot(const String& member, const TArgument& argument, std::span<const TParameter> parameters) {
    const auto found = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const TParameter& p) { return SameName(argument.Name, p.Name); });
    if (found == parameters.end()) throw EOleError(member + ": unknown argument name " + argument.Name);
    return static_cast<size_t>(found - parameters.begin());
}

}  // namespace

// The four-iterator form of std::equal compares lengths too, so "Save" does not match "SaveAs".
bool SameName(const String& given, const char* name) {
    const String wanted(name);
    return std::equal(given.begin(), given.end(), wanted.begin(), wanted.end(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

void UnknownName(const String& member) { throw EOleError("Unknown name: " + member); }

void ExpectGet(const String& member, TInvokeKind kind, const std::vector<TArgument>& args) {
    if (kind != TInvokeKind::PropertyGet && kind != TInvokeKind::MethodOrPropertyGet)
        throw EOleError(member + ": the property can only be read");
    if (!args.empty()) throw EOleError(member + ": the property takes no arguments");
}

Variant PutValue(const String& member, TInvokeKind kind, const std::vector<TArgument>& args, Variant::TType type) {
    if (kind != TInvokeKind::PropertyPut) throw EOleError(member + ": a property, not a method");
    if (args.size() != 1 || !args[0].Name.empty()) throw EOleError(member + ": a property put takes one value");
    // An empty value fails here when another type is wanted, whereas BindArguments takes it as an
    // argument left out.
    ExpectType(member, "value", args[0].Value, type);
    return args[0].Value;
}

std::vector<Variant> BindArguments(const String& member, TInvokeKind kind, const std::vector<TArgument>& args,
                                   std::span<const TParameter> parameters) {
    if (kind != TInvokeKind::Method && kind != TInvokeKind::MethodOrPropertyGet)
        throw EOleError(member + ": a method, not a property");
    std::vector<Variant> bound(parameters.size());
    std::vector<bool> given(parameters.size());
    bool named = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // Stays true from the first name on, as position then no longer tells the slot. With
        // InsertFile's parameters, a positional text followed by Link fills slots 0 and 3.
        named = named || !args[i].Name.empty();
        if (named && args[i].Name.empty()) throw EOleError(member + ": a positional argument follows a named one");
        // Keeps i a valid index into given, bound and parameters; a named argument gets its index
        // from NamedSlot, which throws when nothing matches.
        if (!named && i >= parameters.size()) throw EOleError(member + ": invalid number of parameters");
        const size_t slot = named ? NamedSlot(member, args[i], parameters) : i;
        if (given[slot]) throw EOleError(member + ": argument " + parameters[slot].Name + " is given twice");
        given[slot] = true;
        // An empty value passes whatever the parameter's type and leaves the slot empty, yet the
        // slot counts as given, so naming it again is still an error. If the parameter is
        // required, the loop below refuses it.
        if (args[i].Value.IsEmpty()) continue;
        ExpectType(member, parameters[slot].Name, args[i].Value, parameters[slot].Type);
        bound[slot] = args[i].Value;
    }
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].Required && bound[i].IsEmpty())
            throw EOleError(member + ": argument " + parameters[i].Name + " is not optional");
    return bound;
}
