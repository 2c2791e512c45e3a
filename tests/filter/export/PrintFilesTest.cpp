#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "CancelProgress.h"
#include "TestEnv.h"
#include "filter/PrintOutput.h"
#include "filter/frmPrint.h"
#include "platform/Prompter.h"

namespace {

// `count` candidates of three digits.
std::vector<std::array<signed char, 7>> candidates(int count)
{
    std::vector<std::array<signed char, 7>> out(size_t(count), {0, 0, 0, -1, -1, -1, -1});
    for (int i = 0; i < count; ++i)
        for (int p = 0; p < 3; ++p)
            out[size_t(i)][size_t(p)] = static_cast<signed char>((i >> (2 * p)) % 10);
    return out;
}

// Files of the folder, hidden ones (a staged copy) included.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class PrintFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::useFreshFolders();
        folder = TestEnv::dataDir() + QStringLiteral("/甲");
        QDir().mkpath(folder);
        TestEnv::writeFile(folder + QStringLiteral("/Print.txt"), olderText);
        TestEnv::writeFile(folder + QStringLiteral("/Print.odt"), olderDocument);
    }
    void expectOlderFilesKept()
    {
        EXPECT_EQ(TestEnv::readFile(folder + QStringLiteral("/Print.txt")), olderText);
        EXPECT_EQ(TestEnv::readFile(folder + QStringLiteral("/Print.odt")), olderDocument);
        EXPECT_EQ(filesIn(folder), QStringList({QStringLiteral("Print.odt"), QStringLiteral("Print.txt")}));
    }

    ScriptedPrompter prompter;
    QString folder;
    const QByteArray olderText = QByteArray("购买期数:2026001\r\n<1>1 2 3   \r\n打印时间:2026/1/1 08:00:00\r\n");
    const QByteArray olderDocument = QByteArray("an older document");
};

} // namespace

// A print of more than 100,000 candidates says how many candidates and lines it
// prints and goes on only when the person says so; up to 100,000 it asks nothing.
TEST_F(PrintFilesTest, APrintOfMoreThanAHundredThousandAsksFirst)
{
    struct Case {
        int count;
        bool asked;
        Prompter::Answer answer;
        const char* told; // the counts of candidates and lines named
    } const cases[] = {
        {100000, false, Prompter::Answer::Yes, ""},
        {100001, true, Prompter::Answer::No, "100001注号码，共16669行"},
        {100001, true, Prompter::Answer::Yes, "100001注号码，共16669行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        prompter.clear();
        if (c.asked)
            prompter.queueAnswer(c.answer);
        const bool printed = printCandidateList(candidates(c.count), 3, 6, 2026001, folder, nullptr);
        const QStringList told = prompter.messages();
        ASSERT_EQ(told.size(), c.asked ? 1 : 0) << told.join('|').toStdString();
        if (c.asked) {
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.told))) << told[0].toStdString();
        }
        if (c.answer == Prompter::Answer::No) {
            EXPECT_FALSE(printed);
            expectOlderFilesKept();
            EXPECT_TRUE(prompter.callsOf(QStringLiteral("url")).empty());
            continue;
        }
        EXPECT_TRUE(printed);
        const QByteArray text = TestEnv::readFile(folder + QStringLiteral("/Print.txt"));
        EXPECT_EQ(text.count("\r\n"), (c.count + 5) / 6 + 2);
        EXPECT_TRUE(text.contains(QStringLiteral("<%1>").arg(c.count).toUtf8()));
        EXPECT_TRUE(TestEnv::readFile(folder + QStringLiteral("/Print.odt")).startsWith("PK"));
        ASSERT_EQ(prompter.callsOf(QStringLiteral("url")).size(), 1u);
    }
}

// 取消 in the progress window, while the text file is written or while the
// document is: the earlier print files stay byte for byte, no copy is left
// beside them, nothing opens and nothing is told. The busy pointer shows
// meanwhile.
TEST_F(PrintFilesTest, ACancelledPrintLeavesTheEarlierFilesAsTheyWere)
{
    const std::vector<std::array<signed char, 7>> rows = candidates(1000000);
    for (const int cancelAt : {0, 400}) { // of 1000: the text file is a third of the work
        SCOPED_TRACE(cancelAt);
        SetUp();
        prompter.clear();
        int seenAt = -1;
        bool busy = false;
        bool printed = true;
        {
            CancelProgress press(
                QStringLiteral("printProgress"), [&](QProgressDialog& progress) { return progress.value() >= cancelAt; },
                [&](QProgressDialog& progress) {
                    seenAt = progress.value();
                    busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                });
            printed = printCandidateList(rows, 3, 6, 2026001, folder, nullptr);
        }
        ASSERT_GE(seenAt, cancelAt) << "the progress window showed";
        EXPECT_TRUE(busy) << "the busy pointer shows while the files are written";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and goes when the print ends";
        EXPECT_LT(seenAt, 1000);
        EXPECT_FALSE(printed);
        expectOlderFilesKept();
        EXPECT_EQ(prompter.messages().size(), 1) << "only the question before the print";
        EXPECT_TRUE(prompter.callsOf(QStringLiteral("url")).empty());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<frmPrint*>(w) && w->isVisible());
    }
}

// The preview's print dialog proposes a file in the user's folder, not the home folder.
TEST_F(PrintFilesTest, ThePreviewsPrintDialogProposesAFileInTheUsersFolder)
{
    prompter.setLaunchResult(false); // neither the word processor nor the editor: the preview shows
    printCandidateList(candidates(12), 3, 6, 2026001, folder, nullptr);
    frmPrint* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmPrint*>(w); p && p->isVisible())
            preview = p;
    ASSERT_NE(preview, nullptr);
    QString proposed;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            proposed = file->text();
        dialog->close();
    });
    preview->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(proposed, QDir(folder).filePath(QStringLiteral("print.pdf")));
    delete preview;
}
