// Program entry: the command line's work, or one window, its message loop,
// then tear-down.
#include "CommandLine.h"
#include "Toolkit.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = RunCommandLine(argc, argv)) return *status;
    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    application.Run();
    application.DestroyForms();
    return 0;
}
