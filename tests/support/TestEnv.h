#pragma once

#include <QString>

#include "platform/Workbook.h"

// Points the data and settings folders of the program at fresh temporary folders.
namespace TestEnv {
void setRoot(const QString& root);
// Switches to new, empty data and settings folders; returns the folder that holds both.
QString useFreshFolders();
// The data folder the program uses now (everything "beside the program").
QString dataDir();
// Writes a text file (UTF-8), creating its folder.
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);
// A file in the folder of the running test program: fixtures copied there at
// configure time, helper programs built into it.
QString besideProgram(const QString& relative);
}

// Tests that write workbooks need the writing library, which is loaded with
// RTLD_DEEPBIND; the address sanitizer's loader refuses such libraries, so under
// the sanitizers these tests are skipped, saying why.
#define SKIP_UNLESS_WORKBOOKS_CAN_BE_WRITTEN()                                                                    \
    do {                                                                                                          \
        if (!Workbook::writerAvailable())                                                                         \
            GTEST_SKIP() << "libxlsxwriter is not loaded: the address sanitizer refuses libraries opened with "   \
                            "RTLD_DEEPBIND, which keeps its zip functions apart from QuaZip's";                  \
    } while (false)
