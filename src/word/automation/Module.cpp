// The module's one export, through which the program creates the server.
#include "automation/Arguments.h"
#include "automation/WordObjects.h"
#include "uno/UnoText.h"

#include <com/sun/star/uno/Exception.hpp>

extern "C" __attribute__((visibility("default"))) TAutomationObject* QuirebindCreateAutomationObject(
    const char* progId) {
    // A null progId becomes an empty name, which the check below refuses as an invalid class
    // string.
    const String name(progId ? progId : "");
    if (!SameName(name, "Word.Application")) throw EOleError("Invalid class string: " + name);
    try {
        return new TWordApplication(std::make_shared<TWordSession>());
    } catch (const EServerMissing& e) {
        // Keeps its own type, so a caller can tell it from other failures.
        throw EServerMissing(name + ": " + e.what());
    } catch (const css::uno::Exception&) {
        // UNO exceptions do not derive from std::exception, so the last handler would miss them.
        throw EOleError(name + ": cannot connect to the engine: " + CaughtUnoError());
    } catch (const std::exception& e) {
        throw EOleError(name + ": " + e.what());
    }
}
