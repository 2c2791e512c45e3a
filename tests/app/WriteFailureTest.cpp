// Every writing command on a full disk, a read-only folder and a locked
// database: it completes, or it leaves the person's files as they were and says
// why in Chinese; and it works once the cause is gone. One table a module.
#include <QCoreApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "WriteFailureTable.h"
#include "../platform/LoopbackServer.h"
#include "filter/frmPrint.h"
#include "history/HistoryDownload.h"
#include "platform/Download.h"
#include "../prize/PrizeTestData.h"
#include "charts/FrmJcsarr.h"
#include "charts/TrendWindows.h"
#include "dialogs/frmYunshi.h"
#include "filter/export/CandidateExport.h"
#include "filter/frmFind.h"
#include "filter/templates/CanshuTable.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/NamedSettings.h"
#include "filter/templates/TemplateRecording.h"
#include "filter/templates/TemplateReplay.h"
#include "filter/conditions/IntegratedFilter.h"
#include "app/Frmpre.h"
#include "app/MainWiring.h"
#include "history/HistoryText.h"
#include "platform/SettingsStore.h"
#include "prize/GAganDj.h"
#include "prize/PrizeRecord.h"
#include "prize/frmYk.h"

using namespace WriteTable;

namespace {

// The saving command creates this setting and the deleting command removes it. Both preparations
// also store a second name, so the table holds another setting whether or not this one is present.
const QString kSetting = QStringLiteral("过滤设置一");

// Builds and stores the candidate table the filter commands work on. The session ends with this
// function, so a command opens its own session on the same table. A failed ASSERT in here leaves
// only this helper; the caller goes on to its next line.
void buildTable(Bench& b)
{
    FilterSession s(CandidateTableName::Zuhe, b.env);
    ASSERT_TRUE(s.build(b.env.picks(), 3));
}

// Counts the template steps as stored. The -1 for an unreadable table keeps that case apart from
// an empty template, which gives 0, so a check comparing with an expected count fails instead of
// passing by chance.
int storedSteps(Bench& b)
{
    const auto steps = MobanTable::readSteps(b.storedCandidates());
    return steps ? int(steps->size()) : -1;
}

// The filter window's commands that write the candidate database.
std::vector<Command> filterCommands()
{
    // The preparation and the check need the same number but are separate lambdas that outlive
    // this function, so they share it by pointer. A local captured by reference would dangle once
    // the table is returned.
    auto steps = std::make_shared<int>(0);
    return {
        {"recording a template step",
         [steps](Bench& b) {
             buildTable(b);
             QSqlDatabase db = b.candidates();
             // One step is stored beforehand, so the recording has an existing template to extend
             // and a failed recording has something to leave alone.
             ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kInvertLastStep, {}));
             *steps = storedSteps(b);
         },
         {},
         [](Bench& b) {
             FilterSession s(CandidateTableName::Zuhe, b.env);
             return TemplateRecording::record(s, TemplateRecording::kInvertAllStep, {}).has_value();
         },
         [steps](Bench& b, bool completed) {
             const int now = storedSteps(b);
             // The count moves on after each check, so the next run is measured from what is
             // stored now. Starting from one step, a failed run must still show 1 and the
             // following completed run 2.
             EXPECT_EQ(now, *steps + (completed ? 1 : 0));
             *steps = now;
         }},
        // The replay is stored once, at its end: all of it, or the table as before.
        {"replaying a template",
         [](Bench& b) {
             buildTable(b);
             QSqlDatabase db = b.candidates();
             // Two steps are recorded: a filter on digit sums from 3 to 8, given as text like
             // typed bounds, and then an inversion of the whole table. The replay has to apply
             // both in this order to reach the result the check expects.
             IntegratedFilter::Settings integrated = IntegratedFilter::designSettings();
             integrated.ticked[size_t(ConditionId::DigitSum)] = true;
             integrated.runs[size_t(ConditionId::DigitSum)].lowText = QStringLiteral("3");
             integrated.runs[size_t(ConditionId::DigitSum)].highText = QStringLiteral("8");
             ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kIntegratedStep, IntegratedFilter::record(integrated)));
             ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kInvertAllStep, {}));
         },
         {},
         [](Bench& b) {
             FilterSession s(CandidateTableName::Zuhe, b.env);
             const TemplateReplay::Outcome out = TemplateReplay::replay(s, {});
             // Both steps may run and the store at the end still fail, so the step count alone
             // does not prove completion; the store flag must be clear too.
             return out.replayed == 2 && !out.storeFailed;
         },
         [](Bench& b, bool completed) {
             // The 30 of 125 candidates whose digit sum is not 3 to 8, or all of them as before.
             const std::shared_ptr<CandidateTable> held = b.hub.table(CandidateTableName::Zuhe);
             const std::shared_ptr<CandidateTable> stored = b.hub.store().load(CandidateTableName::Zuhe);
             ASSERT_TRUE(stored);
             EXPECT_TRUE(stored->sameContent(*held));
             // The numbers fit three positions with digits 0 to 4, which give 125 candidates. Sums
             // 0 to 2 come from 1 + 3 + 6 = 10 of them and sums 9 to 12 from 10 + 6 + 3 + 1 = 20.
             // The filter keeps the 95 between, and the inversion leaves the other 30.
             EXPECT_EQ(held->keptCount(), completed ? 30u : 125u);
         }},
        {"saving a named setting",
         [](Bench& b) {
             buildTable(b);
             QSqlDatabase db = b.candidates();
             ASSERT_TRUE(CanshuTable::save(db, QStringLiteral("过滤设置二"), {}));
         },
         {},
         [](Bench& b) {
             // Answers are queued before the call because the command asks for the name while it
             // runs.
             b.prompter.queueInput(kSetting);
             b.prompter.queueAnswer(Prompter::Answer::Yes); // overwrite, on the second run
             // The time is passed in as a fixed value instead of being read from the clock. Any
             // result other than Saved counts as not completed.
             return NamedSettings::save(b.candidates(), FilterParameters::Record{}, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))
                 == NamedSettings::SaveResult::Saved;
         },
         [](Bench& b, bool completed) {
             // The comparison is with an optional that holds a value, so after a failure the table
             // must still be readable and answer "not there"; an empty optional fails the check.
             EXPECT_EQ(CanshuTable::contains(b.storedCandidates(), kSetting), std::optional<bool>(completed));
         }},
        {"deleting a named setting",
         [](Bench& b) {
             QSqlDatabase db = b.candidates();
             ASSERT_TRUE(CanshuTable::save(db, kSetting, {}));
             ASSERT_TRUE(CanshuTable::save(db, QStringLiteral("过滤设置二"), {}));
         },
         {},
         [](Bench& b) {
             frmFind finder(b.candidates());
             auto* grid = finder.findChild<QTableWidget*>();
             const int before = grid->rowCount();
             // The first row is deleted, and the check looks for kSetting, so kSetting has to be
             // the first name listed. Preparing the settings in another order may make this delete
             // the other one.
             grid->setCurrentCell(0, 0);
             finder.deleteCurrent();
             // The list shows what is stored.
             EXPECT_EQ(std::optional<QStringList>([&] {
                           QStringList shown;
                           for (int r = 0; r < grid->rowCount(); ++r)
                               shown << grid->item(r, 0)->text();
                           return shown;
                       }()),
                       CanshuTable::names(b.storedCandidates()));
             return grid->rowCount() == before - 1;
         },
         [](Bench& b, bool completed) {
             // The flag is inverted because completion means the setting is gone; after a failure
             // it must still be there.
             EXPECT_EQ(CanshuTable::contains(b.storedCandidates(), kSetting), std::optional<bool>(!completed));
         }},
    };
}

// The two workbook exports, into the data folder.
std::vector<Command> exportCommands()
{
    return {
        {"exporting the kept candidates",
         [](Bench& b) {
             ASSERT_WORKBOOK_WRITER_PRESENT();
             buildTable(b);
         },
         [](Bench&) { return Paths::dataRoot(); },
         [](Bench& b) {
             FilterSession s(CandidateTableName::Zuhe, b.env);
             const CandidateExport::Outcome out = CandidateExport::exportKept(s, Paths::dataRoot());
             // The export returns its outcome and the telling is a separate call, so both belong
             // to the command under test. Whether it completed is read from the outcome alone.
             CandidateExport::tell(out);
             return out.written;
         },
         [](Bench&, bool completed) {
             // The file must exist exactly when the export completed, so a failed one may not
             // leave a part-written workbook under the final name.
             EXPECT_EQ(QFile::exists(Paths::dataRoot() + QStringLiteral("/Zuhe.xlsx")), completed);
         },
         false},
        {"exporting the parameter list",
         [](Bench&) { ASSERT_WORKBOOK_WRITER_PRESENT(); },
         [](Bench&) { return Paths::dataRoot(); },
         [](Bench&) {
             // The history database is fetched by its connection name, so this text must stay the
             // same as the name it was opened under.
             FrmJcsarr list(Database::get(QStringLiteral("writes-history")), 3);
             return list.exportTo(FrmJcsarr::workbookPath());
         },
         [](Bench&, bool completed) { EXPECT_EQ(QFile::exists(FrmJcsarr::workbookPath()), completed); },
         false},
    };
}

// The prize check's record and the luck index's settings.
std::vector<Command> otherCommands()
{
    return {
        {"writing the prize record",
         [](Bench& b) { QDir().mkpath(PrizeRecord::recordFolder(QStringLiteral("甲"))); (void)b; },
         [](Bench&) { return PrizeRecord::recordFolder(QStringLiteral("甲")); },
         [](Bench&) {
             // Of the two candidates, 123 equals the draw and 456 differs from it in every
             // position, so the check has both a hit and a miss to work on.
             CandidateRows rows;
             rows.add(QStringLiteral("123"));
             rows.add(QStringLiteral("456"));
             GAganDj w(QStringLiteral("甲"), game(3, false), rows, drawOf(QStringLiteral("123")));
             w.writeRecordAndClose();
             // The dialog closes as accepted whether or not the record could be written. Only a
             // non-empty record path tells that a file was made.
             EXPECT_EQ(w.result(), QDialog::Accepted);
             return !w.recordPath().isEmpty();
         },
         [](Bench&, bool completed) {
             // A failed write must leave no entry in the list, not even an empty record. The
             // folder starts without records, so a completed run gives exactly one.
             EXPECT_EQ(PrizeRecord::list(PrizeRecord::recordFolder(QStringLiteral("甲"))).size(), completed ? 1u : 0u);
         },
         false,
         {Condition::FewKB}},
        {"keeping the luck index's birth date",
         [](Bench&) {
             // An earlier birth date is put on file first, so a failed save has an old value to
             // preserve.
             ASSERT_TRUE(SettingsStore::save(QStringLiteral("ZOVU"), QStringLiteral("date"), QStringLiteral("Birth"),
                                             QStringLiteral("1970-01-01")));
         },
         [](Bench&) { return Paths::configRoot(); },
         [](Bench&) {
             frmYunshi* w = frmYunshi::showOne();
             // The box and the button are found by object name; if either is renamed in the form,
             // findChild returns null and this line crashes.
             w->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("1981-02-03"));
             w->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
             w->close();
             // Closing may only schedule the window's deletion. Sending the deferred deletes here
             // carries it out now, so no old window lives on into a later run.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             // This asks the settings store, while the check reads the file. A value that reached
             // the store's memory but not the disk would make the two disagree and fail the test.
             return SettingsStore::get(QStringLiteral("ZOVU"), QStringLiteral("date"), QStringLiteral("Birth"))
                 == QStringLiteral("1981-02-03");
         },
         [](Bench&, bool completed) {
             // Read from the file itself, not from what this process remembers.
             const QByteArray file = TestEnv::readFile(SettingsStore::fileFor(QStringLiteral("ZOVU")));
             EXPECT_EQ(file.contains("1981-02-03"), completed) << file.toStdString();
         },
         false},
    };
}

// Counts the draws in the database itself, not in the window. A failed query gives -1, which
// differs from every real count, so it cannot pass for an empty history.
int storedDraws(Bench& b)
{
    QSqlQuery q(b.storedHistory());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM fig")) && q.next() ? q.value(0).toInt() : -1;
}

// Types digits into the entry boxes, each into the box that has the focus.
void typeDigits(Bench& b, const QString& digits)
{
    for (const QChar c : digits) {
        // The focus is looked up again for every digit, because the window may move it to the next
        // box after a key. Holding on to the first widget would send all digits to one box.
        QWidget* w = b.window->focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, c.toLatin1());
    }
}

// Makes the text of a history file with consecutive draw numbers, `first` being the offset from
// 2024001. historyLines(3, {"111", "222"}) gives "2024004 111" and "2024005 222", each ended by CR
// LF, the last line included.
QString historyLines(int first, const QStringList& draws)
{
    QStringList out;
    for (int i = 0; i < draws.size(); ++i)
        out << QStringLiteral("%1 %2").arg(2024001 + first + i).arg(draws[i]);
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A history file in a folder of the person's own (the program copies it in).
QString ownHistoryFile()
{
    return Paths::dataRoot() + QStringLiteral("/我的文件/b5.txt");
}

// The program started on three draws.
void startWithDraws(Bench& b)
{
    ASSERT_TRUE(b.start());
    // The draws are typed through the entry boxes and not written into the database, so the
    // window, the database and the history text all come about as they do for a person.
    for (const QString& d : {QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("789")}) {
        b.window->typeNewDraw();
        typeDigits(b, d);
    }
    ASSERT_EQ(b.state.history.drawCount(), 3);
    // Drops what was told during the start, so messages found later belong to the command under
    // test.
    b.prompter.clear();
}

// Renames the running user "乙" with a password, through the menu; true when the
// list says so.
bool renameTheUser(Bench& b)
{
    // The answers must be queued in the order of the questions: the new name, then the password
    // twice.
    b.prompter.queueInput(QStringLiteral("乙"));
    b.prompter.queueInput(QStringLiteral("密码"));
    b.prompter.queueInput(QStringLiteral("密码"));
    b.window->action(QStringLiteral("mnuName"))->trigger();
    // A fresh registry is loaded from disk, because the running one keeps the old name even after
    // a successful rename.
    UserRegistry stored;
    stored.load();
    return stored.name(b.state.userIndex) == QStringLiteral("乙");
}

// After the rename: the running list and files keep the old name; at the next
// start the files carry the new one.
void checkTheRenamedUser(Bench& b, bool completed)
{
    UserRegistry stored;
    stored.load();
    // After a failure the stored name is compared with the running list, which still has the old
    // one. The password must likewise match only after completion, so name and password change
    // together or not at all.
    EXPECT_EQ(stored.name(b.state.userIndex), completed ? QStringLiteral("乙") : b.registry.name(b.state.userIndex));
    EXPECT_EQ(stored.passwordMatches(b.state.userIndex, QStringLiteral("密码")), completed);
    EXPECT_TRUE(QFileInfo::exists(UserFiles::mainDb(QStringLiteral("甲"))));
    if (!completed)
        return;
    // The draw count and the text are taken now, while the files still lie under the old name;
    // they are the reference for the files under the new name further down.
    const int draws = storedDraws(b);
    const QByteArray text = TestEnv::readFile(HistoryText::filePath(QStringLiteral("甲")));
    // The next start is played through here. The window and the databases are closed first, since
    // completing the rename moves the user's folder, and open connections would still belong to
    // the old place.
    b.window->close();
    b.closeDatabases();
    // An empty result is required: every pending rename went through. The old folder must then be
    // gone and the text under the new name equal byte for byte.
    EXPECT_TRUE(stored.completeRenames().empty());
    EXPECT_EQ(stored.name(b.state.userIndex), QStringLiteral("乙"));
    EXPECT_FALSE(QFileInfo::exists(UserFiles::folder(QStringLiteral("甲"))));
    EXPECT_EQ(TestEnv::readFile(HistoryText::filePath(QStringLiteral("乙"))), text);
    const QString connection = QStringLiteral("renamed-history");
    ASSERT_EQ(Database::open(UserFiles::mainDb(QStringLiteral("乙")), connection), Database::OpenStatus::Ok);
    {
        // The query lives in a block of its own so that it is destroyed before its connection is
        // closed; Qt warns about a connection removed while a query still uses it.
        QSqlQuery q(Database::get(connection));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM fig")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), draws);
    }
    Database::close(connection);
}

// The window shows the stored draws: as many rows, the last one's digits.
void windowShowsStoredDraws(Bench& b)
{
    // The draws in memory, the rows of the grid and the stored count must be one number. If the
    // database cannot be read the count is -1, and both comparisons fail.
    EXPECT_EQ(b.state.history.drawCount(), storedDraws(b));
    EXPECT_EQ(b.window->historyGrid()->rowCount(), storedDraws(b));
}

// The user's history text file gives every stored draw, oldest first.
void textHoldsStoredDraws(Bench& b)
{
    QStringList lines;
    // The text is read with the program's own parser, using the position count of the rules in
    // force, so the lines are split as the program itself would split them.
    ASSERT_TRUE(HistoryText::readFileLines(HistoryText::filePath(b.state.UserName), &lines));
    const HistoryText::FileDraws text = HistoryText::drawsOfFile(lines, b.state.rules.positionCount);
    QSqlQuery q(b.storedHistory());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT fig0, fig1, fig2, fig3 FROM fig ORDER BY fig0")));
    // Both sides are brought to the same form, such as "1 123", with the draw number as a plain
    // integer, so the padding in a line like "0000001 123" does not matter. The rows are sorted by
    // number and the text is taken in file order, so the comparison also proves the order.
    QStringList stored, written;
    while (q.next())
        stored << QStringLiteral("%1 %2%3%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toInt());
    for (const DrawDigits& d : text.draws)
        written << QStringLiteral("%1 %2%3%4").arg(d[0]).arg(d[1]).arg(d[2]).arg(d[3]);
    EXPECT_EQ(written, stored);
}

// A history file the person put in the program's history folder.
QString historyFolderFile()
{
    return HistoryText::folder() + QStringLiteral("/b6.txt");
}

// Names the database the history commands write; it is the last entry of their rows.
QString historyDb(Bench& b)
{
    return b.historyPath();
}

// Draws typed, edited, deleted and read from a file in the main window; a user
// entered and created.
std::vector<Command> historyCommands()
{
    // The stored count before a run, shared by all commands of this table. A command that measures
    // against it must be prepared through `started`, or it would compare with a number left by
    // another row.
    auto count = std::make_shared<int>(0);
    // Builds a check for a command that changes the number of draws by `change`, negative for a
    // deletion. With three draws and -1, a failed run must leave 3 and the next completed one 2;
    // the count is then moved on.
    const auto drawsStored = [count](int change) {
        return [count, change](Bench& b, bool completed) {
            EXPECT_EQ(storedDraws(b), *count + (completed ? change : 0));
            windowShowsStoredDraws(b);
            *count = storedDraws(b);
        };
    };
    const auto started = [count](Bench& b) {
        startWithDraws(b);
        *count = storedDraws(b);
    };
    return {
        {"typing a draw", started, {},
         [count](Bench& b) {
             b.window->typeNewDraw();
             // Three digits fill the three positions of the game, which completes the draw.
             typeDigits(b, QStringLiteral("246"));
             return b.state.history.drawCount() == *count + 1;
         },
         drawsStored(1), true, {}, Bench::Mode::Program, historyDb},
        {"deleting the last draw", started, {},
         [count](Bench& b) {
             b.window->action(QStringLiteral("mnuDelast"))->trigger();
             return b.state.history.drawCount() == *count - 1;
         },
         drawsStored(-1), true, {}, Bench::Mode::Program, historyDb},
        {"editing a draw", started, {},
         [](Bench& b) {
             QTableWidget* g = b.window->historyGrid();
             const QString before = g->item(0, 2)->text();
             g->setCurrentCell(0, 2);
             // The key is chosen to differ from the present digit, so each run is a real change.
             // The first draw is 123, so its 1 becomes 5, and a further edit would turn the 5 into
             // 6.
             QTest::keyClick(g, before == QStringLiteral("5") ? '6' : '5');
             QTest::keyClick(b.window->cellEditor(), Qt::Key_Return);
             // The item is fetched again instead of being kept from before, since the window may
             // have replaced it while taking the edit.
             return g->item(0, 2)->text() != before;
         },
         [](Bench& b, bool) {
             QSqlQuery q(b.storedHistory());
             // Column 2 of the grid shows fig1, the first digit, and the first stored row belongs
             // to grid row 0. The flag is ignored because cell and database must agree either way:
             // both with the new digit or both with the old.
             ASSERT_TRUE(q.exec(QStringLiteral("SELECT fig1 FROM fig ORDER BY rowid")) && q.next());
             windowShowsStoredDraws(b);
             EXPECT_EQ(b.window->historyGrid()->item(0, 2)->text(), q.value(0).toString());
         },
         true, {}, Bench::Mode::Program, historyDb},
        {"reading a history file",
         [started](Bench& b) {
             started(b);
             TestEnv::writeFile(ownHistoryFile(),
                                historyLines(0, {"111", "222", "333", "444", "555"}).toUtf8());
         },
         {},
         [](Bench& b) {
             b.prompter.queueFile(ownHistoryFile());
             b.window->action(QStringLiteral("mnuRed"))->trigger();
             // Reading replaces the history: the three typed draws give way to the five of the
             // file, so success is a total of five and not three more than before.
             return b.state.history.drawCount() == 5;
         },
         [](Bench& b, bool) { windowShowsStoredDraws(b); }, true, {}, Bench::Mode::Program, historyDb},
        {"appending draws from a file",
         [started](Bench& b) {
             started(b);
             // The two draws are numbered 2024004 and 2024005, numbers the typed draws do not
             // have, so both count as new.
             TestEnv::writeFile(Paths::dataRoot() + QStringLiteral("/more.txt"),
                                historyLines(3, {"111", "222"}).toUtf8());
         },
         {},
         [count](Bench& b) {
             b.prompter.queueFile(Paths::dataRoot() + QStringLiteral("/more.txt"));
             b.window->action(QStringLiteral("mnuRead"))->trigger();
             return b.state.history.drawCount() == *count + 2;
         },
         drawsStored(2), true, {}, Bench::Mode::Program, historyDb},
        {"appending draws from a file in the history folder",
         [started](Bench& b) {
             started(b);
             TestEnv::writeFile(historyFolderFile(), historyLines(3, {"111", "222"}).toUtf8());
         },
         [](Bench&) { return HistoryText::folder(); },
         [count](Bench& b) {
             b.prompter.queueFile(historyFolderFile());
             b.window->action(QStringLiteral("mnuRead"))->trigger();
             return b.state.history.drawCount() == *count + 2;
         },
         [drawsStored](Bench& b, bool completed) {
             // Besides the counts, the user's history text must match the database after a failure
             // too. Draws added to one and not the other would show here.
             drawsStored(2)(b, completed);
             textHoldsStoredDraws(b);
         },
         true, {}, Bench::Mode::Program, historyDb},
        {"reading a history file in the history folder",
         [started](Bench& b) {
             started(b);
             QFile::remove(HistoryText::filePath(b.state.UserName)); // nothing in the way of its name
             TestEnv::writeFile(historyFolderFile(), historyLines(0, {"111", "222", "333", "444", "555"}).toUtf8());
         },
         [](Bench&) { return HistoryText::folder(); },
         [](Bench& b) {
             b.prompter.queueFile(historyFolderFile());
             b.window->action(QStringLiteral("mnuRed"))->trigger();
             return b.state.history.drawCount() == 5;
         },
         [](Bench& b, bool completed) {
             windowShowsStoredDraws(b);
             // The preparation removed the user's text, so after a failure there may be none to
             // compare.
             if (completed)
                 textHoldsStoredDraws(b);
         },
         true, {}, Bench::Mode::Program, historyDb},
        {"appending draws the person added to the history text",
         [started](Bench& b) {
             started(b);
             // Added by hand, with an older draw corrected: the person's version is kept.
             const QString text = HistoryText::filePath(b.state.UserName);
             // Pins down the text the program writes for the three typed draws, numbers padded to
             // seven digits and lines ended by CR LF. The edited version below is built on exactly
             // this form.
             ASSERT_EQ(TestEnv::readFile(text), QByteArray("0000001 123\r\n0000002 456\r\n0000003 789\r\n"));
             TestEnv::writeFile(text, "0000001 123\r\n0000002 450\r\n0000003 789\r\n0000004 111\r\n");
         },
         [](Bench&) { return HistoryText::folder(); },
         [count](Bench& b) {
             b.prompter.queueFile(HistoryText::filePath(b.state.UserName));
             b.window->action(QStringLiteral("mnuRead"))->trigger();
             // Told where the person's version went: that is no failure.
             b.prompter.notices.removeIf([](const QString& m) { return m.contains(QStringLiteral("读入前的文本保存为")); });
             // Only number 4 is new in the edited text; number 2 is already stored and merely has
             // other digits, 450 for 456. The count therefore grows by one.
             return b.state.history.drawCount() == *count + 1;
         },
         [drawsStored](Bench& b, bool completed) {
             drawsStored(1)(b, completed);
             // After a failure the text still holds the person's edits, which differ from the
             // database on purpose. The two have to agree again only once the append completed.
             if (completed)
                 textHoldsStoredDraws(b);
         },
         true, {}, Bench::Mode::Program, historyDb},
        {"clearing the history", started, {},
         [](Bench& b) {
             b.window->action(QStringLiteral("meuCln"))->trigger();
             return b.state.history.drawCount() == 0;
         },
         [](Bench& b, bool) { windowShowsStoredDraws(b); }, true, {}, Bench::Mode::Program, historyDb},
        {"entering a user",
         [](Bench& b) {
             // A user who has worked with the program before: a filter window
             // has kept its candidates.
             ASSERT_TRUE(b.start());
             // The first window goes away here, since the command under test is the second start,
             // made for a user who already has files.
             b.window.reset();
             CandidateHub candidates;
             ASSERT_TRUE(candidates.open(b.candidatePath()));
             // The store is closed so that this preparation holds no connection to the candidate
             // database when the user is entered.
             candidates.store().close();
         },
         {},
         [](Bench& b) { return b.start() && b.prompter.messages().isEmpty(); },
         [](Bench& b, bool completed) {
             // Entering may fail before there is a window, and the comparison needs one. The
             // command counts as completed only if the start succeeded without telling anything.
             if (completed)
                 windowShowsStoredDraws(b);
         },
         true, {}, Bench::Mode::Program, historyDb},
        {"creating a user", {}, [](Bench&) { return Paths::dataRoot(); },
         [](Bench& b) {
             Frmpre list(b.registry, b.state);
             // The questions are the name and then the password twice; the two empty answers make
             // a user without one.
             b.prompter.queueInput(QStringLiteral("乙"));
             b.prompter.queueInput(QString());
             b.prompter.queueInput(QString());
             list.createUser();
             return b.registry.isTaken(QStringLiteral("乙"));
         },
         [](Bench&, bool completed) {
             // The new user's database must exist exactly when the creation completed, so no files
             // stay behind for a user the list does not know.
             EXPECT_EQ(QFileInfo::exists(UserFiles::mainDb(QStringLiteral("乙"))), completed);
         },
         false, {}, Bench::Mode::Program},
        {"renaming the user", startWithDraws, [](Bench&) { return Paths::configRoot(); }, renameTheUser, checkTheRenamedUser,
         false, {}, Bench::Mode::Program},
        // The folders whose files take the new name at the next start.
        {"renaming the user in a read-only data folder", startWithDraws, [](Bench&) { return Paths::dataRoot(); },
         renameTheUser, checkTheRenamedUser, false, {}, Bench::Mode::Program},
        {"deleting a user", {}, [](Bench&) { return Paths::configRoot(); },
         [](Bench& b) {
             Frmpre list(b.registry, b.state);
             // The row is taken from the registry's order, so the list has to show the names in
             // that order. The widget is found by object name, and a renamed one would give null
             // here.
             list.findChild<QListWidget*>(QStringLiteral("LstName"))->setCurrentRow(b.registry.names().indexOf(QStringLiteral("甲")));
             list.deleteSelectedUser();
             UserRegistry stored;
             stored.load();
             return !stored.isTaken(QStringLiteral("甲"));
         },
         [](Bench& b, bool completed) {
             UserRegistry stored;
             stored.load();
             EXPECT_EQ(stored.isTaken(QStringLiteral("甲")), !completed);
             // The running list must match the stored one after either outcome: a user whose
             // removal could not be saved may not vanish from the running list alone.
             EXPECT_EQ(stored.names(), b.registry.names());
             // List entry and files go together: a failed deletion must leave the database in
             // place as well.
             EXPECT_EQ(QFileInfo::exists(UserFiles::mainDb(QStringLiteral("甲"))), !completed);
         },
         false, {}, Bench::Mode::Program},
    };
}

// A history database of the program's layout holding `draws` three-digit draws.
QByteArray downloadedHistory(int draws)
{
    // The database is made in a temporary folder that is deleted when this function returns, so
    // its bytes are read into memory first and can be served afterwards.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.mdb"));
    QStringList statements = Templates::historySchema();
    // The digits follow from the row number, so the content is the same in every run: row 1 is
    // draw 2024001 with 1, 4, 8 and row 40 is draw 2024040 with 0, 3, 7.
    for (int i = 1; i <= draws; ++i)
        statements << QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3, fig4, fig5, fig6, fig7) "
                                     "VALUES (%1, %2, %3, %4, %5, 0, 0, 0, 0)")
                          .arg(i)
                          .arg(2024000 + i)
                          .arg(i % 10)
                          .arg((i + 3) % 10)
                          .arg((i + 7) % 10);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(Database::create(path, statements));
    return TestEnv::readFile(path);
}

QString printedFile()
{
    return Paths::dataRoot() + QStringLiteral("/打印.pdf");
}

// A whole PDF ends with its end marker; a cut one does not.
bool wholePdf(const QString& path)
{
    // Trailing line ends are trimmed first, as the marker may be followed by one. An empty file
    // has no marker and so counts as not whole.
    return TestEnv::readFile(path).trimmed().endsWith("%%EOF");
}

// The download's swap of the history database, and printing to a file.
std::vector<Command> downloadAndPrintCommands()
{
    // The server is started in the preparation and must still run during the command, so the
    // lambdas share its owner. The extra shared pointer is needed because the lambdas are copied
    // into the table, which a captured unique_ptr would not allow. A new server replaces the
    // previous row's.
    auto server = std::make_shared<std::unique_ptr<LoopbackServer>>();
    // A lambda and not a value, so the file name is asked for when a row runs and not while the
    // table is built.
    const auto base = [] { return HistoryDownload::historyFileNames().at(0); };
    return {
        {"swapping in a downloaded history",
         [server, base](Bench& b) {
             *server = std::make_unique<LoopbackServer>(60000);
             ASSERT_TRUE((*server)->listening());
             // The address is set only once the server listens, as it is the server that supplies
             // it.
             ASSERT_TRUE(Download::setBaseUrl((*server)->baseUrl()));
             (*server)->serve(HistoryDownload::databasePath(base()), downloadedHistory(40));
             (void)b;
         },
         {},
         [base](Bench& b) {
             HistoryDownload::DatabaseContext c;
             // Stands in for the person's choice in the list of files: the first file, the same
             // one the preparation served.
             c.choose = [base] { return HistoryDownload::Choice{base(), 0}; };
             c.userName = QStringLiteral("甲");
             c.userFolder = b.userDir;
             c.mainDbPath = b.historyPath();
             c.candidateDbPath = b.candidatePath();
             c.settingsApp = QStringLiteral("OV甲");
             c.store = b.history.get();
             // The swap puts another file in place of the history database, so it is given the
             // means to close the connections that are open on it.
             c.closeDatabases = [&b] { b.closeDatabases(); };
             c.options.timeoutMs = 5000;
             return HistoryDownload::downloadHistoryDatabase(c).status == HistoryDownload::DatabaseResult::Replaced;
         },
         [](Bench& b, bool completed) {
             if (completed) {
                 // Forty is the number of draws built into the served database; the user's own
                 // history would give another count.
                 EXPECT_EQ(storedDraws(b), 40);
             }
         },
         true, {}, Bench::Mode::Filter, historyDb},
        {"downloading a history text file",
         [server, base](Bench& b) {
             startWithDraws(b);
             *server = std::make_unique<LoopbackServer>(60000);
             ASSERT_TRUE((*server)->listening());
             ASSERT_TRUE(Download::setBaseUrl((*server)->baseUrl()));
             (*server)->serve(HistoryDownload::textPath(base()), historyLines(0, {"111", "222", "333"}).toUtf8());
         },
         [](Bench&) { return HistoryText::folder(); },
         [base](Bench& b) {
             HistoryDownload::TextContext c;
             c.choose = [base] { return HistoryDownload::Choice{base(), 0}; };
             c.store = &b.state.history;
             c.options.timeoutMs = 5000;
             b.prompter.queueAnswer(Prompter::Answer::Ok);
             b.prompter.queueAnswer(Prompter::Answer::Cancel); // read later
             return HistoryDownload::downloadHistoryText(c).status == HistoryDownload::TextResult::Saved;
         },
         [base](Bench& b, bool completed) {
             // The saved text takes the name of the chosen file, in the history folder. It must
             // exist only after completion, so a download cut short leaves nothing there.
             const QString saved = HistoryText::folder() + QLatin1Char('/') + base() + QStringLiteral(".Txt");
             EXPECT_EQ(QFileInfo::exists(saved), completed);
             // Saving the file does not read it in, as the second queued answer declines that.
             // Window, database and the user's own text must therefore still agree on the old
             // draws, whatever the outcome.
             windowShowsStoredDraws(b);
             textHoldsStoredDraws(b);
         },
         false, {Condition::FewKB}, Bench::Mode::Program},
        {"swapping in a downloaded history from the main window",
         [server, base](Bench& b) {
             startWithDraws(b);
             *server = std::make_unique<LoopbackServer>(60000);
             ASSERT_TRUE((*server)->listening());
             ASSERT_TRUE(Download::setBaseUrl((*server)->baseUrl()));
             (*server)->serve(HistoryDownload::databasePath(base()), downloadedHistory(40));
             // The history file chosen before: asked for by name, no list.
             SettingsStore::save(QStringLiteral("OV甲"), QStringLiteral("Initial"), QStringLiteral("SelectHst"), base());
             new MainWiring(*b.window, b.state); // owned by the window
         },
         {},
         [](Bench& b) {
             // Goes through the menu and the wiring made above, unlike the first swap, which fills
             // in the context by hand.
             b.window->action(QStringLiteral("mnuNewol"))->trigger();
             b.closeDatabases(); // the test's readers follow the file now in place
             return b.state.history.drawCount() == 40;
         },
         [](Bench& b, bool) {
             // Asked after either outcome: the window and the text must follow the database, with
             // forty draws after a swap and the three typed ones without.
             windowShowsStoredDraws(b);
             textHoldsStoredDraws(b);
         },
         true, {}, Bench::Mode::Program, historyDb},
        {"printing to a PDF file", {}, [](Bench&) { return Paths::dataRoot(); },
         [](Bench&) {
             frmPrint preview(QStringLiteral("<01>1 2 3\n<02>4 5 6\n<03>7 8 9"));
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(printedFile());
             preview.printTo(&printer);
             // Success is judged from the file and not from the printing call: a PDF cut off by a
             // full disk exists but lacks its end marker.
             return wholePdf(printedFile());
         },
         [](Bench&, bool completed) {
             EXPECT_EQ(QFileInfo::exists(printedFile()), completed) << "an empty or cut file left behind";
         },
         false, {Condition::FewHundredKB, Condition::Locked}},
        {"printing a chart to a PDF file", {}, [](Bench&) { return Paths::dataRoot(); },
         [](Bench& b) {
             FrmDiv3 chart(*b.history);
             chart.show();
             // The print dialog is replaced by a function that chooses PDF output and the file,
             // and returns true as if the person had confirmed.
             ChartWindow::setPrintDialog([](QPrinter& printer, QWidget*) {
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(printedFile());
                 return true;
             });
             chart.printWindowImage();
             // The replacement is static and outlives this chart, so it is taken out again;
             // otherwise later charts in the same process would also print into this file.
             ChartWindow::setPrintDialog(nullptr);
             return wholePdf(printedFile());
         },
         [](Bench&, bool completed) {
             EXPECT_EQ(QFileInfo::exists(printedFile()), completed) << "an empty or cut file left behind";
         },
         false, {Condition::FewHundredKB, Condition::Locked}},
        {"printing the prize record to a PDF file", {}, [](Bench&) { return Paths::dataRoot(); },
         [](Bench&) {
             frmYk records(QStringLiteral("甲"));
             frmYk::setPrintDialog([](QPrinter& printer, bool, QWidget*) {
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(printedFile());
                 return true;
             });
             records.printRecord();
             // This hook is static as well and has to be cleared for the same reason.
             frmYk::setPrintDialog(nullptr);
             return wholePdf(printedFile());
         },
         [](Bench&, bool completed) {
             EXPECT_EQ(QFileInfo::exists(printedFile()), completed) << "an empty or cut file left behind";
         },
         false, {Condition::FewHundredKB, Condition::Locked}},
    };
}

// A change of the game's rules writes the user's settings (and restates the
// statistics in the history database, which a later load does again).
std::vector<Command> rulesCommands()
{
    // Reads the position count from the settings file itself, so a value known only to the running
    // program does not count. Without the entry it gives -1, which matches neither 3 nor 4.
    const auto storedPositions = [] {
        const QByteArray file = TestEnv::readFile(SettingsStore::fileFor(UserFiles::settingsApp(QStringLiteral("甲"))));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Rulebit=(\\d)")).match(QString::fromUtf8(file));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {
        {"choosing four positions in the rules menu", startWithDraws, [](Bench&) { return Paths::configRoot(); },
         [](Bench& b) {
             b.window->action(QStringLiteral("mnubit4"))->trigger();
             return b.state.rules.positionCount == 4;
         },
         [storedPositions](Bench& b, bool completed) {
             // The rules in force are the stored ones, and the menu ticks them.
             EXPECT_EQ(storedPositions(), completed ? 4 : 3);
             // Memory and file must agree after a failure too. If the rules stayed at four while
             // the file says three, the program would behave differently after the next start.
             EXPECT_EQ(b.state.rules.positionCount, storedPositions());
             // Exactly one of the two menu entries is ticked, so a failed change has to put the
             // tick back on three positions.
             EXPECT_EQ(b.window->action(QStringLiteral("mnubit4"))->isChecked(), completed);
             EXPECT_EQ(b.window->action(QStringLiteral("mnubit3"))->isChecked(), !completed);
         },
         false, {}, Bench::Mode::Program},
        {"setting the candidates per printed line", startWithDraws, [](Bench&) { return Paths::configRoot(); },
         [](Bench& b) {
             // The menu command asks for the number, so the answer is queued before it is
             // triggered.
             b.prompter.queueInput(QStringLiteral("12"));
             b.window->action(QStringLiteral("mnuPtset"))->trigger();
             return b.state.rules.picksPerLine == 12;
         },
         [](Bench& b, bool completed) {
             const QByteArray file = TestEnv::readFile(SettingsStore::fileFor(UserFiles::settingsApp(QStringLiteral("甲"))));
             EXPECT_EQ(file.contains("dayin=12"), completed) << file.toStdString();
             // The running rules may take the 12 only if the file did; after a failure both must
             // be without it.
             EXPECT_EQ(b.state.rules.picksPerLine == 12, completed);
         },
         false, {}, Bench::Mode::Program},
    };
}

} // namespace

// Carries no state of its own; each test gets one command with one condition as its parameter, and
// all the tables below share this class.
class WriteFailureRow : public ::testing::TestWithParam<Row> {};

// The command completes, or leaves the person's files as they were and tells
// the cause in Chinese; it works once the cause is gone.
TEST_P(WriteFailureRow, CompletesOrChangesNothingAndSaysWhy)
{
    runRow(GetParam().command, GetParam().condition);
}

// The table is built when the tests are registered, before the first one runs. The builders must
// therefore only create lambdas and leave paths, servers and databases to the preparations. Rows
// made from one table share its counters, which is why each preparation sets them anew.
INSTANTIATE_TEST_SUITE_P(Filter, WriteFailureRow, ::testing::ValuesIn(rowsOf(filterCommands())), rowName);
// The first argument becomes the prefix of the test names and must differ between the tables, as
// they all use the same fixture.
INSTANTIATE_TEST_SUITE_P(Exports, WriteFailureRow, ::testing::ValuesIn(rowsOf(exportCommands())), rowName);
INSTANTIATE_TEST_SUITE_P(PrizeAndLuck, WriteFailureRow, ::testing::ValuesIn(rowsOf(otherCommands())), rowName);
INSTANTIATE_TEST_SUITE_P(Draws, WriteFailureRow, ::testing::ValuesIn(rowsOf(historyCommands())), rowName);
INSTANTIATE_TEST_SUITE_P(DownloadAndPrint, WriteFailureRow, ::testing::ValuesIn(rowsOf(downloadAndPrintCommands())),
                         rowName);
// A new module needs a line like these besides its builder; without one its commands compile but
// are never run.
INSTANTIATE_TEST_SUITE_P(Rules, WriteFailureRow, ::testing::ValuesIn(rowsOf(rulesCommands())), rowName);
