/*
 * Drives the history commands of the main window as a person would: draws are typed digit by
 * digit, read from files, edited in the grid, deleted, cleared and downloaded. Questions are
 * answered from a queue that has to be filled before the command that asks. Afterwards the tests
 * compare the places that must agree: the store in memory, the grid, the tables fig and Ylqs, the
 * user's text file and the prompt for the next period. openGame sets the size of the game and
 * opens the window, so it comes before typing or reading. Later steps of a test build on the
 * history left by the earlier ones.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "../platform/LoopbackServer.h"
#include "FrmmainTestUtil.h"
#include "app/EntryRules.h"
#include "app/HistoryGridEditor.h"
#include "app/MainWiring.h"
#include "app/UserSession.h"
#include "history/HistoryDownload.h"
#include "history/HistoryText.h"
#include "platform/Database.h"
#include "platform/Download.h"
#include "platform/Templates.h"
#include "prize/PrizeSources.h"

namespace {

// Rows are counted from 1 in the helpers, as the store counts draws, while the grid counts from 0.
// Column 0 holds the ordinal, column 1 the period, and position p stands in column p + 1, so
// cell(2, 3) is the second digit of draw 2.
class HistoryCommandsTest : public FrmmainFixture {
protected:
    Frmmain& openGame(int positions)
    {
        // The size is stored before open() so that the window starts with it.
        setting("Base", "Rulebit", QString::number(positions));
        Frmmain& m = open();
        m.show();
        // The spy starts after the window has opened, so the counts in the tests cover only what
        // the test itself does. Opening another window starts a new count.
        changed = std::make_unique<QSignalSpy>(&m, &Frmmain::historyChanged);
        return m;
    }
    // Types digits and signs into the boxes, each into the box that has the focus.
    void type(const QString& keys)
    {
        for (const QChar c : keys) {
            // The focus is looked up again for each key because a digit moves it on: "417" typed
            // from box 1 fills three boxes. A completed row puts it back on box 1, so the next
            // draw can be typed at once.
            QWidget* w = win->focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, c.toLatin1());
        }
    }
    // Covers only the boxes of the current game. An empty box displays "_", so three empty boxes
    // read "_ _ _".
    QString boxes()
    {
        QStringList out;
        for (int i = 1; i <= state.rules.positionCount; ++i)
            out << win->entryBox(i)->displayText();
        return out.join(QLatin1Char(' '));
    }
    int focusedBox()
    {
        // Goes through all seven boxes, also those the game does not use, so that a focus that
        // strayed there is reported; 0 means that none of them has it.
        for (int i = 1; i <= 7; ++i)
            if (win->focusWidget() == win->entryBox(i))
                return i;
        return 0;
    }
    // Reads a history file through the menu, replacing or appending.
    void readFile(const char* command, const QString& folder, const QStringList& lines)
    {
        // The file has a name of its own, apart from the user's history text, which the window
        // rewrites. No answer is queued for the reader's question, and the read goes ahead without
        // one.
        const QString path = folder + QStringLiteral("/in.txt");
        TestEnv::writeFile(path, lines.join(QStringLiteral("\r\n")).toUtf8());
        sp.queueFile(path);
        win->action(QString::fromLatin1(command))->trigger();
        sp.clear(); // the reader's question is no concern of the tests
    }
    QString cell(int row, int column)
    {
        const QTableWidgetItem* it = win->historyGrid()->item(row - 1, column);
        return it ? it->text() : QStringLiteral("<none>");
    }
    // Counts on the application's own connection, and so sees the rows the commands stored. A
    // query that fails gives -1, which cannot pass for an empty table. The name is joined into the
    // statement because SQL cannot bind table names.
    int tableRows(const char* table)
    {
        QSqlQuery q(Database::get(AppState::historyConnection()));
        q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table));
        return q.next() ? q.value(0).toInt() : -1;
    }
    QByteArray textFile() { return TestEnv::readFile(HistoryText::filePath(user)); }
    // The four controls that need a draw must be on or off together. One of them is returned and
    // the others are checked against it, so a caller tests all four with one expectation.
    bool commandsEnabled()
    {
        const bool on = win->action(QStringLiteral("mnuDelast"))->isEnabled();
        EXPECT_EQ(win->action(QStringLiteral("mnuSy"))->isEnabled(), on);
        EXPECT_EQ(win->button(QStringLiteral("CmdDellst"))->isEnabled(), on);
        EXPECT_EQ(win->button(QStringLiteral("CmdHtyals"))->isEnabled(), on);
        return on;
    }

    // Opens the cell editor on a grid cell by typing a digit there, then puts `text` in it.
    void edit(int row, int column, const QString& text)
    {
        QTableWidget* g = win->historyGrid();
        g->setCurrentCell(row - 1, column);
        // The digit only serves to open the editor; setText then replaces it. Setting the text
        // directly also gets values in that typing might not, such as "7a". Nothing is stored
        // until a key ends the edit.
        QTest::keyClick(g, '5');
        ASSERT_TRUE(win->cellEditor()->isVisible());
        win->cellEditor()->setText(text);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(win->cellEditor(), k, mods); }

    std::unique_ptr<QSignalSpy> changed;
};

// Builds lines in the format of the history text with consecutive periods: {"123", "456"} from
// 2024001 gives "2024001 123" and "2024002 456". Short periods are filled with zeros to seven
// digits.
QStringList digitLines(const QStringList& draws, int firstPeriod)
{
    QStringList out;
    for (int i = 0; i < draws.size(); ++i)
        out << QStringLiteral("%1 %2").arg(firstPeriod + i, 7, 10, QLatin1Char('0')).arg(draws[i]);
    return out;
}

} // namespace

// Follows one typed draw through all the places it must reach, then a second to show that the
// numbering goes on. Nothing is stored before the last box is filled.
TEST_F(HistoryCommandsTest, TheFirstTypedDrawGetsPeriodOneAndTheBoxesStartAgain)
{
    openGame(3);
    win->action(QStringLiteral("mnuLsApp"))->trigger();
    EXPECT_EQ(focusedBox(), 1);
    type(QStringLiteral("41"));
    EXPECT_EQ(focusedBox(), 3);
    // Two of three boxes are filled: the draw must not be stored early.
    EXPECT_EQ(state.history.drawCount(), 0);
    type(QStringLiteral("7"));

    ASSERT_EQ(state.history.drawCount(), 1);
    EXPECT_EQ(state.history.period(1), 1);
    EXPECT_EQ((std::array{state.history.digit(1, 1), state.history.digit(1, 2), state.history.digit(1, 3)}),
              (std::array{4, 1, 7}));
    EXPECT_EQ(prompt(), QStringLiteral("在右输入2 期历史号码:"));
    EXPECT_EQ(boxes(), QStringLiteral("_ _ _"));
    EXPECT_EQ(focusedBox(), 1);
    // One signal for the whole draw, not one for each digit.
    EXPECT_EQ(changed->count(), 1);
    EXPECT_TRUE(commandsEnabled());
    EXPECT_EQ(win->historyGrid()->rowCount(), 1);
    EXPECT_EQ((QStringList{cell(1, 0), cell(1, 1), cell(1, 2), cell(1, 3), cell(1, 4)}),
              (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1"),
                           QStringLiteral("7")}));
    // The digits are also kept in the settings, under group "1" with the position as the key.
    EXPECT_EQ((QStringList{setting("1", "1"), setting("1", "2"), setting("1", "3")}),
              (QStringList{QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("7")}));
    EXPECT_EQ(tableRows("fig"), 1);
    EXPECT_EQ(tableRows("Ylqs"), 1);
    EXPECT_EQ(textFile(), QByteArray("0000001 417\r\n"));
    // The comparisons with a previous draw are 0 for the first one.
    EXPECT_EQ(state.history.stat(1, QStringLiteral("Equlnum")), 0);

    // No command is needed before this draw, since the focus is back in box 1. Three zeros also
    // show that 0 counts as a digit and not as an empty box.
    type(QStringLiteral("000"));
    EXPECT_EQ(state.history.period(2), 2);
    EXPECT_EQ(prompt(), QStringLiteral("在右输入3 期历史号码:"));
    EXPECT_EQ(textFile(), QByteArray("0000001 417\r\n0000002 000\r\n"));
}

// A draw is stored only when its boxes all hold digits; until then the focus goes to the first box
// that still needs one. The keys are sent to chosen boxes here, not to the focused one, to reach
// rows filled out of order.
TEST_F(HistoryCommandsTest, SignsAndAnEmptyFirstBoxStoreNothing)
{
    openGame(3);
    // Set by hand, so that the checks below can tell a key that leaves the analysis valid from one
    // that drops it.
    state.history.setAnalysisValid(true);
    // A sign is taken by the box and nothing else happens.
    win->entryBox(2)->setFocus();
    QTest::keyClick(win->entryBox(2), '+');
    EXPECT_EQ(win->entryBox(2)->displayText(), QStringLiteral("+"));
    EXPECT_EQ(focusedBox(), 2);
    EXPECT_TRUE(state.history.analysisValid());

    // A digit in the last box while box 1 is empty sends the focus to box 1.
    QTest::keyClick(win->entryBox(3), '5');
    EXPECT_EQ(focusedBox(), 1);
    EXPECT_EQ(win->entryBox(3)->displayText(), QStringLiteral("5"));
    // A digit makes the analysis invalid even though no draw has been stored yet.
    EXPECT_FALSE(state.history.analysisValid());

    // With the sign still in box 2 the completed row cannot be read: the entry goes on there.
    QTest::keyClick(win->entryBox(1), '1');
    // The 6 takes the place of the 5 in the last box and completes the row as 1, +, 6. The sign in
    // the middle keeps it from being stored.
    QTest::keyClick(win->entryBox(3), '6');
    EXPECT_EQ(state.history.drawCount(), 0);
    EXPECT_EQ(focusedBox(), 2);
    type(QStringLiteral("2"));
    EXPECT_EQ(focusedBox(), 3);
    // A digit typed over the one a box holds takes its place, wherever the caret is.
    win->entryBox(3)->setCursorPosition(1);
    // Box 3 still holds the 6. The 8 replaces it although the caret stands behind it, and the row
    // 1 2 8 is stored.
    type(QStringLiteral("8"));
    ASSERT_EQ(state.history.drawCount(), 1);
    EXPECT_EQ(state.history.digit(1, 2), 2);
    EXPECT_EQ(state.history.digit(1, 3), 8);
}

// The fifth box takes 0 to 4 here. The 7 is turned away with one beep: the box stays empty and
// keeps the focus, and the four digits before it remain. The 4, the upper bound itself, is
// accepted and completes the draw.
TEST_F(HistoryCommandsTest, ASpecialNumberAboveItsRangeIsRefused)
{
    setting("EspeSL", "Exist", QStringLiteral("True"));
    setting("Special", "Rule", QStringLiteral("4"));
    openGame(5);
    win->typeNewDraw();
    type(QStringLiteral("12347"));
    EXPECT_EQ(state.history.drawCount(), 0);
    EXPECT_EQ(boxes(), QStringLiteral("1 2 3 4 _"));
    EXPECT_EQ(focusedBox(), 5);
    EXPECT_EQ(sp.callsOf(QStringLiteral("beep")).size(), 1u);
    type(QStringLiteral("4"));
    ASSERT_EQ(state.history.drawCount(), 1);
    EXPECT_EQ(state.history.digit(1, 5), 4);
    EXPECT_EQ(boxes(), QStringLiteral("_ _ _ _ _"));
}

// Runs one history through its commands in turn: three draws read, two appended, one deleted, then
// all cleared. The counts and the number of signals add up from step to step, so the order of the
// blocks matters.
TEST_F(HistoryCommandsTest, ReadingDeletingAndClearingFromTheMenu)
{
    openGame(3);
    const QString histFolder = HistoryText::folder();
    readFile("mnuRed", histFolder, digitLines({"123", "456", "789"}, 2024001));
    ASSERT_EQ(state.history.drawCount(), 3);
    // A read announces the change once, however many draws it brings.
    EXPECT_EQ(changed->count(), 1);
    EXPECT_EQ((QStringList{cell(1, 0), cell(3, 0), cell(3, 1), cell(3, 4)}),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2024003"), QStringLiteral("9")}));
    // The ordinal reads the same after a read as after a restart (and a typed draw).
    const auto ordinals = [this] {
        QStringList out;
        for (int r = 1; r <= win->historyGrid()->rowCount(); ++r)
            out << cell(r, 0);
        return out;
    };
    const QStringList afterRead = ordinals();
    EXPECT_EQ(afterRead, (QStringList{"1", "2", "3"}));
    win->historyEditor().fill(); // as the start-up fills it
    EXPECT_EQ(ordinals(), afterRead);
    EXPECT_EQ(prompt(), QStringLiteral("在右输入2024004 期历史号码:"));
    EXPECT_TRUE(commandsEnabled());

    // Appending takes the newer lines only.
    readFile("mnuRead", TestEnv::dataDir() + QStringLiteral("/more"), digitLines({"456", "789", "012", "345"}, 2024002));
    ASSERT_EQ(state.history.drawCount(), 5);
    EXPECT_EQ(state.history.period(5), 2024005);
    EXPECT_EQ(win->historyGrid()->rowCount(), 5);
    EXPECT_EQ(prompt(), QStringLiteral("在右输入2024006 期历史号码:"));
    EXPECT_EQ(textFile(), digitLines({"123", "456", "789", "012", "345"}, 2024001).join(QStringLiteral("\r\n")).toUtf8()
                              + "\r\n");

    // Cancel at the question reads nothing.
    sp.queueAnswer(Prompter::Answer::Cancel);
    win->button(QStringLiteral("cmdRead"))->click();
    EXPECT_EQ(state.history.drawCount(), 5);
    // One signal for the read and one for the append; the cancelled read gives none.
    EXPECT_EQ(changed->count(), 2);

    // Deleting the latest draw, from the button.
    win->button(QStringLiteral("CmdDellst"))->click();
    EXPECT_EQ(state.history.drawCount(), 4);
    EXPECT_EQ(win->historyGrid()->rowCount(), 4);
    EXPECT_EQ(prompt(), QStringLiteral("在右输入2024005 期历史号码:"));
    // Each line ends in a line break, so the breaks count the draws in the file.
    EXPECT_EQ(textFile().count('\n'), 4);
    EXPECT_EQ(tableRows("fig"), 4);
    EXPECT_EQ(tableRows("Ylqs"), 4);

    // Clearing asks first; Cancel changes nothing.
    sp.clear();
    sp.queueAnswer(Prompter::Answer::Cancel);
    win->action(QStringLiteral("meuCln"))->trigger();
    ASSERT_EQ(sp.calls().size(), 1u);
    EXPECT_EQ(sp.calls()[0].title, QStringLiteral("清空确认"));
    EXPECT_EQ(sp.calls()[0].text, QStringLiteral("确实要清空吗,确认后将清空该种彩票的历史数据"));
    EXPECT_EQ(state.history.drawCount(), 4);

    // Clearing has a signal of its own, and a fresh spy counts it from here.
    QSignalSpy cleared(win.get(), &Frmmain::historyCleared);
    const QByteArray before = textFile();
    // No answer is queued this time, and the clearing goes ahead.
    win->action(QStringLiteral("meuCln"))->trigger();
    EXPECT_EQ(state.history.drawCount(), 0);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(win->historyGrid()->rowCount(), 0);
    // After clearing the prompt names no period, unlike the one after deleting the only draw,
    // which names period 1.
    EXPECT_EQ(prompt(), QStringLiteral("在右输入历史号码:"));
    EXPECT_FALSE(commandsEnabled());
    EXPECT_EQ(tableRows("fig"), 0);
    EXPECT_EQ(tableRows("Ylqs"), 0);
    EXPECT_EQ(textFile(), before); // the text file keeps the cleared draws
    // An empty history has an omission of 1 everywhere, also at positions four to seven, which
    // this game does not use.
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d)
            ASSERT_EQ(state.history.omission(d, p), 1);

    // The next typed draw counts from an empty history: 100 per cent at its digits.
    win->typeNewDraw();
    type(QStringLiteral("808"));
    // One draw out of one holds an 8 in the first position, hence 100. The period starts again at
    // 1, although the text file still holds the cleared draws up to 2024004.
    EXPECT_DOUBLE_EQ(state.history.probability(1, 8), 100.0);
    EXPECT_EQ(state.history.period(1), 1);
}

// Reaches the empty history by deletion instead of clearing. The tables, the grid and the
// omissions end up the same, but the text file is emptied here, while clearing leaves it as it
// was.
TEST_F(HistoryCommandsTest, DeletingTheOnlyDrawLeavesAnEmptyHistory)
{
    openGame(3);
    win->typeNewDraw();
    type(QStringLiteral("246"));
    ASSERT_EQ(state.history.drawCount(), 1);
    win->action(QStringLiteral("mnuDelast"))->trigger();
    EXPECT_EQ(state.history.drawCount(), 0);
    EXPECT_FALSE(commandsEnabled());
    EXPECT_EQ(prompt(), QStringLiteral("在右输入1 期历史号码:"));
    EXPECT_EQ(win->historyGrid()->rowCount(), 0);
    EXPECT_EQ(tableRows("fig"), 0);
    EXPECT_EQ(tableRows("Ylqs"), 0);
    EXPECT_EQ(textFile(), QByteArray());
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d)
            ASSERT_EQ(state.history.omission(d, p), 1) << p << d;
    // With no draws there is nothing to divide by, and the probability must come out as 0.
    EXPECT_DOUBLE_EQ(state.history.probability(1, 2), 0.0);
    // One signal for the typed draw and one for its deletion.
    EXPECT_EQ(changed->count(), 2);
}

// A refused value must leave no trace: the grid, the store and the text file keep the old digit,
// and the editor stays open with the refused text so that it can be corrected.
TEST_F(HistoryCommandsTest, AValueThatIsNoDigitIsRefusedAndTheEditorStays)
{
    openGame(3);
    readFile("mnuRed", HistoryText::folder(), digitLines({"123", "456"}, 2024001));
    const QByteArray file = textFile();
    // Two digits, nothing, a digit followed by a letter, a sign before a digit, and a number with
    // a decimal point: a cell takes exactly one digit.
    for (const char* text : {"10", "", "7a", "-1", "4.0"}) {
        SCOPED_TRACE(text);
        sp.clear();
        edit(2, 3, QString::fromLatin1(text));
        key(Qt::Key_Return);
        ASSERT_EQ(sp.messages(), QStringList{QStringLiteral("输入历史号的大小务必在当地的选号范围之内,并且按照由小到大的顺序排列.")});
        EXPECT_EQ(sp.calls()[0].title, QStringLiteral("输入错误!!!"));
        EXPECT_TRUE(win->cellEditor()->isVisible());
        EXPECT_EQ(win->cellEditor()->text(), QString::fromLatin1(text));
        // Column 3 is the second position, and draw 2 is 456, so the digit that must survive is 5.
        EXPECT_EQ(cell(2, 3), QStringLiteral("5"));
        EXPECT_EQ(state.history.digit(2, 2), 5);
    }
    EXPECT_EQ(textFile(), file);
    // Escape drops the edit.
    key(Qt::Key_Escape);
    EXPECT_FALSE(win->cellEditor()->isVisible());
    // The one signal came from reading the file; neither the refusals nor the dropped edit add
    // another.
    EXPECT_EQ(changed->count(), 1);
}

// Changing a period sets the draws after it to consecutive numbers from there, while earlier draws
// keep theirs. The store, the grid, the table and the text file are all checked for it.
TEST_F(HistoryCommandsTest, ANewPeriodRenumbersEveryLaterDraw)
{
    openGame(3);
    QStringList lines = digitLines({"111", "222", "333", "444", "555", "666", "777", "888", "999", "000"}, 2024001);
    // Index 6 is draw 7. After the edit it must read 2030005, straight after 2030004.
    lines[6] = QStringLiteral("2024100 777"); // a gap that the renumbering closes
    readFile("mnuRed", HistoryText::folder(), lines);
    ASSERT_EQ(state.history.drawCount(), 10);

    edit(3, 1, QStringLiteral("2030001"));
    key(Qt::Key_Return);
    EXPECT_TRUE(sp.messages().isEmpty());
    EXPECT_FALSE(win->cellEditor()->isVisible());
    EXPECT_EQ(state.history.period(1), 2024001);
    EXPECT_EQ(state.history.period(2), 2024002);
    for (int r = 3; r <= 10; ++r) {
        // Draw 3 takes the typed period and each later one adds 1: draw 10 becomes 2030001 + 7 =
        // 2030008.
        EXPECT_EQ(state.history.period(r), 2030001 + r - 3) << r;
        EXPECT_EQ(cell(r, 1), QString::number(2030001 + r - 3)) << r;
    }
    // The column fig0 holds the period. Sorting by idx gives the rows in the order of the draws,
    // whatever their periods are.
    QSqlQuery q(Database::get(AppState::historyConnection()));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT fig0 FROM fig ORDER BY idx")));
    QList<int> stored;
    while (q.next())
        stored << q.value(0).toInt();
    EXPECT_EQ(stored, (QList<int>{2024001, 2024002, 2030001, 2030002, 2030003, 2030004, 2030005, 2030006, 2030007, 2030008}));
    EXPECT_TRUE(textFile().endsWith("2030008 000\r\n"));
    EXPECT_EQ(prompt(), QStringLiteral("在右输入2030009 期历史号码:"));
    // Enter stores the value and leaves the current cell where it was; index 2 is draw 3.
    EXPECT_EQ(win->historyGrid()->currentRow(), 2);
    EXPECT_EQ(changed->count(), 2);

    // A period that would not fit the text file is refused.
    sp.clear();
    // Eight draws would be renumbered from here, the last to 9999995 + 7 = 10000002, which no
    // longer fits in seven digits. The whole edit is refused, so draw 10 keeps its period.
    edit(3, 1, QStringLiteral("9999995"));
    key(Qt::Key_Return);
    EXPECT_EQ(sp.messages().size(), 1);
    EXPECT_EQ(state.history.period(10), 2030008);
}

// An edit in the middle of the history also affects the statistics of later draws. The values the
// edit leaves behind are compared with two recomputations, one from the stored data and one from
// the text file, so that a row left stale would show.
TEST_F(HistoryCommandsTest, AnEditedDrawMatchesAFreshRecomputationOfTheWholeHistory)
{
    openGame(5);
    const QStringList draws{"12345", "13579", "02468", "11111", "98765", "12321", "55555"};
    readFile("mnuRed", HistoryText::folder(), digitLines(draws, 2024001));
    ASSERT_EQ(state.history.drawCount(), 7);

    edit(3, 4, QStringLiteral("9")); // draw 3, position 3: 02468 becomes 02968
    key(Qt::Key_Return);
    ASSERT_TRUE(sp.messages().isEmpty());
    EXPECT_EQ(cell(3, 4), QStringLiteral("9"));
    EXPECT_FALSE(state.history.analysisValid());
    EXPECT_TRUE(textFile().contains("2024003 02968\r\n"));
    // Copies are taken now because the read further down replaces what the store holds.
    std::vector<StatRow> edited;
    for (int r = 1; r <= 7; ++r)
        edited.push_back(state.history.stats(r));
    OmissionTable omission{};
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d)
            omission[d][p] = state.history.omission(d, p);

    // The same history read afresh from its text file.
    HistoryStore fresh;
    // This store loads through the database connection, so the comparison covers what the edit
    // saved there. The text file has its turn after it.
    ASSERT_TRUE(fresh.load(Database::get(AppState::historyConnection()), state.rules));
    for (int r = 1; r <= 7; ++r)
        for (int c = 0; c < Stat::Count; ++c)
            ASSERT_DOUBLE_EQ(fresh.stat(r, Stat::Column(c)), edited[r - 1][c]) << "stored, row " << r << " " << Stat::nameOf(c).toStdString();
    // Splitting leaves an empty piece after the last line break, which must not become a line of
    // its own.
    readFile("mnuRed", HistoryText::folder(), QString::fromUtf8(textFile()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    ASSERT_EQ(state.history.drawCount(), 7);
    EXPECT_EQ(state.history.digit(3, 3), 9);
    for (int r = 1; r <= 7; ++r)
        for (int c = 0; c < Stat::Count; ++c)
            ASSERT_DOUBLE_EQ(state.history.stat(r, Stat::Column(c)), edited[r - 1][c]) << "row " << r << " " << Stat::nameOf(c).toStdString();
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d)
            ASSERT_EQ(state.history.omission(d, p), omission[d][p]) << p << d;
    // Among the third digits 3, 5, 9, 1, 7, 3, 5 there is one 9: one draw in seven.
    EXPECT_DOUBLE_EQ(state.history.probability(3, 9), 100.0 / 7);
}

// A key that ends an edit stores the value and then moves the current cell. When the value is
// refused, neither happens. The cases share one grid, so values stored by earlier ones remain for
// the later ones.
TEST_F(HistoryCommandsTest, TheEditorsKeysMoveTheCurrentCell)
{
    openGame(3);
    readFile("mnuRed", HistoryText::folder(), digitLines({"123", "456", "789", "012", "345", "678"}, 2024001));
    QTableWidget* g = win->historyGrid();
    // Rows count from 1 and columns from 0, as in edit(). In the game of three, column 4 is the
    // last, so Tab has nowhere to go from there and stays; Shift+Tab from the first digit lands on
    // the period.
    struct Case {
        const char* what;
        int row, column;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;
        int rowAfter, columnAfter;
        bool editorOpen;
    };
    const Case cases[] = {
        {"Tab over column 2", 2, 2, Qt::Key_Tab, Qt::NoModifier, "1", 2, 3, false},
        {"Tab in the last column", 2, 4, Qt::Key_Tab, Qt::NoModifier, "1", 2, 4, false},
        {"Shift+Tab over column 2", 2, 2, Qt::Key_Backtab, Qt::ShiftModifier, "1", 2, 1, false},
        {"Down over row 4", 4, 3, Qt::Key_Down, Qt::NoModifier, "2", 5, 3, false},
        {"Up over row 4", 4, 3, Qt::Key_Up, Qt::NoModifier, "2", 3, 3, false},
        {"Down with a refused value", 4, 3, Qt::Key_Down, Qt::NoModifier, "x", 4, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sp.clear();
        edit(c.row, c.column, QString::fromLatin1(c.text));
        key(c.key, c.mods);
        EXPECT_EQ(g->currentRow() + 1, c.rowAfter);
        EXPECT_EQ(g->currentColumn(), c.columnAfter);
        EXPECT_EQ(win->cellEditor()->isVisible(), c.editorOpen);
        // Only an edit that was accepted can be read back from the cell; the refused "x" never
        // gets there.
        if (!c.editorOpen) {
            EXPECT_EQ(cell(c.row, c.column), QString::fromLatin1(c.text));
        }
        // Closes the editor that the refused value left open, so that the next step starts from
        // the grid.
        key(Qt::Key_Escape);
    }
    // Typing in the row-number column or a letter in the grid opens nothing.
    g->setCurrentCell(0, 0);
    QTest::keyClick(g, '5');
    EXPECT_FALSE(win->cellEditor()->isVisible());
    g->setCurrentCell(0, 2);
    QTest::keyClick(g, 'a');
    EXPECT_FALSE(win->cellEditor()->isVisible());
    // Enter opens the editor with the cell's text.
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_TRUE(win->cellEditor()->isVisible());
    EXPECT_EQ(win->cellEditor()->text(), cell(1, 2));
    // A click into the grid drops the edit; a double-click opens it on that cell.
    win->cellEditor()->setText(QStringLiteral("9"));
    // The model counts from 0, so index (2, 3) is the cell that cell(3, 3) reads: the second digit
    // of draw 3.
    const QRect r = g->visualRect(g->model()->index(2, 3));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_FALSE(win->cellEditor()->isVisible());
    // The 9 waiting in the editor is gone: a click elsewhere does not store it, unlike Tab or the
    // arrow keys.
    EXPECT_EQ(cell(1, 2), QStringLiteral("1"));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(win->cellEditor()->isVisible());
    EXPECT_EQ(win->cellEditor()->text(), cell(3, 3));
}

// Follows the editing command through its questions while no file exists, then through the two
// ways of opening the file. The path has to reach the program in one piece, whatever characters
// the user's name brings into it.
TEST_F(HistoryCommandsTest, TheEditorGetsTheHistoryFileAsOneArgument)
{
    // Blanks and both kinds of quotes would break the path apart if it were passed through a
    // command line.
    user = QStringLiteral("王 \"小\" 'A' 1");
    // SetUp has already run with the default name, so it runs again with this one before the
    // window opens.
    SetUp();
    openGame(3);
    const QString file = HistoryText::filePath(user);

    // No file yet: the offer to read one; Cancel ends.
    sp.queueAnswer(Prompter::Answer::Ok);
    sp.queueAnswer(Prompter::Answer::Cancel);
    win->action(QStringLiteral("mnuEdit"))->trigger();
    ASSERT_EQ(sp.calls().size(), 2u);
    EXPECT_EQ(sp.calls()[0].title, QStringLiteral("编辑历史"));
    EXPECT_TRUE(sp.calls()[0].text.contains(QDir::toNativeSeparators(file)));
    EXPECT_EQ(sp.calls()[1].title, QStringLiteral("编辑出错！"));

    // OK there leads into the reading command's own question.
    sp.clear();
    sp.queueAnswer(Prompter::Answer::Ok);
    sp.queueAnswer(Prompter::Answer::Ok);
    // The third answer belongs to the reading command. It cancels there, so there is still no file
    // when the next block begins.
    sp.queueAnswer(Prompter::Answer::Cancel);
    win->action(QStringLiteral("mnuEdit"))->trigger();
    ASSERT_EQ(sp.calls().size(), 3u);
    EXPECT_EQ(sp.calls()[2].title, QStringLiteral("读入历史"));

    // With the file present: the desktop's text program, or the editor of the settings.
    win->typeNewDraw();
    // Storing a typed draw writes the text file, which is how the file comes to exist here.
    type(QStringLiteral("123"));
    ASSERT_TRUE(QFileInfo::exists(file));
    sp.clear();
    win->editHistoryText();
    ASSERT_EQ(sp.callsOf(QStringLiteral("url")).size(), 1u);
    // With no editor in the settings the file is opened as a URL, which leaves the choice of
    // program to the desktop.
    EXPECT_EQ(sp.callsOf(QStringLiteral("url"))[0].extra, file);

    // The setting is read when the command runs, so the open window takes it up without a restart.
    SettingsStore::save(QStringLiteral("NLMOVDX"), QStringLiteral("Program"), QStringLiteral("Editor"),
                        QStringLiteral("mousepad"));
    sp.clear();
    win->editHistoryText();
    const auto programs = sp.callsOf(QStringLiteral("program"));
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].text, QStringLiteral("mousepad"));
    EXPECT_EQ(programs[0].extra, file); // one argument, unchanged
    EXPECT_TRUE(sp.callsOf(QStringLiteral("url")).empty());
}

// A typed draw is stored even when the history text file cannot be written, and
// the person is told that the file keeps its older lines and why. Reading that
// file back then asks before the newer stored draw goes; with the folder
// writable again the next typed draw brings the file up to date.
TEST_F(HistoryCommandsTest, AHistoryTextThatCannotBeWrittenIsToldAndNotReadBackSilently)
{
    openGame(3);
    win->typeNewDraw();
    type(QStringLiteral("417"));
    ASSERT_EQ(textFile(), QByteArray("0000001 417\r\n"));
    sp.clear();
    {
        // The inner block limits the time the folder is read-only; writing works again once it
        // ends.
        TestEnv::ReadOnlyFolder readOnly(HistoryText::folder());
        ASSERT_TRUE(readOnly.problem().isEmpty()) << readOnly.problem().toStdString();
        type(QStringLiteral("000"));
    }
    // The draw is in the store although the file could not be written: a failed file write does
    // not undo the stored draw.
    ASSERT_EQ(state.history.drawCount(), 2);
    EXPECT_EQ(textFile(), QByteArray("0000001 417\r\n"));
    const QStringList told = sp.messages();
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("没有写入权限"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("张 先生 数字号码.TXT"))) << told[0].toStdString();

    // Reading the file that fell behind: Cancel keeps the newer draw.
    const QString file = HistoryText::filePath(user);
    sp.clear();
    // The order of the queue follows the command: OK to the reader's question, then the file, then
    // Cancel to the warning about the newer draw.
    sp.queueAnswer(Prompter::Answer::Ok);
    sp.queueFile(file);
    sp.queueAnswer(Prompter::Answer::Cancel);
    win->action(QStringLiteral("mnuRed"))->trigger();
    // Only questions and notices count as messages, so choosing the file adds none.
    ASSERT_EQ(sp.messages().size(), 2);
    EXPECT_TRUE(sp.messages()[1].contains(QStringLiteral("还有1期比它新"))) << sp.messages()[1].toStdString();
    EXPECT_EQ(state.history.drawCount(), 2);
    // Both signals come from the typed draws; the cancelled read changed nothing.
    EXPECT_EQ(changed->count(), 2);
    EXPECT_EQ(textFile(), QByteArray("0000001 417\r\n"));

    // OK takes the file as it is: the person chose to.
    sp.queueAnswer(Prompter::Answer::Ok);
    sp.queueFile(file);
    sp.queueAnswer(Prompter::Answer::Ok);
    win->action(QStringLiteral("mnuRed"))->trigger();
    // The stored draw 0000002 000 is not in the file, so it is gone after the read.
    EXPECT_EQ(state.history.drawCount(), 1);

    // The next typed draw writes the whole file again.
    sp.clear();
    // Period 2 is free again and goes to this draw. The file is written whole and so catches up
    // with the store.
    type(QStringLiteral("123"));
    EXPECT_TRUE(sp.messages().isEmpty());
    EXPECT_EQ(textFile(), QByteArray("0000001 417\r\n0000002 123\r\n"));
}

// A daily game passes 4096 draws: every command that adds draws keeps storing
// them, the windows hold the newest 4096, the text file and the database keep
// all, and a restart and the prize check see the same newest draws.
TEST_F(HistoryCommandsTest, AHistoryPastTheLimitKeepsTakingDraws)
{
    constexpr int kMax = HistoryStore::kMaxDraws;
    openGame(4);
    QStringList draws;
    // 4500 draws are 404 more than the window holds. 7919 shares no factor with 10000, so the
    // numbers do not repeat in this range, and a window shifted by one draw would show wrong
    // digits. The first two are 0013 and 7932.
    for (int i = 0; i < 4500; ++i)
        draws << QStringLiteral("%1").arg((i * 7919 + 13) % 10000, 4, 10, QLatin1Char('0'));
    const QStringList all = digitLines(draws, 1000001);
    const auto textLines = [this] { return QString::fromUtf8(textFile()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); };
    const auto expectWindowHolds = [&](const QStringList& stored, const char* step) {
        SCOPED_TRACE(step);
        // The number of draws stored but not held. With 4097 stored it is 1, and row 1 of the grid
        // must show stored[1], period 1000002.
        const int older = int(stored.size()) - kMax;
        ASSERT_EQ(state.history.drawCount(), kMax);
        EXPECT_EQ(tableRows("fig"), stored.size());
        EXPECT_EQ(tableRows("Ylqs"), stored.size());
        const QStringList text = textLines();
        EXPECT_EQ(text.size(), stored.size());
        // Compared as a truth value, so that a failure prints only the first and last line and not
        // thousands of them.
        EXPECT_TRUE(text == stored) << "first text line " << text.value(0).toStdString() << ", last "
                                    << text.value(text.size() - 1).toStdString();
        ASSERT_EQ(win->historyGrid()->rowCount(), kMax);
        // Checks the first two rows and the last, which is enough to notice a shift at either end.
        for (int r : {1, 2, kMax}) {
            const QStringList line = stored[older + r - 1].split(QLatin1Char(' '));
            // The ordinal counts within the window and starts at 1, even when older draws lie
            // before it.
            EXPECT_EQ(cell(r, 0), QString::number(r));
            EXPECT_EQ(cell(r, 1), QString::number(line[0].toInt())) << r;
            EXPECT_EQ(cell(r, 2), line[1].left(1)) << r;
        }
        EXPECT_TRUE(prompt().contains(QStringLiteral("%1 期历史号码").arg(stored.last().left(7).toInt() + 1)))
            << prompt().toStdString();
    };

    // Fills the window exactly to its limit; the next draw is the first that pushes an older one
    // out.
    readFile("mnuRed", HistoryText::folder(), all.mid(0, kMax));
    ASSERT_EQ(state.history.drawCount(), kMax);

    // Typed at the limit: stored, and the person told once.
    win->typeNewDraw();
    type(draws[kMax]);
    ASSERT_EQ(sp.messages(), QStringList{HistoryStore::windowNotice()});
    expectWindowHolds(all.mid(0, kMax + 1), "typed");

    // Appended from the person's whole history file: the newer draws, no second notice.
    sp.clear();
    const QString path = TestEnv::dataDir() + QStringLiteral("/more/all.txt");
    // The file holds all 4500 draws and 4097 of them are stored, so the append brings the
    // remaining 403.
    TestEnv::writeFile(path, all.join(QStringLiteral("\r\n")).toUtf8());
    sp.queueFile(path);
    win->action(QStringLiteral("mnuRead"))->trigger();
    EXPECT_FALSE(sp.messages().contains(HistoryStore::windowNotice()));
    expectWindowHolds(all, "appended");
    const auto newestStats = [this] {
        std::vector<StatRow> out;
        for (int r = 1; r <= state.history.drawCount(); ++r)
            out.push_back(state.history.stats(r));
        return out;
    };

    // Deleting the newest brings the draw before the window back into it.
    sp.clear();
    win->button(QStringLiteral("CmdDellst"))->click();
    // With 4499 stored, 403 lie before the window, which now starts at period 1000404 instead of
    // 1000405.
    QStringList stored = all.mid(0, 4499);
    expectWindowHolds(stored, "deleted");

    // An edited cell of the newest draw.
    edit(kMax, 2, QStringLiteral("7"));
    key(Qt::Key_Return);
    ASSERT_TRUE(sp.messages().isEmpty()) << sp.messages().join(QLatin1Char('\n')).toStdString();
    // A line is seven digits of period and a blank, so the first digit stands at index 8. The
    // expected line gets the same change as the cell.
    stored.last() = stored.last().left(8) + QLatin1Char('7') + stored.last().mid(9);
    expectWindowHolds(stored, "edited");
    const std::vector<StatRow> afterEdit = newestStats();

    // Reading the whole history file again gives the same draws and the same statistics.
    sp.queueFile(HistoryText::filePath(user));
    win->action(QStringLiteral("mnuRed"))->trigger();
    // The read tells that 4499 draws are more than can be held, and it does so after its other
    // messages.
    EXPECT_EQ(sp.messages().last(), HistoryStore::limitNotice(4499));
    sp.clear();
    expectWindowHolds(stored, "read whole");
    // Statistics carried on draw by draw must equal those worked out from the whole file, also for
    // the first draws of the window, whose history lies outside it.
    EXPECT_TRUE(newestStats() == afterEdit);

    // A restart shows the same, and the prize check is against the newest draw.
    win.reset();
    UserSession::close(state);
    state.history = HistoryStore();
    sp.clear();
    openGame(4);
    // The whole read told that the newest draws are held: once is enough.
    ASSERT_TRUE(sp.messages().isEmpty()) << sp.messages().join(QLatin1Char('|')).toStdString();
    expectWindowHolds(stored, "restarted");
    EXPECT_TRUE(newestStats() == afterEdit);
    const std::optional<LatestDraw> latest = latestDrawOf(state.history);
    ASSERT_TRUE(latest);
    // The newest of 4499 periods counted from 1000001 is 1004499.
    EXPECT_EQ(latest->period, 1004499);
    const QString digits = stored.last().mid(8);
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(latest->digits[size_t(p - 1)], digits[p - 1].digitValue()) << p;
}

// A draw typed after the last one of a year, in a later year, may be the next
// year's first: the person is asked (the new year's first proposed) and the
// answer is the period stored. Any other newest period or date asks nothing.
TEST_F(HistoryCommandsTest, ADrawTypedAcrossAYearTakesThePeriodThePersonChooses)
{
    // 2024352 reads as year 2024, draw 352. The question comes only when a seven-digit period
    // holds a plausible year and today lies in a later one. The last three rows show periods that
    // are not read that way and simply count on.
    const struct {
        const char* what;
        int newest;
        QDate today;
        std::optional<Prompter::Answer> answer; // empty: not asked
        int stored;                             // 0: nothing stored
    } cases[] = {
        {"the new year's first", 2024352, QDate(2025, 1, 3), Prompter::Answer::Yes, 2025001},
        {"last year's next", 2024352, QDate(2025, 1, 3), Prompter::Answer::No, 2024353},
        {"cancelled", 2024352, QDate(2025, 1, 3), Prompter::Answer::Cancel, 0},
        {"a year later still", 2023150, QDate(2025, 6, 1), Prompter::Answer::Yes, 2024001},
        {"the same year", 2024352, QDate(2024, 12, 30), std::nullopt, 2024353},
        {"the new year's draws", 2025001, QDate(2025, 1, 3), std::nullopt, 2025002},
        {"a period of no year", 1000352, QDate(2025, 1, 3), std::nullopt, 1000353},
        {"a short period", 352, QDate(2025, 1, 3), std::nullopt, 353},
        {"an eighth digit", 20243520, QDate(2025, 1, 3), std::nullopt, 20243521},
    };
    openGame(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(state.history.clear());
        // The newest draw is put straight into the store, so each case starts from exactly one
        // draw without a question being asked.
        ASSERT_EQ(state.history.appendDraws({{c.newest, 1, 2, 3}}), HistoryStore::AppendResult::Appended);
        // Fixes the date for this case. The function refers to c, so it is taken out again right
        // after the typing.
        EntryRules::setTodayForTests([&c] { return c.today; });
        sp.clear();
        if (c.answer)
            sp.queueAnswer(*c.answer);
        // The cancelled case leaves its digits in the boxes. Starting from box 1 lets the next
        // case type over them.
        win->entryBox(1)->setFocus();
        type(QStringLiteral("457"));
        EntryRules::setTodayForTests({});

        const QStringList asked = sp.messages();
        if (c.answer) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked.first().contains(QString::number(c.newest)));
            // For 2024352 the year is 2024352 / 1000 + 1 = 2025, and its first period is 2025 *
            // 1000 + 1 = 2025001.
            EXPECT_TRUE(asked.first().contains(QStringLiteral("%1年的第一期（%2期）吗").arg(c.newest / 1000 + 1).arg((c.newest / 1000 + 1) * 1000 + 1)))
                << asked.first().toStdString();
            EXPECT_TRUE(asked.first().contains(QStringLiteral("存为%1期").arg(c.newest + 1)));
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
        }
        if (c.stored == 0) {
            EXPECT_EQ(state.history.drawCount(), 1);
            EXPECT_EQ(boxes(), QStringLiteral("4 5 7")) << "the typed digits stay";
            EXPECT_EQ(tableRows("fig"), 1);
        } else {
            ASSERT_EQ(state.history.drawCount(), 2);
            EXPECT_EQ(state.history.period(2), c.stored);
            EXPECT_EQ(prompt(), QStringLiteral("在右输入%1 期历史号码:").arg(c.stored + 1));
            // The width of seven is a minimum: 353 is written 0000353, while 20243521 keeps its
            // eight digits.
            EXPECT_TRUE(textFile().endsWith(QStringLiteral("%1 457\r\n").arg(c.stored, 7, 10, QLatin1Char('0')).toUtf8()));
        }
    }
}

// The appending reader first compares the file with the stored draws of the
// periods it covers: a stored period the file skips, or holds with other digits,
// is named with both draws, and the file's newer draws are appended only on yes.
TEST_F(HistoryCommandsTest, AnAppendThatDisagreesWithTheStoredDrawsIsToldAndGoesOnOnlyOnYes)
{
    const QStringList storedLines{QStringLiteral("2024351 123"), QStringLiteral("2024352 456"),
                                  QStringLiteral("2024353 789")};
    // In the first case the file gives 789 to 2025001, the very digits stored for 2024353, a
    // period it leaves out. In the second, 2024352 ends in 0 instead of 6. The expected texts are
    // only the part of the message that names the conflict.
    const struct {
        const char* what;
        QStringList file;
        QString told; // empty: nothing asked
    } cases[] = {
        {"a stored period skipped",
         {QStringLiteral("2024351 123"), QStringLiteral("2024352 456"), QStringLiteral("2025001 789"),
          QStringLiteral("2025002 111")},
         QStringLiteral("已存储的第2024353期历史号码789在文件")},
        {"a stored period with other digits",
         {QStringLiteral("2024352 450"), QStringLiteral("2024353 789"), QStringLiteral("2025001 222"),
          QStringLiteral("2025002 111")},
         QStringLiteral("中第2024352期的历史号码是450，而已存储的第2024352期历史号码是456")},
        {"agreeing", {QStringLiteral("2024353 789"), QStringLiteral("2025001 222"), QStringLiteral("2025002 111")}, {}},
    };
    openGame(3);
    const QString folder = TestEnv::dataDir() + QStringLiteral("/published");
    for (const auto& c : cases)
        for (const Prompter::Answer answer : {Prompter::Answer::No, Prompter::Answer::Yes}) {
            SCOPED_TRACE(testing::Message() << c.what << (answer == Prompter::Answer::Yes ? ", yes" : ", no"));
            // Where nothing is asked, a "no" has no question to answer, so the agreeing file runs
            // only once.
            if (c.told.isEmpty() && answer == Prompter::Answer::No)
                continue;
            // Each run starts again from the same three draws, since a "yes" before it has added
            // two.
            ASSERT_TRUE(state.history.clear());
            std::vector<DrawDigits> draws;
            // The first value of a draw is the period; the digits follow from index 8 of the line,
            // behind the blank.
            for (const QString& l : storedLines)
                draws.push_back({l.left(7).toInt(), l[8].digitValue(), l[9].digitValue(), l[10].digitValue()});
            ASSERT_EQ(state.history.appendDraws(draws), HistoryStore::AppendResult::Appended);
            // The store was filled without the window, so the text file is written here. It then
            // matches the stored draws, and its content can be compared after a "no".
            ASSERT_TRUE(HistoryText::write(state.history, user));
            const QByteArray textBefore = textFile();

            TestEnv::writeFile(folder + QStringLiteral("/in.txt"), c.file.join(QStringLiteral("\r\n")).toUtf8());
            sp.clear();
            // The order follows the command: the file and the reader's own question first, then
            // the question about the conflict, if there is one.
            sp.queueFile(folder + QStringLiteral("/in.txt"));
            sp.queueAnswer(Prompter::Answer::Ok); // the reader's own question
            if (!c.told.isEmpty())
                sp.queueAnswer(answer);
            win->action(QStringLiteral("mnuRead"))->trigger();

            const QStringList messages = sp.messages();
            ASSERT_GE(messages.size(), 1);
            if (c.told.isEmpty()) {
                // The single message is the reader's own question.
                EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
            } else {
                ASSERT_GE(messages.size(), 2);
                EXPECT_TRUE(messages[1].contains(c.told)) << messages[1].toStdString();
            }
            if (answer == Prompter::Answer::No) {
                EXPECT_EQ(state.history.drawCount(), 3);
                EXPECT_EQ(tableRows("fig"), 3);
                EXPECT_EQ(textFile(), textBefore);
            } else {
                // The two draws newer than 2024353 are added to the three stored ones; the lines
                // for periods already stored add no rows.
                ASSERT_EQ(state.history.drawCount(), 5);
                EXPECT_EQ(state.history.period(4), 2025001);
                EXPECT_EQ(state.history.period(5), 2025002);
                EXPECT_EQ(tableRows("fig"), 5);
            }
        }
}

// The notice that the stored history holds more draws than are held is told
// once per user: at the first entry, not at the next; a whole read of a longer
// history tells it again, a typed draw does not, and neither does the entry after.
TEST_F(HistoryCommandsTest, TheNoticeOfALongHistoryIsToldOncePerUser)
{
    // 5000 draws are 904 more than the 4096 held, so an entry has something to tell.
    constexpr int kStored = 5000;
    QStringList draws;
    for (int i = 0; i < kStored; ++i)
        draws << QStringLiteral("%1").arg((i * 7919 + 13) % 1000, 3, 10, QLatin1Char('0'));
    {
        // The long history is written under a connection of its own before any window exists, so
        // the first entry finds it ready made and nobody has been told about it yet.
        const QString connection = QStringLiteral("long history");
        ASSERT_EQ(Database::open(UserFiles::mainDb(user), connection), Database::OpenStatus::Ok);
        {
            // The inner block ends the writer before its connection is closed, so that nothing
            // still uses the connection then.
            HistoryStore writer;
            GameRules three;
            // The writer has no window to set its rules, and the size must match the game opened
            // later.
            three.positionCount = 3;
            ASSERT_TRUE(writer.load(Database::get(connection), three));
            std::vector<DrawDigits> digits;
            for (int i = 0; i < kStored; ++i)
                digits.push_back({2000001 + i, draws[i][0].digitValue(), draws[i][1].digitValue(), draws[i][2].digitValue()});
            ASSERT_TRUE(writer.replaceAll(digits));
            ASSERT_TRUE(HistoryText::write(writer, user));
            ASSERT_TRUE(writer.textFileWritten());
        }
        Database::close(connection);
    }
    // Plays a restart: window, session and store are dropped, then the game is opened again. The
    // messages are cleared just before that, so the result holds only what the entry itself said.
    const auto enter = [this] {
        win.reset();
        UserSession::close(state);
        state.history = HistoryStore();
        sp.clear();
        openGame(3);
        // Older draws must really exist beyond the window. Otherwise an empty list of messages
        // would prove nothing about the notice having been told before.
        EXPECT_GT(state.history.olderDrawCount(), 0);
        return sp.messages();
    };
    EXPECT_EQ(enter(), QStringList{HistoryStore::limitNotice(kStored)}) << "the first entry";
    EXPECT_EQ(enter(), QStringList{}) << "the next entry";

    const QString path = TestEnv::dataDir() + QStringLiteral("/whole/all.txt");
    TestEnv::writeFile(path, digitLines(draws, 2000001).join(QStringLiteral("\r\n")).toUtf8());
    sp.clear();
    sp.queueFile(path);
    win->action(QStringLiteral("mnuRed"))->trigger();
    // The first message is the reader's own question; what follows it must be the notice alone.
    EXPECT_EQ(sp.messages().mid(1), QStringList{HistoryStore::limitNotice(kStored)}) << "a whole read";

    sp.clear();
    win->typeNewDraw();
    type(QStringLiteral("123"));
    // The stored periods end at 2005000, so the typed draw is 2005001. It goes into a history that
    // is already over the limit and still brings no notice.
    ASSERT_EQ(state.history.period(state.history.drawCount()), 2000001 + kStored);
    EXPECT_EQ(sp.messages(), QStringList{}) << "a typed draw";
    EXPECT_EQ(enter(), QStringList{}) << "the entry after";

    // A downloaded database that again holds more than memory holds.
    QTemporaryDir dir;
    const QString downloaded = dir.filePath(QStringLiteral("h.mdb"));
    // The database is built from the schema of the program's template, followed by one insert per
    // draw, so it has the tables the program expects.
    QStringList statements = Templates::historySchema();
    for (int i = 1; i <= kStored + 1; ++i)
        statements << QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3) VALUES (%1, %2, %3, %4, %5)")
                          .arg(i)
                          .arg(2010000 + i)
                          .arg(i % 10)
                          .arg((i + 3) % 10)
                          .arg((i + 7) % 10);
    ASSERT_TRUE(Database::create(downloaded, statements));
    LoopbackServer server(60000);
    ASSERT_TRUE(server.listening());
    // Downloads are pointed at the local server, so the test needs no network.
    ASSERT_TRUE(Download::setBaseUrl(server.baseUrl()));
    const QString base = HistoryDownload::historyFileNames().at(27);
    server.serve(HistoryDownload::databasePath(base), TestEnv::readFile(downloaded));
    // The same base name is served and selected in the settings, which leads the command to the
    // database prepared here.
    setting("Initial", "SelectHst", base);
    new MainWiring(*win, state); // owned by the window
    sp.clear();
    win->action(QStringLiteral("mnuNewol"))->trigger();
    // 5001 - 4096 = 905 draws stay outside the window: the download has replaced the earlier
    // history and not been added to it.
    ASSERT_EQ(state.history.olderDrawCount(), kStored + 1 - HistoryStore::kMaxDraws);
    // The command may have other things to say, so only the presence of the notice is checked.
    EXPECT_TRUE(sp.messages().contains(HistoryStore::limitNotice(kStored + 1)))
        << sp.messages().join(QLatin1Char('|')).toStdString();
    // Having been told after the download counts for the next entry as well, just as after a whole
    // read.
    EXPECT_EQ(enter(), QStringList{}) << "the entry after the download";
}
