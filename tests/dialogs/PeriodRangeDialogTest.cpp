/*
 * Tests the dialog that asks which draws to use: all of them, a range of periods or the latest
 * few. Some tests build the dialog directly and watch its public members follow the text boxes.
 * The others call the blocking frmXhfw::ask and act on the open dialog from a timer queued
 * beforehand. The dialog object survives between calls of ask until its close box or discard
 * removes it, so the fixture discards it after each test.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "dialogs/AuxDialogs.h"
#include "dialogs/frmXhfw.h"
#include "platform/Prompter.h"

namespace {

class PeriodRangeDialogTest : public ::testing::Test {
protected:
    void SetUp() override { Prompter::install(&prompter); }
    void TearDown() override
    {
        frmXhfw::discard();
        Prompter::install(nullptr);
    }

    // Runs `whileShown` on the shown dialog, then presses its button (or closes it).
    PeriodChoice askAnd(const std::function<void(frmXhfw&)>& whileShown, bool pressButton = true)
    {
        // ask does not return until the dialog is finished, so the action is queued first and runs
        // from the dialog's own event loop. The captures are copies, and the ASSERTs leave just
        // this lambda, not the test.
        QTimer::singleShot(0, [=] {
            frmXhfw* d = frmXhfw::current();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->isVisible());
            if (whileShown)
                whileShown(*d);
            if (pressButton)
                d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            else
                d->close();
        });
        return frmXhfw::ask(std::make_pair(2024001LL, 2024150LL));
    }

    ScriptedPrompter prompter;
};

} // namespace

TEST_F(PeriodRangeDialogTest, FirstShowingHoldsTheHeldPeriodsAndAHundred)
{
    // Built directly instead of through ask, so it is separate from the remembered dialog and
    // shows the starting state.
    frmXhfw d(std::make_pair(2024001LL, 2024150LL));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("frmXhfw"));
    EXPECT_EQ(d.Text1[0]->text(), QStringLiteral("2024001"));
    EXPECT_EQ(d.Text1[1]->text(), QStringLiteral("2024150"));
    EXPECT_EQ(d.Text1[2]->text(), QStringLiteral("100"));
    EXPECT_EQ(d.XhLngMin, 2024001);
    EXPECT_EQ(d.XhLngMax, 2024150);
    EXPECT_EQ(d.XhlngQs, 100);
    EXPECT_EQ(d.choice().mode, PeriodChoice::AllDraws);
    EXPECT_TRUE(d.findChild<QPushButton*>(QStringLiteral("Command1"))->isDefault());

    // Without a held draw the boxes keep their design texts, and the members follow them.
    frmXhfw empty(std::nullopt);
    EXPECT_EQ(empty.Text1[0]->text(), QStringLiteral("2003001"));
    EXPECT_EQ(empty.XhLngMax, 2004001);
}

TEST_F(PeriodRangeDialogTest, MembersFollowEveryBoxAndOnlyDigitsCanBeTyped)
{
    frmXhfw d(std::make_pair(2024001LL, 2024150LL));
    d.show();
    // An empty box counts as 0 and is not treated as an error.
    d.Text1[2]->clear();
    EXPECT_EQ(d.XhlngQs, 0);
    EXPECT_EQ(d.choice().mode, PeriodChoice::AllDraws); // typing chooses no option

    // The letter is refused with a beep and the digits around it go in. Backspace is refused in
    // the same way, so the text stays 35 and two beeps are recorded.
    QTest::keyClicks(d.Text1[2], QStringLiteral("3a5"));
    EXPECT_EQ(d.Text1[2]->text(), QStringLiteral("35"));
    EXPECT_EQ(d.XhlngQs, 35);
    QTest::keyClick(d.Text1[2], Qt::Key_Backspace);
    EXPECT_EQ(d.Text1[2]->text(), QStringLiteral("35"));
    EXPECT_EQ(prompter.callsOf(QStringLiteral("beep")).size(), 2u);

    // Delete, unlike Backspace, is accepted: from the start of "35" it removes the 3.
    d.Text1[2]->setCursorPosition(0);
    QTest::keyClick(d.Text1[2], Qt::Key_Delete);
    EXPECT_EQ(d.Text1[2]->text(), QStringLiteral("5"));
    EXPECT_EQ(d.XhlngQs, 5);

    // A number too long for the members is cut to nine digits and never overflows.
    d.Text1[0]->setText(QStringLiteral("99999999999"));
    EXPECT_EQ(d.Text1[0]->text(), QStringLiteral("999999999"));
    EXPECT_EQ(d.XhLngMin, 999999999);
}

TEST_F(PeriodRangeDialogTest, BoxValuesReadTheLeadingNumberHeldTo32Bits)
{
    // Halves go to the even neighbour: 12.5 becomes 12 while 13.5 becomes 14. Text after the
    // number is ignored, and values outside the 32-bit range stop at its ends.
    const std::pair<QString, qint32> cases[] = {
        {QString(), 0},          {QStringLiteral("abc"), 0},  {QStringLiteral(" 12.5x"), 12},
        {QStringLiteral("13.5"), 14}, {QStringLiteral("-5"), -5},
        {QStringLiteral("99999999999"), INT32_MAX}, {QStringLiteral("-99999999999"), INT32_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(AuxDialogs::periodBoxValue(text), value) << text.toStdString();
}

TEST_F(PeriodRangeDialogTest, TheDialogKeepsItsChoiceUntilClosedByItsCloseBox)
{
    EXPECT_EQ(askAnd({}).mode, PeriodChoice::AllDraws);

    PeriodChoice c = askAnd([](frmXhfw& d) {
        d.Option1[2]->setChecked(true);
        d.Text1[2]->setText(QStringLiteral("30"));
    });
    EXPECT_EQ(c.mode, PeriodChoice::LatestDraws);
    EXPECT_EQ(c.latest, 30);

    // Shown again: the same choice and numbers.
    c = askAnd([](frmXhfw& d) { EXPECT_EQ(d.Text1[2]->text(), QStringLiteral("30")); });
    EXPECT_EQ(c.mode, PeriodChoice::LatestDraws);
    EXPECT_EQ(c.latest, 30);

    // Closed by its close box: all draws, and the next showing starts afresh.
    c = askAnd({}, false);
    EXPECT_EQ(c.mode, PeriodChoice::AllDraws);
    EXPECT_EQ(frmXhfw::current(), nullptr);
    c = askAnd([](frmXhfw& d) {
        EXPECT_TRUE(d.Option1[0]->isChecked());
        EXPECT_EQ(d.Text1[2]->text(), QStringLiteral("100"));
        // Option 1 takes its limits from the first two boxes, which hold the periods passed to
        // ask.
        d.Option1[1]->setChecked(true);
    });
    EXPECT_EQ(c.mode, PeriodChoice::PeriodRange);
    EXPECT_EQ(c.first, 2024001);
    EXPECT_EQ(c.last, 2024150);
}

// Return presses "确定(&K)" wherever the focus stands, in a box or on an option,
// with no beep: the dialog returns the choice it shows.
TEST_F(PeriodRangeDialogTest, ReturnPressesItsButton)
{
    for (int target = 0; target < 3; ++target) {
        SCOPED_TRACE(target);
        bool stillShown = false;
        // Capturing by reference works because ask below blocks until this has run, so the loop's
        // locals are still alive.
        QTimer::singleShot(0, [&] {
            frmXhfw* d = frmXhfw::current();
            ASSERT_NE(d, nullptr);
            d->Option1[2]->setChecked(true);
            // The count differs in each round (20, 21, 22). The dialog remembers its numbers, so a
            // repeated value could hide a stale result.
            d->Text1[2]->setText(QString::number(20 + target));
            QWidget* const targets[] = {d->Text1[2], d->Text1[0], d->Option1[2]};
            QWidget* at = targets[target];
            at->setFocus();
            // The second round uses the keypad's Enter, which Qt reports as a key of its own.
            QTest::keyClick(at, target == 1 ? Qt::Key_Enter : Qt::Key_Return);
            // If the key did not end the dialog, it is closed here so that ask returns and the
            // test fails instead of hanging.
            if (d->isVisible()) {
                stillShown = true;
                d->close();
            }
        });
        const PeriodChoice c = frmXhfw::ask(std::make_pair(2024001LL, 2024150LL));
        EXPECT_FALSE(stillShown) << "Return left the dialog open";
        EXPECT_EQ(c.mode, PeriodChoice::LatestDraws);
        EXPECT_EQ(c.latest, 20 + target);
    }
    // Keys other than digits beep in these boxes, so Return must be taken as the button press
    // before it is refused as a character.
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("beep")).empty());
}
