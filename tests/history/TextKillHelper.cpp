// Makes one change of a user's history as the main window makes it, and is
// killed the moment the change is stored, before the history text file is
// written: a program ended between the two.
//   history_text_kill_helper <main db> <candidate db> <user> <command> [file]
// The commands: typed (a draw typed after the newest), whole (the replacing
// reader on `file`), append (the appending reader on `file`), delete (the
// newest draw), clear. Prints "stored" just before it is killed.
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <QCoreApplication>

#include "history/HistoryStore.h"
#include "history/HistoryText.h"
#include "platform/Database.h"
#include "platform/Prompter.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The data folder of the tests that start it, as the program names its own.
    QCoreApplication::setApplicationName(QStringLiteral("orvane"));
    if (argc < 5)
        return 2;
    const QString user = QString::fromLocal8Bit(argv[3]);
    const QByteArray command = argv[4];
    const QString file = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
    if (Database::open(QString::fromLocal8Bit(argv[1]), QStringLiteral("hist")) != Database::OpenStatus::Ok
        || Database::open(QString::fromLocal8Bit(argv[2]), QStringLiteral("cand")) != Database::OpenStatus::Ok)
        return 3;
    ScriptedPrompter prompter;
    Prompter::install(&prompter);
    GameRules rules;
    HistoryStore store;
    if (!store.load(Database::get(QStringLiteral("hist")), rules))
        return 4;
    store.setCandidateDatabase(Database::get(QStringLiteral("cand")));

    HistoryStore::setStoredHook([] {
        std::fputs("stored\n", stdout);
        std::fflush(stdout);
        ::kill(::getpid(), SIGKILL);
    });
    bool changed = false;
    if (command == "typed") {
        changed = store.appendTypedDraw(DrawDigits{0, 1, 2, 3, 4, 5, 6, 7});
    } else if (command == "delete") {
        changed = store.deleteLatest();
    } else if (command == "clear") {
        changed = store.clear();
    } else if (command == "whole" || command == "append") {
        prompter.queueAnswer(Prompter::Answer::Ok);
        prompter.queueFile(file);
        const auto read = command == "whole" ? HistoryText::readReplacing : HistoryText::readAppending;
        changed = read(store, user).historyChanged();
    } else {
        return 2;
    }
    // Not reached when the change was stored: the text would be written here.
    if (changed && command != "clear")
        HistoryText::writeOrTell(store, user);
    return changed ? 0 : 5;
}
