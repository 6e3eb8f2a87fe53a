// Program entry: one window, its message loop, then tear-down.
#include "Toolkit.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    application.Run();
    application.DestroyForms();
    return 0;
}
