// The module's one export, through which the program creates the server.
#include "Arguments.h"
#include "UnoText.h"
#include "WordObjects.h"

#include <com/sun/star/uno/Exception.hpp>

extern "C" __attribute__((visibility("default"))) TAutomationObject* QuirebindCreateAutomationObject(
    const char* progId) {
    const String name(progId ? progId : "");
    if (!SameName(name, "Word.Application")) throw EOleError("Invalid class string: " + name);
    try {
        return new TWordApplication(std::make_shared<TEngine>());
    } catch (const css::uno::Exception&) {
        throw EOleError(name + ": cannot connect to the engine: " + CaughtUnoError());
    } catch (const std::exception& e) {
        throw EOleError(name + ": " + e.what());
    }
}
