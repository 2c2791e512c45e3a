#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "../filter/FilterFixture.h"
#include "TestEnv.h"
#include "charts/FrmJcsarr.h"
#include "filter/FilterSession.h"
#include "filter/export/CandidateExport.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/Workbook.h"
#include "prize/PrizeRecord.h"

namespace {

// The two workbook exports: the candidate export of a filter window and the
// parameter list's "打印预览(&P)".
class ExportFilesTest : public FilterFixture {
protected:
    struct Export {
        const char* name;
        std::function<void()> run;
        QString path;
        QString title; // of the notice when nothing opened the written file
    };
    std::vector<Export> exports()
    {
        return {
            {"candidate export",
             [this] {
                 FilterSession session(CandidateTableName::Zuhe, env);
                 CandidateExport::tell(CandidateExport::exportKept(session, Paths::dataRoot()));
             },
             Paths::dataRoot() + QStringLiteral("/Zuhe.xlsx"), QStringLiteral("组号导出")},
            {"parameter list",
             [this] {
                 FrmJcsarr list(Database::get(QStringLiteral("fw-hist")), 3);
                 list.exportToWorkbook();
             },
             FrmJcsarr::workbookPath(), QStringLiteral("参数列表导出")},
        };
    }
    void keepSomething()
    {
        auto t = std::make_shared<CandidateTable>(7);
        for (int i = 0; i < 3; ++i) {
            RowDigits r;
            r.d[0] = uint8_t(i);
            r.d[1] = 1;
            r.d[2] = 2;
            t->appendRow(r);
        }
        ASSERT_TRUE(hub.replace(CandidateTableName::Zuhe, t));
    }
};

} // namespace

// Whichever export runs first clears what interrupted exports left in the data
// folder and in every user folder; finished workbooks and other files stay, also
// the person's own named like unfinished workbooks.
TEST_F(ExportFilesTest, EachExportClearsTheLeftoversOfInterruptedExportsEverywhere)
{
    keepSomething();
    const QString root = Paths::dataRoot();
    const QString otherUser = root + QStringLiteral("/乙");
    const QString id = QStringLiteral(".part-0123456789abcdef0123456789abcdef");
    for (const Export& e : exports()) {
        SCOPED_TRACE(e.name);
        const QStringList leftovers = {root + QStringLiteral("/.Print.xlsx") + id, root + QStringLiteral("/.Zuhe.xlsx") + id,
                                       userDir + QStringLiteral("/.Zuhe.xlsx") + id,
                                       otherUser + QStringLiteral("/.zuheRead.xlsx") + id};
        const QStringList kept = {root + QStringLiteral("/old.xlsx"), userDir + QStringLiteral("/notes.part"),
                                  otherUser + QStringLiteral("/list.xlsx"), root + QStringLiteral("/x.xlsx.part"),
                                  userDir + QStringLiteral("/Zuhe.xlsx.part")};
        for (const QString& f : leftovers + kept)
            TestEnv::writeFile(f, "x");
        prompter.clear();
        e.run();
        for (const QString& f : leftovers)
            EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
        for (const QString& f : kept)
            EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    }
}

// A workbook written that no program opened is no error: the notice says where
// it lies, under a title that names the export.
TEST_F(ExportFilesTest, AWrittenWorkbookThatNothingOpenedIsToldUnderTheExportsTitle)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    keepSomething();
    for (const Export& e : exports()) {
        SCOPED_TRACE(e.name);
        prompter.clear();
        prompter.setLaunchResult(false);
        e.run();
        ASSERT_EQ(prompter.callsOf(QStringLiteral("url")).size(), 1u);
        const auto told = prompter.callsOf(QStringLiteral("message"));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].title, e.title);
        EXPECT_TRUE(told[0].text.contains(QDir::toNativeSeparators(e.path))) << told[0].text.toStdString();
        EXPECT_TRUE(told[0].text.contains(QStringLiteral("已导出"))) << told[0].text.toStdString();
        EXPECT_TRUE(QFile::exists(e.path));
    }
}

// The start-up clean-up removes what writes cut off by a kill left wherever the
// program makes its new files: a workbook's in the data folder, a prize record's
// in a user's record folder. The person's own files stay, also those named like
// the unfinished workbooks of old, and so do the older files the writes meant
// to replace.
TEST_F(ExportFilesTest, TheStartUpCleanUpRemovesOnlyUnfinishedFilesWhereverTheyAreWritten)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    const QString root = Paths::dataRoot();
    const QString records = PrizeRecord::recordFolder(QStringLiteral("甲"));
    const QString workbook = root + QStringLiteral("/Zuhe.xlsx");
    const QString record = records + QLatin1Char('/') + PrizeRecord::fileName(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    TestEnv::writeFile(workbook, "older workbook");
    TestEnv::writeFile(record, "older record");
    // Killed with the new file written and not yet renamed.
    const auto killedWhile = [](const std::function<void()>& write) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            write();
            raise(SIGKILL);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    };
    killedWhile([&] {
        Workbook::writeXlsx(workbook, QStringLiteral("Sheet1"), [](Workbook::SheetStream& s) {
            s.text(1, 1, "1234567");
            raise(SIGKILL);
            return true;
        });
    });
    killedWhile([&] {
        QString why;
        const auto staged = Database::StagedFile::write(record, "newer record", &why);
        raise(SIGKILL);
    });
    const QStringList own = {root + QStringLiteral("/x.xlsx.part"), root + QStringLiteral("/Zuhe.xlsx.part"),
                             userDir + QStringLiteral("/Zuhe.xlsx.part"), records + QStringLiteral("/x.xlsx.part"),
                             records + QStringLiteral("/.notes.txt.part-1")};
    for (const QString& f : own)
        TestEnv::writeFile(f, "mine");
    const auto unfinished = [&] {
        QStringList found;
        for (const QString& folder : {root, userDir, records})
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (name.startsWith(QLatin1Char('.')) && !own.contains(folder + QLatin1Char('/') + name))
                    found << folder + QLatin1Char('/') + name;
        return found;
    };
    ASSERT_EQ(unfinished().size(), 2) << unfinished().join(QLatin1Char(' ')).toStdString();

    Database::removeUnfinishedWrites(root);
    EXPECT_EQ(unfinished(), QStringList());
    for (const QString& f : own)
        EXPECT_EQ(TestEnv::readFile(f), QByteArray("mine")) << f.toStdString();
    EXPECT_EQ(TestEnv::readFile(workbook), QByteArray("older workbook"));
    EXPECT_EQ(TestEnv::readFile(record), QByteArray("older record"));
}
