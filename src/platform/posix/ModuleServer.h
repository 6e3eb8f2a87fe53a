// Automation servers carried out by loadable modules.
#pragma once

#include "Automation.h"

// A server carried out by a loadable module, which exports
//   extern "C" TAutomationObject* QuirebindCreateAutomationObject(const char* progId)
// The module is loaded on the first creation; a module that cannot be
// loaded makes that creation fail.
TServerFactory ModuleServer(const String& modulePath, const String& progId);
