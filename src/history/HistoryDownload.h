#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "platform/Download.h"

class HistoryStore;

// The two download commands of the history menu: "历史号码文本下载更新(&N)"
// (menu item `mnuNew`) fetches a lottery's history text file into the history folder,
// "历史号码网上在线更新(&L)" (menu item `mnuNewol`, also the button Command53) fetches a
// whole main database and makes it the user's main database.
//
// The service's base address is the setting Download::baseUrl(); with none set,
// both commands say where to set it and do nothing else. Every question and
// message goes through Prompter::instance().
namespace HistoryDownload {

// The history files the service offers, in the order of the list window; a
// name's position is its index on the service ("Sz" + index + ".mdb").
const QStringList& historyFileNames();
// Position of a name in that list; -1 for a name that is not listed.
int listIndex(const QString& name);

// The service paths.
QString textPath(const QString& base);           // "/download/lshm/TXT/" + base + "历史开奖号码.Txt"
QString databasePath(const QString& base);       // "/download/lshm/" + base + ".mdb"
QString secondDatabasePath(int index);           // "/download/lshm/Sz" + index + ".mdb"

// The one failure message of both commands, with its title.
QString failureMessage();
QString failureTitle();
// What both commands tell when the person stopped a transfer.
QString cancelledMessage();
// Why a file of more than `limit` bytes was refused ("文件过大，超过256MB").
QString tooLargeReason(qint64 limit);

// The list window's answer as its members stand after it has closed: the text
// and position of the entry chosen last in this run (empty and 0 before any).
struct Choice {
    QString name;
    int index = 0;
};
using ChooseFn = std::function<Choice()>;

// ---- "历史号码文本下载更新(&N)" ----
struct TextContext {
    ChooseFn choose;              // shows the history-file list modally
    QString historyFolder;        // empty: HistoryText::folder()
    HistoryStore* store = nullptr; // marked not loaded once the file is in place
    Download::Options options;
};
struct TextResult {
    enum Status {
        NoAddress,     // no usable base address; the person was told what to set
        Cancelled,     // the first question or the transfer was cancelled, or the list gave no name;
                       // a cancelled transfer was told
        Failed,        // the transfer or the saving failed, the file was too large or is no
                       // history text (HistoryText::whyNotAHistoryText); told
        Saved,         // the file is in the history folder; the person declined reading it
        ReadRequested  // the file is in place and the person wants it read: the caller
                       // runs the replacing reader (HistoryText::readReplacing) and
                       // redraws as after that command
    };
    Status status = Cancelled;
    QString file; // base + ".Txt" in the history folder, once saved
};
TextResult downloadHistoryText(const TextContext& ctx);

// ---- "历史号码网上在线更新(&L)" ----
struct DatabaseContext {
    ChooseFn choose;
    QString userName;
    QString userFolder;       // where the download is saved (base + ".mdb")
    QString mainDbPath;       // the user's main database, replaced on success
    QString candidateDbPath;  // its short copy of `fig` is rebuilt from the download
    QString settingsApp;      // "OV" + user: "Initial"/"SelectHst" and "Initial"/"Selectint",
                              // a new choice from the list written only once Replaced
    HistoryStore* store = nullptr; // marked not loaded and its analysis stale after a swap
    // Closes every connection to the user's databases before the swap (the main
    // window closes HistoryDb, CandDb and dbSave and drops the store's handles).
    std::function<void()> closeDatabases;
    // The busy pointer, on from the first answer to every way out.
    std::function<void(bool busy)> setBusy;
    Download::Options options;
};
struct DatabaseResult {
    enum Status {
        NoAddress,     // no usable base address; the person was told what to set
        Cancelled,     // the first question or the transfer was cancelled, or the list gave no name;
                       // a cancelled transfer was told
        Failed,        // both attempts failed (transfer or the checks), or the first file was
                       // too large or could not be saved (the second address is then not
                       // tried); message shown, a saving failure with its cause
        Declined,      // the person did not confirm; the download stays in the user folder
        ReplaceFailed, // the file could not be swapped in (it is removed; another program
                       // holding the main database refuses the swap, found before the
                       // databases close when it can be), or did not pass the checks in
                       // its place and the previous one was put back: the previous main
                       // database is in place; message shown with the cause
        Replaced       // the download is the user's main database now
    };
    Status status = Cancelled;
    QString base;
    int index = 0;
    int firstPeriod = 0;
    int lastPeriod = 0;
    QString downloadedFile; // the saved download (before the swap)
    QString backupFile;     // the replaced main database, kept (Replaced only)
    bool databasesClosed = false; // closeDatabases ran

    // Once the databases were closed (Replaced, and ReplaceFailed after the close),
    // the main window runs its start-up and loading steps again (which reopen them
    // and, the history being marked not loaded, reload it), and after Replaced also
    // rewrites the history text file (HistoryText::write). A failure there shows
    // failureMessage().
    bool needsReinitialise() const { return databasesClosed && (status == Replaced || status == ReplaceFailed); }
};
DatabaseResult downloadHistoryDatabase(const DatabaseContext& ctx);

// The checks a downloaded main database must pass before it may replace the
// user's: it opens as a database and passes HistoryCheck::replacementChecks.
// Gives the periods of the first and last row of `fig` (stored order).
bool checkHistoryDatabase(const QString& path, int* firstPeriod, int* lastPeriod, QString* why = nullptr);

// Name of the kept copy of a replaced main database.
QString backupPath(const QString& mainDbPath);

// For tests where no small disk can be mounted: a file write of the download
// commands (the download, the kept copy) for which the hook returns true fails
// as on a full disk. An empty hook removes it.
using WriteFailureHook = std::function<bool(const QString& path, qint64 bytes)>;
void setWriteFailureHook(WriteFailureHook hook);

} // namespace HistoryDownload
