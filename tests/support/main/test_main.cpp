// main() of every test program: Qt off screen, then GoogleTest.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "test_homes.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The machine's printers are not the tests' business: the print system is one that does
    // not run, for this program and the programs it starts. Tests of the print system itself
    // use the throw-away scheduler of scripts/with-cups.sh (STRELLIS_TEST_CUPS_SERVER).
    qputenv("CUPS_SERVER", "/nonexistent/strellis-tests/cups.sock");
    const QTemporaryDir homes;
    UseTestHomes(homes);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
