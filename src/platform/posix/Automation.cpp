// Automation servers carried out by loadable modules beside the program.
#include "ModuleServer.h"

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Keeps the final slash. Without any slash, rfind gives npos, npos + 1 wraps to 0 and the result
// is empty.
String Folder(const String& path) { return path.substr(0, path.rfind('/') + 1); }

String ExecutableFolder() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminating zero, so the length comes from n; on failure the current
    // folder stands in.
    return n > 0 ? Folder(String(buffer, static_cast<size_t>(n))) : String("./");
}

// Beside the executable in a build tree, in lib/quirebind/ once installed.
String ModulePath(const String& file) {
    const String folder = ExecutableFolder();
    const String beside = folder + file;
    // From /usr/bin/ this gives /usr/bin/../lib/quirebind/ and the file name. That path is not
    // tested here; a missing module shows when dlopen fails.
    return access(beside.c_str(), F_OK) == 0 ? beside : folder + "../lib/quirebind/" + file;
}

}  // namespace

const bool SystemCallsCompleteOnReturn = true;
const char* const SystemServerName = "LibreOffice Writer";
const char* const SystemServerAdvice = "установите пакет libreoffice-writer";

std::shared_ptr<TAutomationObject> CreateSystemObject(const String& progId) {
    if (AnsiLowerCase(progId) != "word.application") throw EOleError("Invalid class string: " + progId);
    // The module gets this fixed spelling whatever letter case the caller used, and the closing ()
    // runs the factory at once.
    return ModuleServer(ModulePath("quirebind-word.so"), "Word.Application")();
}

TServerFactory ModuleServer(const String& modulePath, const String& progId) {
    // Both strings are captured by value, because the factory is called after ModuleServer has
    // returned.
    return [modulePath, progId]() -> std::shared_ptr<TAutomationObject> {
        using Create = TAutomationObject* (*)(const char*);
        // Loaded once and kept: objects of the module may outlive any caller.
        void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) throw EOleError(progId + ": cannot load " + modulePath + ": " + dlerror());
        auto create = reinterpret_cast<Create>(dlsym(module, "QuirebindCreateAutomationObject"));
        if (!create) throw EOleError(progId + ": " + modulePath + " is not an automation server");
        // The shared_ptr frees the object with plain delete, so the module has to create it with
        // new.
        return std::shared_ptr<TAutomationObject>(create(progId.c_str()));
    };
}
