/*
 * Exercises the frmYk window against real record files. Before each test the fixture writes five
 * records for one user into fresh folders, so a window constructed in the test body finds them on
 * disk. The tests then drive the window's methods directly and check the list, the text shown and
 * the files left behind. Answers to confirmations are queued before the call that asks for them,
 * and printing goes through a replaceable dialog function.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>
#include <QTextEdit>

#include "TestEnv.h"
#include "platform/Prompter.h"
#include "prize/PrizeRecord.h"
#include "prize/frmYk.h"

namespace {

// Goes to both the record folder lookup and the window, which must agree on the user for the
// window to find the fixture's files.
const QString kUser = QStringLiteral("u");

class FrmYkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::useFreshFolders();
        folder = PrizeRecord::recordFolder(kUser);
        // Five records; written out of time order, and their names sort otherwise.
        const int hours[] = {10, 9, 23, 0, 11};
        // By time the hours run 0, 9, 10, 11, 23, which gives the list items 0 to 4 that the tests
        // index.
        for (int h : hours) {
            const QDateTime when(QDate(2024, 5, 6), QTime(h, 0, 0));
            paths[h] = PrizeRecord::write(folder, when,
                                          {QStringLiteral("兑奖日期:2024/5/6"), QStringLiteral("兑奖时间:%1:00:00").arg(h),
                                           QStringLiteral("record %1").arg(h)});
        }
    }
    // The dialog function is static and outlives a test; one that captures a test's locals by
    // reference would dangle if left set.
    void TearDown() override { frmYk::setPrintDialog(nullptr); }

    // Sections count from 0, so 2 is the third line, after the date and time lines: "record 23"
    // for the 23 o'clock file.
    static QString shownRecord(const frmYk& w) { return w.shownText().section(QLatin1Char('\n'), 2, 2); }

    QString folder;
    // Indexed by hour; hours without a record stay empty.
    QString paths[24];
    ScriptedPrompter prompter;
};

TEST_F(FrmYkTest, ListsInTimeOrderAndStepsFromTheRecordShown)
{
    frmYk w(kUser);
    auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("兑奖日期:2024/5/6     兑奖时间:0:00:00"));
    EXPECT_EQ(shownRecord(w), QStringLiteral("record 23")); // the newest
    w.showNextRecord(); // nothing after the newest
    EXPECT_EQ(shownRecord(w), QStringLiteral("record 23"));
    w.showPreviousRecord();
    EXPECT_EQ(shownRecord(w), QStringLiteral("record 11"));
    // Three steps from 11 pass 10 and 9 and end at 0.
    w.showPreviousRecord();
    w.showPreviousRecord();
    w.showPreviousRecord();
    EXPECT_EQ(shownRecord(w), QStringLiteral("record 0"));
    w.showPreviousRecord(); // nothing before the oldest
    EXPECT_EQ(shownRecord(w), QStringLiteral("record 0"));
    w.showNextRecord();
    EXPECT_EQ(shownRecord(w), QStringLiteral("record 9"));

    // Ticking an item shows its record; stepping goes on from there.
    list->item(3)->setCheckState(Qt::Checked);
    // The record shown before the tick was 9, so reaching 10 with the next step back proves that
    // the tick moved the position; otherwise it would show 0.
    EXPECT_EQ(shownRecord(w), QStringLiteral("record 11"));
    w.showPreviousRecord();
    EXPECT_EQ(shownRecord(w), QStringLiteral("record 10"));
}

TEST_F(FrmYkTest, DeletingTickedRemovesExactlyThoseFiles)
{
    frmYk w(kUser);
    auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
    list->item(1)->setCheckState(Qt::Checked); // 9 o'clock
    list->item(3)->setCheckState(Qt::Checked); // 11 o'clock

    prompter.queueAnswer(Prompter::Answer::No);
    w.deleteChosenRecord();
    EXPECT_EQ(list->count(), 5);
    EXPECT_TRUE(QFile::exists(paths[9]));

    // Nothing is ticked again here: the ticks must survive the refusal for this call to delete 9
    // and 11.
    prompter.queueAnswer(Prompter::Answer::Yes);
    w.deleteChosenRecord();
    EXPECT_EQ(prompter.callsOf(QStringLiteral("message")).back().title, QStringLiteral("删除清空"));
    EXPECT_FALSE(QFile::exists(paths[9]));
    EXPECT_FALSE(QFile::exists(paths[11]));
    for (int h : {0, 10, 23})
        EXPECT_TRUE(QFile::exists(paths[h])) << h;
    ASSERT_EQ(list->count(), 3);
    // Items map to the rebuilt entries: ticking item 1 now deletes the 10 o'clock record.
    list->item(1)->setCheckState(Qt::Checked);
    prompter.queueAnswer(Prompter::Answer::Yes);
    w.deleteChosenRecord();
    EXPECT_FALSE(QFile::exists(paths[10]));
    EXPECT_TRUE(QFile::exists(paths[0]));
    EXPECT_TRUE(QFile::exists(paths[23]));

    // Deleting every remaining record leaves the text shown as it was.
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    // Taken after the ticks, because ticking itself changes the text shown.
    const QString shownAfterTicks = w.shownText();
    prompter.queueAnswer(Prompter::Answer::Yes);
    w.deleteChosenRecord();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(w.shownText(), shownAfterTicks);
    w.showPreviousRecord(); // nothing to step to
    w.showNextRecord();
    EXPECT_EQ(w.shownText(), shownAfterTicks);
}

TEST_F(FrmYkTest, DeletingAllKeepsFilesOutsideTheRecordFolder)
{
    // Named like a record but one folder up, while readme.txt lies in the record folder without a
    // record's name; neither may be deleted.
    const QString other = PrizeRecord::userFolder(kUser) + QStringLiteral("/24-1-1日1.1.1秒兑奖.txt");
    TestEnv::writeFile(other, "keep");
    TestEnv::writeFile(folder + QStringLiteral("/readme.txt"), "keep");
    frmYk w(kUser);
    prompter.queueAnswer(Prompter::Answer::Yes);
    w.deleteAllRecords();
    EXPECT_TRUE(w.shownText().isEmpty());
    EXPECT_EQ(w.findChild<QListWidget*>(QStringLiteral("List1"))->count(), 0);
    EXPECT_TRUE(PrizeRecord::list(folder).empty());
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/readme.txt")));
}

TEST_F(FrmYkTest, PrintsTheRecordOrTheSelectionToTheChosenPrinter)
{
    frmYk w(kUser);
    const QString pdf = TestEnv::dataDir() + QStringLiteral("/record.pdf");
    // Starts as true so that the false expected later can only come from the dialog function
    // having run.
    bool sawSelection = true;
    QString proposed;
    frmYk::setPrintDialog([&](QPrinter& printer, bool hasSelection, QWidget*) {
        sawSelection = hasSelection;
        proposed = printer.outputFileName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    w.printRecord();
    EXPECT_FALSE(sawSelection);
    // The dialog proposes a file in the user's folder, not the home folder.
    EXPECT_EQ(proposed, PrizeRecord::userFolder(kUser) + QStringLiteral("/print.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // Removed so that the later existence check proves the second print.
    QFile::remove(pdf);

    auto* text = w.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    QTextCursor c = text->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the first-line selection takes effect only once it is set
    // back.
    text->setTextCursor(c);
    w.printRecord();
    EXPECT_TRUE(sawSelection);
    EXPECT_TRUE(QFile::exists(pdf));

    // Cancelling the dialog prints nothing.
    QFile::remove(pdf);
    frmYk::setPrintDialog([](QPrinter&, bool, QWidget*) { return false; });
    w.printRecord();
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
