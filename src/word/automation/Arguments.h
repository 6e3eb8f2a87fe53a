// How a call reaches a member: names matched without regard to case, the
// kind of call checked against the member, arguments bound to parameters.
// Every mismatch is an EOleError naming the member.
#pragma once

#include "Automation.h"

#include <span>

// One parameter of a method, in the order of Word's object model.
struct TParameter {
    const char* Name;
    Variant::TType Type;
    bool Required = false;
};

// Member and argument names are ASCII in Word's object model.
bool SameName(const String& given, const char* name);

[[noreturn]] void UnknownName(const String& member);

// Checks that the call reads a property: a get, without arguments.
void ExpectGet(const String& member, TInvokeKind kind, const std::vector<TArgument>& args);

// The value a property put assigns, which must be of the given type.
Variant PutValue(const String& member, TInvokeKind kind, const std::vector<TArgument>& args, Variant::TType type);

// The arguments of a method call, one per parameter (empty where one was
// not given). Positional arguments come first; named ones may follow.
std::vector<Variant> BindArguments(const String& member, TInvokeKind kind, const std::vector<TArgument>& args,
                                   std::span<const TParameter> parameters);
