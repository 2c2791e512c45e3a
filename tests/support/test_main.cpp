#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "TestEnv.h"
#include "platform/WheelGuard.h"
#include "platform/Workbook.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);

    // Every test process gets its own data and settings folders, so tests never
    // touch the person's real files and can run side by side.
    QTemporaryDir root;
    TestEnv::setRoot(root.path());
    TestEnv::useFreshFolders();

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane"));
    // As the program does at start-up.
    WheelGuard::install();
    Workbook::setXlsReaderForTests(TestEnv::xlsReader());
    return RUN_ALL_TESTS();
}
