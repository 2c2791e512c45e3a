/*
 * Drives three helper windows through their real widgets: the tips window, the luck window and the
 * instructions the luck window opens. Controls are found by object name and clicked, then texts,
 * chart lines, stored settings and recorded prompts are checked. The windows are reached through
 * static showOne and current, and the tips stay remembered after their window is gone, so the
 * AuxWindows fixture resets that shared state around each test. Settings and tip files must be in
 * place before a window opens, because it picks them up at that moment.
 */
#include <functional>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "TestEnv.h"
#include "dialogs/Instructions.h"
#include "dialogs/LuckIndex.h"
#include "dialogs/frmSplash1.h"
#include "dialogs/frmTips.h"
#include "dialogs/frmYunshi.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace {

// A function that returns a value cannot use ASSERT, so a missing widget is logged by name as a
// non-fatal failure and null still reaches the caller.
template <class T> T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

void click(QWidget* w, const char* name)
{
    child<QPushButton>(w, QString::fromLatin1(name))->click();
}

// Closing only queues the deletion of a window that deletes itself, and no event loop runs here to
// carry it out. Sending the DeferredDelete events at once lets the next line of a test see
// current() as null, or open a new window instead of the old one.
void closeNow(QWidget* w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class AuxWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh folders come first so that settings and tips written by one test cannot reach the
        // next. The remembered tips live outside both the folders and the window, so they need a
        // reset of their own.
        TestEnv::useFreshFolders();
        frmTips::forgetReading();
        Prompter::install(&prompter);
    }
    void TearDown() override
    {
        // The casts give the three unrelated pointer types one common type, which the braced list
        // needs. Windows a test has already closed show up as null and are skipped. Closing comes
        // before the prompter is removed, so a message raised while a window closes still lands in
        // the script.
        for (QWidget* w : {static_cast<QWidget*>(frmTips::current()), static_cast<QWidget*>(frmYunshi::current()),
                           static_cast<QWidget*>(frmSplash1::current())})
            if (w)
                closeNow(w);
        // The fixture owns the prompter and only its address was installed, so it is taken out
        // before the member is destroyed.
        Prompter::install(nullptr);
    }
    void writeTips(const QByteArray& bytes) { TestEnv::writeFile(Instructions::filePath(), bytes); }

    ScriptedPrompter prompter;
};

TEST_F(AuxWindows, InstructionsPageForwardAndBackAndKeepTheirPlaceWhenHidden)
{
    // Gives three tips, not four: the blank line in the middle counts, while the line end after
    // "third" starts no further tip.
    writeTips("first\r\n\r\nthird\r\n");
    QWidget main;
    frmTips* w = frmTips::showOne(&main);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("使用说明"));
    EXPECT_EQ(w->positionText(), QStringLiteral("3-1"));
    EXPECT_EQ(w->tipText(), QStringLiteral("first"));
    click(w, "cmdNextTip");
    EXPECT_EQ(w->positionText(), QStringLiteral("3-2"));
    EXPECT_EQ(w->tipText(), QString()); // an empty line is an instruction too
    // cmdLastTip steps back by one; it does not jump to the end. From tip 2 the first click gives
    // 3-1 and the second wraps round to 3-3.
    click(w, "cmdLastTip");
    click(w, "cmdLastTip");
    EXPECT_EQ(w->positionText(), QStringLiteral("3-3"));
    EXPECT_EQ(w->tipText(), QStringLiteral("third"));

    // "确定" hides: the next opening shows the same instruction.
    click(w, "cmdOK");
    EXPECT_FALSE(w->isVisible());
    // The same pointer comes back because OK merely hides the window, so its place in the tips
    // survives.
    EXPECT_EQ(frmTips::showOne(&main), w);
    EXPECT_EQ(w->positionText(), QStringLiteral("3-3"));

    // The close box ends the window; the next one starts at 1 without reading the file again.
    writeTips("changed\r\n");
    closeNow(w);
    frmTips* again = frmTips::showOne(&main);
    EXPECT_EQ(again->positionText(), QStringLiteral("3-1"));
    EXPECT_EQ(again->tipText(), QStringLiteral("first"));
    EXPECT_EQ(again->windowTitle(), QStringLiteral("使用说明"));
}

TEST_F(AuxWindows, InstructionsSayWhenTheFileIsMissingAndShowNothingForAnEmptyOne)
{
    // Must happen before showOne, since the tips are read when the window opens.
    QFile::remove(Instructions::filePath());
    frmTips* w = frmTips::showOne(nullptr);
    EXPECT_EQ(w->tipText(), Instructions::missingText());
    EXPECT_TRUE(w->tipText().startsWith(QStringLiteral("文件 Newuser.TXT 没有被找到吗? \r\n\r\n创建文本文件名为 ")));
    // With no tips the count stays 0 while the position still moves: it starts at 1, stepping back
    // gives 0 and stepping forward returns to 1. The missing-file text stays in place through this
    // and no message box appears.
    EXPECT_EQ(w->positionText(), QStringLiteral("0-1"));
    click(w, "cmdLastTip");
    EXPECT_EQ(w->positionText(), QStringLiteral("0-0"));
    click(w, "cmdNextTip");
    EXPECT_EQ(w->positionText(), QStringLiteral("0-1"));
    EXPECT_EQ(w->tipText(), Instructions::missingText());
    EXPECT_TRUE(prompter.messages().isEmpty());
    closeNow(w);

    // Without this the window would go on showing the missing-file text remembered from the first
    // half. An empty file counts as read, so the text is blank, though the position is 0-1 in both
    // cases.
    frmTips::forgetReading();
    writeTips("");
    w = frmTips::showOne(nullptr);
    EXPECT_EQ(w->tipText(), QString());
    EXPECT_EQ(w->positionText(), QStringLiteral("0-1"));
}

// The tips as the earlier version wrote them are replaced by the current ones
// (which place the draw entry at the top left); a file the person edited stays.
TEST_F(AuxWindows, TheEarlierShippedInstructionsAreReplaced)
{
    // This text has to match the older tips byte for byte, including the CRLF line ends. Any
    // change here turns it into an edited file, which ensureFile leaves alone, and the replacement
    // check below would fail.
    const QByteArray earlier =
        "欢迎使用!在启动窗口中点“新建用户”,为您跟踪的每种数字彩票各建一个用户,选中用户后点“进入系统”。\r\n"
        "进入主窗口后,先在“选号规则”菜单中选好号码位数、有无特别号、基本号和首位范围。\r\n"
        "历史号码可以在主窗口下方逐期输入,也可以在“历史管理”菜单中整体读取或追加读取历史号码文本。\r\n"
        "历史号码文本每行一期:先写7位期号,空一格,再连着写这一期的各位数字,例如三位数写成“2026001 358”。\r\n"
        "历史号码文本用UTF-8或GB18030编码保存均可;无法识别的行会被跳过,读完后会告诉您跳过了几行。\r\n"
        "有了历史号码,主窗口的选号面板会显示每位各个数字的出现比例,点数字即可选中或取消。\r\n"
        "“选号管理”菜单可以按高频、低频或遗漏自动选号,也可以保存本次选号下次再调用。\r\n"
        "每一位都选了号码后,点“超级排列”生成全部组合,最多一千万注。\r\n"
        "在过滤窗口中给参数填入范围或数值,按下条件名称即按“保留”或“排除”过滤;“过滤复位”撤销上一步过滤。\r\n"
        "过滤后可以用“打印预览”打印保留的组合。\r\n"
        "开奖后先把最新一期号码加入历史,再用“超级中奖查询”核对保留的组合;奖金可在“用户设置”的“中奖规则”中修改。\r\n"
        "每次兑奖都会留下记录,可以在“盈亏报告”中逐次查看。\r\n";
    writeTips(earlier);
    ASSERT_TRUE(Instructions::ensureFile());
    const QString now = QString::fromUtf8(TestEnv::readFile(Instructions::filePath()));
    EXPECT_TRUE(now.contains(QStringLiteral("主窗口左上方"))) << now.toStdString();
    EXPECT_TRUE(now.contains(QStringLiteral("保存过滤设置")));

    // One added line is enough to make the file the person's own. Since the old text is still its
    // complete beginning, this also shows that a match on the opening part does not trigger a
    // replacement.
    const QByteArray edited = earlier + "我的提示\r\n";
    writeTips(edited);
    ASSERT_TRUE(Instructions::ensureFile());
    EXPECT_EQ(TestEnv::readFile(Instructions::filePath()), edited);
}

TEST_F(AuxWindows, TheProgramsOwnInstructionsAreWrittenOnceAndExplainTheHistoryFormat)
{
    QFile::remove(Instructions::filePath());
    ASSERT_TRUE(Instructions::ensureFile());
    const QByteArray bytes = TestEnv::readFile(Instructions::filePath());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("7位期号")));
    // ensureFile also returns true when a file is already there, so success does not mean that
    // something was written; the unchanged bytes prove that it was not.
    writeTips("mine\r\n");
    ASSERT_TRUE(Instructions::ensureFile());
    EXPECT_EQ(TestEnv::readFile(Instructions::filePath()), QByteArray("mine\r\n"));
}

TEST_F(AuxWindows, LuckWindowDrawsTheStoredTypeAndSavesItsSettingsOnClose)
{
    // Stored before the window opens, because it takes its birth date and type from the settings
    // then. With a birth date on record the birth box starts disabled and a chart is drawn without
    // a click.
    SettingsStore::save(QStringLiteral("ZOVU"), QStringLiteral("date"), QStringLiteral("Birth"),
                        QStringLiteral("1970-01-01"));
    SettingsStore::save(QStringLiteral("ZOVU"), QStringLiteral("Select"), QStringLiteral("Option"), QStringLiteral("1"));
    frmYunshi* w = frmYunshi::showOne();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Skelmi彩票购买个人运势计算预测"));
    EXPECT_TRUE(child<QRadioButton>(w, QStringLiteral("Option1"))->isChecked());
    EXPECT_FALSE(child<QLineEdit>(w, QStringLiteral("Text1"))->isEnabled());
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("Text4"))->text(), LuckIndex::dateText(QDate::currentDate()));
    ASSERT_TRUE(w->chart());

    // The worked example, then another type.
    child<QLineEdit>(w, QStringLiteral("Text4"))->setText(QStringLiteral("2000-11-27"));
    click(w, "Command2");
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("Text2"))->text(), QStringLiteral("159674"));
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("Text3"))->text(), QStringLiteral("较低"));
    // Choosing a type recalculates at once, with no click on Command2. The last date label lies
    // 360 days after the chosen day: 2000-11-27 plus 360 days is 2001-11-22.
    child<QRadioButton>(w, QStringLiteral("Option3"))->click();
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("Text3"))->text(), QStringLiteral("较高"));
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("Label1(12)"))->text(), QStringLiteral("2001-11-22"));

    // Every box: 180 + 13 grid columns, its grid rows, then 360 segments of its curve.
    const LuckIndex::Chart& c = *w->chart();
    const LuckBox* fortune = w->box(3);
    // An ASSERT, because the next line takes back() and must not run on an empty list. The fortune
    // box has 101 grid rows, which gives 654 lines; the cycle boxes checked below have 26 rows,
    // which gives 579.
    ASSERT_EQ(fortune->lines().size(), size_t(180 + 101 + 13 + 360));
    const LuckBox::Line& last = fortune->lines().back();
    EXPECT_EQ(last.colour, QColor(0, 0, 255));
    EXPECT_EQ(last.line.p2(), QPointF(360, c.fortune[360]));
    EXPECT_EQ(w->box(0)->lines().size(), size_t(180 + 26 + 13 + 360));
    // The grid takes up the first 180 + 26 + 13 = 219 entries, so index 219 is the first curve
    // segment. It starts at x = 0 with the 28-day value of the chosen day.
    EXPECT_EQ(w->box(1)->lines()[180 + 26 + 13].line.p1(), QPointF(0, LuckIndex::cycleValue(c.phase28[0], 28)));

    closeNow(w);
    EXPECT_EQ(SettingsStore::get(QStringLiteral("ZOVU"), QStringLiteral("Select"), QStringLiteral("Option")),
              QStringLiteral("3"));
}

// The birth date and type are kept however the window goes: closed, by Esc, or
// by its dialog's reject.
TEST_F(AuxWindows, LuckWindowSavesItsSettingsHoweverItGoes)
{
    struct Case {
        const char* name;
        std::function<void(frmYunshi*)> leave;
    } cases[] = {
        {"close", [](frmYunshi* w) { closeNow(w); }},
        {"Esc", [](frmYunshi* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"reject", [](frmYunshi* w) { w->reject(); }},
    };
    // Rounds 1 to 3 use a different type and birth date each (1981-02-01, then -02, then -03), so
    // a value left over from the round before cannot pass for a fresh save.
    int type = 1;
    for (const Case& c : cases) {
        // Type 4 is not picked in any round. If a way of leaving did not save, this 4 would remain
        // and the check would fail.
        SettingsStore::save(QStringLiteral("ZOVU"), QStringLiteral("Select"), QStringLiteral("Option"),
                            QStringLiteral("4"));
        // A QPointer turns null when the window is deleted. Closing destroys the window while the
        // other ways out may leave it hidden, and the check after leave() has to work in both
        // cases.
        QPointer<frmYunshi> w = frmYunshi::showOne();
        child<QLineEdit>(w, QStringLiteral("Text1"))->setText(QStringLiteral("1981-02-0%1").arg(type));
        click(w, "Command2");
        child<QRadioButton>(w, QStringLiteral("Option%1").arg(type))->click();
        c.leave(w);
        EXPECT_TRUE(!w || !w->isVisible()) << c.name; // closing deletes it
        EXPECT_EQ(SettingsStore::get(QStringLiteral("ZOVU"), QStringLiteral("date"), QStringLiteral("Birth")),
                  QStringLiteral("1981-02-0%1").arg(type))
            << c.name;
        EXPECT_EQ(SettingsStore::get(QStringLiteral("ZOVU"), QStringLiteral("Select"), QStringLiteral("Option")),
                  QString::number(type))
            << c.name;
        ++type;
    }
}

TEST_F(AuxWindows, LuckWindowRefusesBadDatesAndKeepsALateBirthDate)
{
    // A stored type the window does not have gives the default type.
    SettingsStore::save(QStringLiteral("ZOVU"), QStringLiteral("Select"), QStringLiteral("Option"), QStringLiteral("9"));
    frmYunshi* w = frmYunshi::showOne();
    EXPECT_EQ(w->personalityType(), 4);
    EXPECT_TRUE(child<QRadioButton>(w, QStringLiteral("Option4"))->isChecked());
    EXPECT_TRUE(w->chart());
    auto* birth = child<QLineEdit>(w, QStringLiteral("Text1"));
    auto* chosen = child<QLineEdit>(w, QStringLiteral("Text4"));

    click(w, "Command7");
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("Label5"))->text(), QStringLiteral("输入当日日期(yy-mm-dd):"));
    EXPECT_TRUE(chosen->isEnabled());
    // Calculating without a usable date brings up the message and leaves the birth box empty and
    // enabled, ready for a new entry.
    click(w, "Command2");
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("输入时间错误,请重新输入")});
    EXPECT_EQ(prompter.calls().back().title, QStringLiteral("输入错误"));
    EXPECT_TRUE(birth->text().isEmpty());
    EXPECT_TRUE(birth->isEnabled());

    // messages() accumulates, so it is cleared to let the next comparison see just the second
    // message.
    prompter.clear();
    // Both dates are valid here, but the birth date is the later one. That gives a different
    // message and clears the chosen day alone; the birth date is kept and is still saved when the
    // window closes.
    birth->setText(QStringLiteral("2030-01-01"));
    chosen->setText(QStringLiteral("2026-12-17"));
    click(w, "Command2");
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("输入时间必须比您的生日大,请重新输入")});
    EXPECT_TRUE(chosen->text().isEmpty());
    EXPECT_EQ(w->birthDate(), QDate(2030, 1, 1));
    // 180 + 101 + 13 = 294 lines: the grid is drawn without the 360 curve segments, since there is
    // no result to plot.
    EXPECT_EQ(w->box(3)->lines().size(), size_t(180 + 101 + 13)); // the grid only

    // The default type rates the day; no weightless type gives the best rating.
    chosen->setText(QStringLiteral("2031-01-01"));
    click(w, "Command2");
    const QString index = child<QLineEdit>(w, QStringLiteral("Text2"))->text();
    EXPECT_NE(index, QStringLiteral("400000"));
    EXPECT_NE(child<QLineEdit>(w, QStringLiteral("Text3"))->text(), QStringLiteral("千载难逢"));
    child<QRadioButton>(w, QStringLiteral("Option4"))->click();
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("Text2"))->text(), index);

    closeNow(w);
    EXPECT_EQ(SettingsStore::get(QStringLiteral("ZOVU"), QStringLiteral("date"), QStringLiteral("Birth")),
              QStringLiteral("2030-01-01"));
}

TEST_F(AuxWindows, LuckInstructionsCloseOnAKeyOrAClickOnTheirTexts)
{
    frmYunshi* luck = frmYunshi::showOne();
    click(luck, "Command6");
    frmSplash1* s = frmSplash1::current();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(child<QLabel>(s, QStringLiteral("lblVersion"))->text().startsWith(QStringLiteral("版本 ")));
    EXPECT_EQ(child<QLabel>(s, QStringLiteral("lblProductName"))->text(), QStringLiteral("Skelmi.运势分析"));

    // Closing the luck window leaves its instructions open.
    closeNow(luck);
    ASSERT_NE(frmSplash1::current(), nullptr);
    // The logo does not react to a click, unlike the text labels, so the window has to survive
    // this one.
    QTest::mouseClick(s->findChild<QWidget*>(QStringLiteral("imgLogo")), Qt::LeftButton);
    ASSERT_NE(frmSplash1::current(), nullptr);
    QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblWarning")), Qt::LeftButton);
    // The click only schedules the deletion; current() turns null once that event has been
    // delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmSplash1::current(), nullptr);

    s = frmSplash1::showOne();
    QTest::keyClick(s, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmSplash1::current(), nullptr);
    s = frmSplash1::showOne();
    // An ordinary letter closes the window as well, so Escape is no special case.
    QTest::keyClick(s, Qt::Key_A);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmSplash1::current(), nullptr);
}

} // namespace

// A file far larger than instructions are, or one with a line longer than any
// instruction, reads as unreadable at once instead of being laid out.
TEST_F(AuxWindows, AnOversizedInstructionsFileOrLineReadsAsUnreadable)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool readable;
    };
    const Case cases[] = {
        {"one line of nearly the whole cap", QByteArray(Instructions::kMaxFileBytes / 100, 'x').repeated(100), false},
        {"one long line", QByteArray(20 * 1024, 'x') + "\r\n", false},
        {"a long line among short ones", "one\r\n" + QByteArray(Instructions::kMaxLineChars + 1, 'y') + "\r\ntwo\r\n", false},
        {"a file larger than the cap", QByteArray("short\r\n").repeated(int(Instructions::kMaxFileBytes / 7) + 1), false},
        {"a line at the cap", QByteArray(Instructions::kMaxLineChars, 'z') + "\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTips(c.bytes);
        QStringList tips;
        EXPECT_EQ(Instructions::readFile(Instructions::filePath(), &tips), c.readable);
        // The reading outlives its window, so without this each later case would show the tips of
        // the first one.
        frmTips::forgetReading();
        frmTips* w = frmTips::showOne(nullptr);
        // Compares two truth values: the missing-file text must appear exactly when the file was
        // refused.
        EXPECT_EQ(w->tipText() == Instructions::missingText(), !c.readable);
        closeNow(w);
    }
}
