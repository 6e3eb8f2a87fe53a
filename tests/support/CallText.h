// How recording automation servers write down a call, and the calls the
// merge run makes, so that every recorder is checked against one list.
#pragma once

#include "Automation.h"

#include <vector>

// "bool:1", "int:6", "text:abc", "empty", "object".
String Describe(const Variant& value);

// "call Selection.EndKey(Unit=int:6)", "put Visible(bool:1)",
// "get ActiveWindow.ActivePane"; object is the member that fetched the
// object called, empty for the application.
String CallText(const String& object, const String& member, TInvokeKind kind, const std::vector<TArgument>& args);

// The calls of a merge of docs (full paths, in order) into result, with
// Word shown and closed afterwards.
std::vector<String> MergeCalls(const std::vector<String>& docs, const String& result);
