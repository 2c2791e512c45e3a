#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>

#include "../filter/FilterFixture.h"
#include "TestEnv.h"
#include "charts/FrmJcsarr.h"
#include "filter/FilterSession.h"
#include "filter/export/CandidateExport.h"
#include "platform/Paths.h"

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
// folder and in every user folder; finished workbooks and other files stay.
TEST_F(ExportFilesTest, EachExportClearsTheLeftoversOfInterruptedExportsEverywhere)
{
    keepSomething();
    const QString root = Paths::dataRoot();
    const QString otherUser = root + QStringLiteral("/乙");
    for (const Export& e : exports()) {
        SCOPED_TRACE(e.name);
        const QStringList leftovers = {root + QStringLiteral("/Print.xlsx.part"), root + QStringLiteral("/Zuhe.xlsx.part"),
                                       userDir + QStringLiteral("/Zuhe.xlsx.part"),
                                       otherUser + QStringLiteral("/zuheRead.xlsx.part")};
        const QStringList kept = {root + QStringLiteral("/old.xlsx"), userDir + QStringLiteral("/notes.part"),
                                  otherUser + QStringLiteral("/list.xlsx")};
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
