#pragma once

#include <QFileDevice>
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
// The program's .xls reader, as built for the tests.
QString xlsReader();

// Makes a folder read-only for this process while it lives, for every user: for
// an ordinary user its write permission is taken away; the superuser, whom file
// permissions do not bind, gets a read-only mount of the folder over itself.
// Files already open in it stay as they are.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Empty once nothing can be written in the folder; else why it could not be made so.
    const QString& problem() const { return m_problem; }
    // Makes the folder writable again (the destructor does it too).
    void release();

private:
    QString m_folder;
    QString m_problem;
    bool m_mounted = false;
    bool m_permissionsTaken = false;
};
}

namespace TestEnv {
// Takes the write permission of a folder away as a person finds it taken away:
// writes there fail with "permission denied", whose words Qt's translations
// change. The superuser, whom permissions do not bind, gives up that power for
// the calling thread while this lives (the code under test must run in it).
class DeniedFolder {
public:
    explicit DeniedFolder(const QString& folder);
    ~DeniedFolder();
    DeniedFolder(const DeniedFolder&) = delete;
    DeniedFolder& operator=(const DeniedFolder&) = delete;

    // Empty once nothing can be written in the folder; else why it could not be made so.
    const QString& problem() const { return m_problem; }
    void release();

private:
    QString m_folder;
    QFileDevice::Permissions m_permissions;
    QString m_problem;
    bool m_taken = false;
    bool m_overrideDropped = false;
};

// Qt's Chinese translations installed as the program installs them at its
// start, and taken away again.
class ChineseQtTexts {
public:
    ChineseQtTexts();
    ~ChineseQtTexts();
    ChineseQtTexts(const ChineseQtTexts&) = delete;
    ChineseQtTexts& operator=(const ChineseQtTexts&) = delete;
    bool installed() const { return m_installed; }

private:
    bool m_installed = false;
};
}

// Tests that write workbooks need the workbook writer program, built beside the
// .xls reader; without it they fail here, saying why, instead of on their first export.
#define ASSERT_WORKBOOK_WRITER_PRESENT()                                                                          \
    ASSERT_TRUE(Workbook::writerAvailable()) << "the workbook writer program is not beside the .xls reader"
