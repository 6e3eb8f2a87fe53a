// Every suite runs inside one application object on Qt's offscreen
// platform (unless a display platform was asked for), as the program does.
#include "TempDir.h"
#include "Toolkit.h"

#include <QByteArray>
#include <QSettings>
#include <QtGlobal>
#include <gtest/gtest.h>

// Leaks that the system libraries below Qt keep for the life of the
// process, UNO's type descriptions and their names, which refer to each
// other and outlive the process's last use of the Word server, and the
// message the URP bridge's reader keeps when the bridge is disposed during
// a call, and the type descriptions the Word server's generated headers
// make; the same list as lsan.supp, which the program under test reads.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libuno_cppu.so\nleak:libuno_sal.so\nleak:libbinaryurplo.so\n"
           "leak:cppu_detail_getUnoType\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// The sanitizer runtime of GCC 12 can take a block of dynamic TLS (which the
// engine's libraries use) for an old glibc header and crash the leak check's
// tracer at exit; its interception of __tls_get_addr is what misreads it.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps its own settings (the file dialogs' state) where the config
    // folder was at their first use, and writes them out at exit: pin that
    // to a folder of this process, removed once the application is gone.
    const TempDir qtConfig;
    setenv("XDG_CONFIG_HOME", qtConfig.Path().c_str(), 1);
    int result = 0;
    {
        TApplication application(argc, argv);
        QSettings(QSettings::UserScope, "QtProject").fileName();
        application.Initialize();
        result = RUN_ALL_TESTS();
    }
    return result;
}
