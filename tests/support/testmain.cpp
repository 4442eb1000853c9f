#include "testdatabase.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test binary runs inside a QApplication (offscreen under ctest), as the
// library runs inside its host's. The fixture database is dropped at the end
// if a test created it.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    talvo::test::TestDatabase::dropIfCreated();
    return status;
}
