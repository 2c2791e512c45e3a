/*
 * Follows a named filter setting through its whole life: read from one window's boxes, stored as a
 * row of the Canshu table under a name the person types, picked in the modal finder and written
 * into another window. Prompts are answered from queues on the fixture's prompter, so the answers
 * must be queued before the call that asks, in the order of the questions. Actions on the finder
 * are likewise scheduled before the call that shows it. The later tests make writes fail, through
 * a read-only connection or a lock held by a second one, and check the message told and that the
 * stored names are unchanged.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

#include "ParametersFixture.h"
#include "filter/frmFind.h"
#include "filter/templates/CanshuTable.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/NamedSettings.h"
#include "platform/QtPrompter.h"

namespace {

// Gives the tests the database the settings are stored in, records with known contents, and a way
// to act on the finder while it blocks its caller.
class NamedSettingsTest : public ParametersFixture {
protected:
    // Settings are kept in the same database as the hub's candidate store, so its connection is
    // looked up by that store's name.
    QSqlDatabase candidates() { return Database::get(hub.store().connectionName()); }

    // A failed read becomes the list "?", so it cannot pass for a table without settings.
    QStringList savedNames() { return CanshuTable::names(candidates()).value_or(QStringList{"?"}); }

    // A setting whose boxes all hold `tag`.
    FilterParameters::Record recordOf(const QString& tag)
    {
        FilterParameters::Record r;
        // Mode and parity ticks are truth values, for which a tag such as "a" could not be read;
        // they get -1, the ticked state.
        for (const Column& c : FilterParameters::savedColumns())
            r.insert(c.name, c.set == Set::Mode || c.set == Set::ParityTick ? QVariant(-1) : QVariant(tag));
        return r;
    }

    // Runs `act` on the finder once it shows (the finder is modal).
    static void whenFinderShows(std::function<void(frmFind&)> act)
    {
        // The zero timer is queued before the finder opens and fires in the finder's own event
        // loop. act is captured by value because this function has returned by then.
        QTimer::singleShot(0, [act] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<frmFind*>(w); f && f->isVisible())
                    act(*f);
        });
    }
    static QTableWidget* grid(frmFind& f) { return f.findChild<QTableWidget*>("MSFlexGrid1"); }
    static QStringList listed(frmFind& f)
    {
        QStringList out;
        for (int r = 0; r < grid(f)->rowCount(); ++r)
            out << grid(f)->item(r, 0)->text();
        return out;
    }
    // click() runs the connected slots before it returns, so pressing the button that opens the
    // finder comes back only after the finder has closed.
    static void press(QWidget& w, const char* button) { w.findChild<QPushButton*>(button)->click(); }
};

// Holds both kinds of quote, a semicolon and a comment mark. Pasted unescaped into an SQL text it
// would change the statement; the tests expect it back letter for letter.
const QString kTrickyName = QStringLiteral("x' OR '1'='1\"; DROP TABLE Canshu;--");

} // namespace

TEST_F(NamedSettingsTest, ASettingSavedInOneWindowLoadsIntoAnotherColumnForColumn)
{
    for (const bool listMode : {false, true}) {
        SCOPED_TRACE(listMode ? "list mode" : "range mode");
        QSqlDatabase db = candidates();
        // Both passes use one database. Without this the second save would meet the name from the
        // first and ask whether to overwrite it. On the first pass there is nothing to remove, and
        // the call must still succeed.
        ASSERT_TRUE(CanshuTable::remove(db, kTrickyName));
        auto from = openWindow("GAgan");
        auto into = openWindow("GAganZhMb"); // the pool-A window loads as any other
        fillDistinct(*from, "a");
        fillDistinct(*into, "bb");
        control<QLineEdit>(*from, "txtShgw(0)")->setText(QString());
        control<QLineEdit>(*from, "txtCsj(3)")->setText(QStringLiteral("'; DELETE FROM Canshu; --"));
        control<QLineEdit>(*into, "txtW(21)")->setText("6");
        // The two windows start in opposite modes, so in both passes the load has to switch the
        // mode of the receiving window.
        setListMode(*from, listMode);
        setListMode(*into, !listMode);
        // Loading fills the boxes but must leave the rows of the window's table as they were,
        // which the last check of the loop compares.
        const auto rowsBefore = into->table()->rowCount();

        prompter.clear();
        prompter.queueInput(kTrickyName);
        EXPECT_TRUE(control<QPushButton>(*from, "Command7")->isEnabled());
        press(*from, "Command7");
        const auto asked = prompter.callsOf("input");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, "请输入本次的过滤设置名字：");
        EXPECT_EQ(asked[0].title, "过滤设置保存");
        EXPECT_TRUE(asked[0].extra.startsWith("过滤设置保存于"));
        EXPECT_TRUE(prompter.messages().isEmpty());
        EXPECT_EQ(savedNames(), QStringList{kTrickyName});

        // Scheduled before the press, which does not return until the finder is closed.
        whenFinderShows([](frmFind& f) {
            EXPECT_EQ(f.windowTitle(), "过滤设置保存（双击指定调用该期）");
            EXPECT_EQ(listed(f), QStringList{kTrickyName});
            f.chooseRow(0);
        });
        press(*into, "Command6");

        EXPECT_EQ(control<QRadioButton>(*into, "Option36")->isChecked(), listMode);
        EXPECT_EQ(listFrameShown(*into), listMode);
        expectRestored(*into, *from, listMode, "bb");
        EXPECT_EQ(text(*into, "txtW(21)"), "6"); // counts are not saved
        EXPECT_EQ(into->table()->rowCount(), rowsBefore);
    }
}

TEST_F(NamedSettingsTest, NullColumnsLeaveTheirBoxesAndTheFirstRowOfANameIsLoaded)
{
    QSqlDatabase db = candidates();
    ASSERT_TRUE(CanshuTable::save(db, "one", recordOf("1")));
    ASSERT_TRUE(CanshuTable::save(db, "two", recordOf("2")));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("UPDATE Canshu SET Name = 'One' WHERE Name = 'two'")); // an older table may hold a name twice
    EXPECT_EQ(savedNames(), (QStringList{"one", "One"}));
    // "1j" is quoted because a bare SQL name cannot begin with a digit. With opt36 at 0 the rows
    // load in range mode.
    ASSERT_TRUE(q.exec("UPDATE Canshu SET sh_2 = NULL, \"1j\" = NULL, RCcount = NULL, opt36 = 0"));

    auto w = openWindow();
    // The boxes of the columns just set to NULL get known contents, so any write to them would
    // show: sh_2 belongs to txtSh(1), RCcount to TxtRc(0) and 1j to Check2(4).
    control<QLineEdit>(*w, "txtSh(1)")->setText("keep");
    control<QLineEdit>(*w, "TxtRc(0)")->setText("4");
    control<QCheckBox>(*w, "Check2(4)")->setChecked(false);
    control<QCheckBox>(*w, "Check1(3)")->setChecked(true);
    whenFinderShows([](frmFind& f) {
        EXPECT_EQ(listed(f), (QStringList{"one", "One"}));
        // Row 1 is "One", whose own row holds "2". The load goes by name without regard to letter
        // case and takes the first match, "one", so txtSh(0) becomes "1".
        f.chooseRow(1);
    });
    press(*w, "Command6");
    EXPECT_EQ(text(*w, "txtSh(0)"), "1");
    EXPECT_EQ(text(*w, "txtSh(1)"), "keep");
    EXPECT_FALSE(ticked(*w, "Check2(4)"));
    EXPECT_TRUE(ticked(*w, "Check2(5)"));
    EXPECT_EQ(text(*w, "TxtRc(1)"), "1");
    EXPECT_EQ(text(*w, "TxtRc(0)"), "4");
    // The integrated filter's ticks are not part of a setting.
    EXPECT_TRUE(ticked(*w, "Check1(3)"));

    // Closing the finder loads nothing.
    control<QLineEdit>(*w, "txtSh(0)")->setText("mine");
    // No name comes back from a finder closed this way, so the text typed above has to survive.
    whenFinderShows([](frmFind& f) { f.close(); });
    press(*w, "Command6");
    EXPECT_EQ(text(*w, "txtSh(0)"), "mine");
}

TEST_F(NamedSettingsTest, SavingAsksForANameAndOverwritesOnlyAfterTheQuestion)
{
    // The year has two digits and the other parts carry no leading zero: 5 July 2003, 09:05:03
    // gives 03-7-5 and 9.5.3. Hours run to 24, as the 14 below shows.
    EXPECT_EQ(NamedSettings::defaultName(QDateTime(QDate(2003, 7, 5), QTime(9, 5, 3))), "过滤设置保存于03-7-5日9.5.3秒");
    EXPECT_EQ(NamedSettings::defaultName(QDateTime(QDate(2005, 3, 7), QTime(14, 5, 9))), "过滤设置保存于05-3-7日14.5.9秒");

    QSqlDatabase db = candidates();
    const QDateTime when(QDate(2026, 3, 5), QTime(9, 7, 2));
    using R = NamedSettings::SaveResult;
    // Cancel and blank names save nothing and say nothing.
    prompter.queueInput(std::nullopt);
    // A name of blanks alone counts as Cancel: it is not refused with a message and does not bring
    // the prompt back, unlike the unusable names further down.
    prompter.queueInput(QStringLiteral("   "));
    EXPECT_EQ(NamedSettings::save(db, recordOf("a"), when), R::NotSaved);
    EXPECT_EQ(NamedSettings::save(db, recordOf("a"), when), R::NotSaved);
    // The default name is built from the time passed in, which keeps this text fixed whatever the
    // clock says.
    EXPECT_EQ(prompter.callsOf("input")[0].extra, "过滤设置保存于26-3-5日9.7.2秒");
    EXPECT_EQ(savedNames(), QStringList{});
    EXPECT_TRUE(prompter.messages().isEmpty());

    // The blanks at both ends are kept as typed; the question, the next prompt and the saved list
    // below all show them.
    prompter.queueInput(QStringLiteral(" Alpha "));
    EXPECT_EQ(NamedSettings::save(db, recordOf("a"), when), R::Saved);
    // The same name in other letters: "No" asks again, with the name typed.
    prompter.clear();
    prompter.queueInput(QStringLiteral(" ALPHA "));
    prompter.queueAnswer(Prompter::Answer::No);
    // "No" leads back to the name prompt, so a second input is needed; its Cancel ends the save
    // with the old record still in place.
    prompter.queueInput(std::nullopt);
    EXPECT_EQ(NamedSettings::save(db, recordOf("b"), when), R::NotSaved);
    EXPECT_EQ(prompter.messages(), QStringList{"名为“ ALPHA ”的过滤设置已经存在，要覆盖它吗？"});
    EXPECT_EQ(prompter.callsOf("input")[1].extra, " ALPHA ");
    EXPECT_EQ(CanshuTable::load(db, " alpha ")->value("sh_1"), "a");
    // "Yes" replaces it.
    prompter.queueInput(QStringLiteral(" alpha "));
    prompter.queueAnswer(Prompter::Answer::Yes);
    EXPECT_EQ(NamedSettings::save(db, recordOf("b"), when), R::Saved);
    // The replaced setting takes the spelling typed last, and no second row for the same name
    // remains.
    EXPECT_EQ(savedNames(), QStringList{" alpha "});
    EXPECT_EQ(CanshuTable::load(db, " Alpha ")->value("sh_1"), "b");

    // Names that cannot be used are told and asked again.
    prompter.clear();
    // A line break and 256 characters are each refused with a message, while 255 characters is
    // accepted. One save call therefore uses up all three inputs and tells two messages.
    prompter.queueInput(QStringLiteral("two\nlines"));
    prompter.queueInput(QString(256, QLatin1Char('n')));
    prompter.queueInput(QString(255, QLatin1Char('n')));
    EXPECT_EQ(NamedSettings::save(db, recordOf("c"), when), R::Saved);
    EXPECT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(savedNames(), (QStringList{" alpha ", QString(255, QLatin1Char('n'))}));

    // A save that cannot reach the database says so, and why.
    prompter.clear();
    prompter.queueInput(QStringLiteral("gamma"));
    // A default-constructed QSqlDatabase belongs to no connection, which stands for a candidate
    // database that is not open.
    EXPECT_EQ(NamedSettings::save(QSqlDatabase(), recordOf("c"), when), R::Failed);
    ASSERT_EQ(prompter.callsOf("message").size(), 1u);
    EXPECT_EQ(prompter.callsOf("message")[0].text, "过滤设置保存失败：组号数据库没有打开。");
    EXPECT_EQ(prompter.callsOf("message")[0].title, "数据库错误");

    // A table that cannot be written gives the database's reason.
    QSqlQuery q(db);
    // query_only makes SQLite refuse writes on this connection while reads go on working, so
    // existing names can still be looked up and the write itself is refused.
    ASSERT_TRUE(q.exec("PRAGMA query_only = 1"));
    prompter.clear();
    prompter.queueInput(QStringLiteral("delta"));
    EXPECT_EQ(NamedSettings::save(db, recordOf("d"), when), R::Failed);
    ASSERT_TRUE(q.exec("PRAGMA query_only = 0"));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith("过滤设置保存失败：")) << prompter.messages()[0].toStdString();
    // At least six characters have to follow the fixed prefix, so a message without a real reason
    // would fail here.
    EXPECT_GT(prompter.messages()[0].size(), QStringLiteral("过滤设置保存失败：").size() + 5);
    EXPECT_FALSE(savedNames().contains("delta"));
}

TEST_F(NamedSettingsTest, TheFinderListsChoosesDeletesAndRenamesByNameAsPlainText)
{
    QSqlDatabase db = candidates();
    // The Canshu table does not exist until a first setting is saved, and the finder has to open
    // on such a database too.
    EXPECT_FALSE(Database::hasTable(db, "Canshu"));
    {
        frmFind empty(db); // a database without settings lists none
        EXPECT_EQ(grid(empty)->rowCount(), 0);
        // With no current row, delete and rename return without asking or telling anything.
        empty.deleteCurrent();
        empty.renameCurrent();
        EXPECT_TRUE(prompter.calls().empty());
    }
    ASSERT_TRUE(CanshuTable::save(db, "twin", recordOf("1")));
    ASSERT_TRUE(CanshuTable::save(db, kTrickyName, recordOf("2")));
    ASSERT_TRUE(CanshuTable::save(db, "other", recordOf("3")));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("UPDATE Canshu SET Name = 'Twin' WHERE Name = 'other'")); // an older table may hold a name twice

    // This finder is never shown. Its constructor fills the grid and the test calls its methods
    // directly, so no event loop is needed.
    frmFind f(db);
    EXPECT_EQ(listed(f), (QStringList{"twin", kTrickyName, "Twin"}));
    EXPECT_EQ(grid(f)->horizontalHeaderItem(0)->text(), "名字");
    // No row is current at the start, so a delete or rename cannot hit a setting the person has
    // not picked.
    EXPECT_EQ(grid(f)->currentRow(), -1);
    f.chooseRow(-1);
    EXPECT_EQ(f.chosenName(), QString());

    // Rename: Cancel or an empty answer changes nothing; a name renames every row of it.
    grid(f)->setCurrentCell(1, 0);
    prompter.queueInput(std::nullopt);
    f.renameCurrent();
    prompter.queueInput(QString());
    f.renameCurrent();
    EXPECT_EQ(listed(f), (QStringList{"twin", kTrickyName, "Twin"}));
    const auto asked = prompter.callsOf("input");
    EXPECT_EQ(asked[0].text, "请输入本次修改的选号名字：");
    EXPECT_EQ(asked[0].title, "选号名字修改");
    EXPECT_TRUE(asked[0].extra.startsWith("选号名字修改于"));
    prompter.queueInput(QStringLiteral("it's \"new\""));
    f.renameCurrent();
    EXPECT_EQ(listed(f), (QStringList{"twin", "it's \"new\"", "Twin"}));
    EXPECT_EQ(CanshuTable::load(db, "IT'S \"NEW\"")->value("sh_1"), "2");
    // Row 2 is "Twin" and row 0 is "twin", one name when letter case is ignored, so renaming
    // either changes both rows to "pair".
    grid(f)->setCurrentCell(2, 0);
    prompter.queueInput(QStringLiteral("pair"));
    f.renameCurrent();
    EXPECT_EQ(listed(f), (QStringList{"pair", "it's \"new\"", "pair"}));
    EXPECT_TRUE(prompter.messages().isEmpty());

    // A rename onto another setting's name (any letter case) asks first: No
    // asks for a name again, Yes replaces that setting.
    grid(f)->setCurrentCell(1, 0);
    // The sequence is PAIR, No, Pair, Yes. The renamed row holds "2", and both "pair" rows give
    // way to it, leaving a single setting "Pair" whose sh_1 is "2".
    prompter.queueInput(QStringLiteral("PAIR"));
    prompter.queueAnswer(Prompter::Answer::No);
    prompter.queueInput(QStringLiteral("Pair"));
    prompter.queueAnswer(Prompter::Answer::Yes);
    f.renameCurrent();
    EXPECT_EQ(prompter.messages(), QStringList({"名为“PAIR”的过滤设置已经存在，要覆盖它吗？",
                                                "名为“Pair”的过滤设置已经存在，要覆盖它吗？"}));
    // The refused name is offered again as the text of the next prompt, so it can be corrected
    // instead of retyped.
    EXPECT_EQ(prompter.callsOf("input").back().extra, "PAIR");
    EXPECT_EQ(listed(f), QStringList{"Pair"});
    EXPECT_EQ(CanshuTable::load(db, "pair")->value("sh_1"), "2");
    // Renaming a setting to its own name in other letters asks nothing.
    grid(f)->setCurrentCell(0, 0);
    prompter.clear();
    prompter.queueInput(QStringLiteral("PAIR"));
    f.renameCurrent();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(listed(f), QStringList{"PAIR"});
    grid(f)->setCurrentCell(0, 0);
    prompter.queueInput(QStringLiteral("it's \"new\""));
    f.renameCurrent();

    // Delete removes every row of the current name, at once.
    ASSERT_TRUE(CanshuTable::save(db, "gone", recordOf("4")));
    // "gone" was saved past the finder, whose grid shows it only after being read again.
    f.relist();
    grid(f)->setCurrentCell(1, 0);
    f.deleteCurrent();
    EXPECT_EQ(listed(f), QStringList{"it's \"new\""});
    EXPECT_TRUE(prompter.messages().isEmpty());

    // A double-click hands back the row's name; a later showing closed without one hands back nothing.
    whenFinderShows([](frmFind& shown) { shown.chooseRow(0); });
    // choose() shows a finder of its own. f is also a top-level widget, but it is hidden, so the
    // visibility check in whenFinderShows passes over it.
    EXPECT_EQ(frmFind::choose(db), "it's \"new\"");
    // The name chosen in the showing before must not be left over as this one's result.
    whenFinderShows([](frmFind& shown) { shown.close(); });
    EXPECT_EQ(frmFind::choose(db), QString());

    grid(f)->setCurrentCell(0, 0);
    f.deleteCurrent();
    EXPECT_EQ(grid(f)->rowCount(), 0);
    EXPECT_EQ(savedNames(), QStringList{});
}

// Opens the real input dialog instead of the recording prompter and measures whether the default
// name fits into its edit box.
TEST_F(NamedSettingsTest, TheSavePromptShowsTheOfferedNameWhole)
{
    QtPrompter shown;
    Prompter::install(&shown);
    // Month, day, hour, minute and second all have two digits here, which gives the default name
    // its greatest number of characters.
    const QDateTime when(QDate(2026, 12, 17), QTime(19, 58, 30));
    // Both start at 0, so if the dialog never appears the check that needed is above 0 fails
    // instead of the test passing unmeasured.
    int editWidth = 0, needed = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible()) {
                const QLineEdit* edit = d->findChild<QLineEdit*>();
                // Measured while the dialog is visible, when its layout has given the edit its
                // final width. The reject below then ends the modal prompt, which save() reports
                // as NotSaved.
                editWidth = edit->width();
                needed = edit->fontMetrics().horizontalAdvance(edit->text());
                d->reject();
            }
    });
    EXPECT_EQ(NamedSettings::save(candidates(), recordOf("1"), when), NamedSettings::SaveResult::NotSaved);
    // The fixture's prompter is put back before shown goes out of scope, as install was given the
    // address of that local object.
    Prompter::install(&prompter);
    EXPECT_GT(needed, 0);
    EXPECT_GT(editWidth, needed);
}

TEST_F(NamedSettingsTest, TheFinderSaysWhyADeleteOrRenameFailed)
{
    QSqlDatabase db = candidates();
    ASSERT_TRUE(CanshuTable::save(db, "one", recordOf("1")));
    frmFind f(db);
    grid(f)->setCurrentCell(0, 0);
    QSqlQuery q(db);
    // The row is selected and the connection made read-only afterwards, so both actions get as far
    // as the write and fail there.
    ASSERT_TRUE(q.exec("PRAGMA query_only = 1"));
    f.deleteCurrent();
    prompter.queueInput(QStringLiteral("two"));
    f.renameCurrent();
    ASSERT_TRUE(q.exec("PRAGMA query_only = 0"));
    // One message for each action: a failed delete does not stop the rename that follows, and
    // neither changes the stored name.
    ASSERT_EQ(prompter.messages().size(), 2);
    // The cause, in the person's words (the connection is made read-only).
    EXPECT_EQ(prompter.messages()[0].toStdString(), "过滤设置删除失败：没有写入权限");
    EXPECT_EQ(prompter.messages()[1].toStdString(), "过滤设置改名失败：没有写入权限");
    EXPECT_EQ(savedNames(), QStringList{"one"});
}

// A setting or template step that another program keeps out of the candidate
// database is told by that cause in the person's words, never the driver's.
TEST_F(NamedSettingsTest, AWriteKeptOutByAnotherProgramIsToldInChinese)
{
    QSqlDatabase db = candidates();
    ASSERT_TRUE(CanshuTable::save(db, "one", recordOf("1")));
    const QString holderName = QStringLiteral("another-program");
    {
        // A second connection to the same file plays the other program, since SQLite locks work
        // between connections even inside one process.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
        other.setDatabaseName(db.databaseName());
        other.setConnectOptions(db.connectOptions());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // BEGIN EXCLUSIVE takes the lock at once instead of at the first write. It outlasts this
        // block, because the connection stays open under holderName after the local handle is
        // gone.
        ASSERT_TRUE(q.exec("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(q.exec("CREATE TABLE held_by_another (x)"));
    }
    prompter.queueInput(QStringLiteral("two"));
    EXPECT_EQ(NamedSettings::save(db, recordOf("2"), QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2))),
              NamedSettings::SaveResult::Failed);
    // save() tells its failure through the prompter, whereas remove and append hand the cause back
    // in these strings; hence the single message expected below.
    QString removeError, appendError;
    EXPECT_FALSE(CanshuTable::remove(db, "one", &removeError));
    EXPECT_FALSE(MobanTable::append(db, 1, {}, &appendError));
    {
        // The false asks for the existing connection without trying to open it. Its rollback also
        // discards the table created above.
        QSqlDatabase other = QSqlDatabase::database(holderName, false);
        QSqlQuery(other).exec("ROLLBACK");
        other.close();
    }
    // Done outside the block, once the handle and the query on this connection are gone; Qt warns
    // when a connection is removed while still in use.
    QSqlDatabase::removeDatabase(holderName);

    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0], QStringLiteral("过滤设置保存失败：文件被其他程序占用")) << prompter.messages()[0].toStdString();
    EXPECT_EQ(removeError, QStringLiteral("文件被其他程序占用")) << removeError.toStdString();
    EXPECT_EQ(appendError, QStringLiteral("文件被其他程序占用")) << appendError.toStdString();
    // Read after the lock is released: the refused save added no "two" and the refused remove left
    // "one" in place.
    EXPECT_EQ(savedNames(), QStringList{"one"});
}
