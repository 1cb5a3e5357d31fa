/*
 * Creates a QApplication once for widget tests, and skips that if one already exists; argc and
 * argv are static because QApplication keeps referring to them after construction.
 */
#include "ModuleFixture.h"

#include <QApplication>

namespace vx::test {
void EnsureQtApplication() {
    if (qApp)
        return;
    static int argc = 1;
    static char name[] = "vx_module_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
} // namespace vx::test
