// The windows' tests need an application object: one for the whole run, without a display
// unless one is asked for.

#include "Main.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Read only by a build with AddressSanitizer: allocations that these system libraries keep for
// the life of the process (the same list as lsan.supp).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    LoadProgramResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
