// Every writing command on a full disk, a read-only folder and a locked
// database: it completes, or it leaves the person's files as they were and says
// why in Chinese; and it works once the cause is gone. One table a module.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "WriteFailureTable.h"
#include "../prize/PrizeTestData.h"
#include "charts/FrmJcsarr.h"
#include "dialogs/frmYunshi.h"
#include "filter/export/CandidateExport.h"
#include "filter/frmFind.h"
#include "filter/templates/CanshuTable.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/NamedSettings.h"
#include "filter/templates/TemplateRecording.h"
#include "platform/SettingsStore.h"
#include "prize/GAganDj.h"
#include "prize/PrizeRecord.h"

using namespace WriteTable;

namespace {

const QString kSetting = QStringLiteral("过滤设置一");

void buildTable(Bench& b)
{
    FilterSession s(CandidateTableName::Zuhe, b.env);
    ASSERT_TRUE(s.build(b.env.picks(), 3));
}

int storedSteps(Bench& b)
{
    const auto steps = MobanTable::readSteps(b.storedCandidates());
    return steps ? int(steps->size()) : -1;
}

// The filter window's commands that write the candidate database.
std::vector<Command> filterCommands()
{
    auto steps = std::make_shared<int>(0);
    return {
        {"recording a template step",
         [steps](Bench& b) {
             buildTable(b);
             QSqlDatabase db = b.candidates();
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
             EXPECT_EQ(now, *steps + (completed ? 1 : 0));
             *steps = now;
         }},
        {"saving a named setting",
         [](Bench& b) {
             buildTable(b);
             QSqlDatabase db = b.candidates();
             ASSERT_TRUE(CanshuTable::save(db, QStringLiteral("过滤设置二"), {}));
         },
         {},
         [](Bench& b) {
             b.prompter.queueInput(kSetting);
             b.prompter.queueAnswer(Prompter::Answer::Yes); // overwrite, on the second run
             return NamedSettings::save(b.candidates(), FilterParameters::Record{}, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))
                 == NamedSettings::SaveResult::Saved;
         },
         [](Bench& b, bool completed) {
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
             EXPECT_EQ(CanshuTable::contains(b.storedCandidates(), kSetting), std::optional<bool>(!completed));
         }},
    };
}

// The two workbook exports, into the data folder.
std::vector<Command> exportCommands()
{
    return {
        {"exporting the kept candidates",
         [](Bench& b) { buildTable(b); },
         [](Bench&) { return Paths::dataRoot(); },
         [](Bench& b) {
             FilterSession s(CandidateTableName::Zuhe, b.env);
             const CandidateExport::Outcome out = CandidateExport::exportKept(s, Paths::dataRoot());
             CandidateExport::tell(out);
             return out.written;
         },
         [](Bench&, bool completed) {
             EXPECT_EQ(QFile::exists(Paths::dataRoot() + QStringLiteral("/Zuhe.xlsx")), completed);
         },
         false},
        {"exporting the parameter list",
         {},
         [](Bench&) { return Paths::dataRoot(); },
         [](Bench&) {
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
             CandidateRows rows;
             rows.add(QStringLiteral("123"));
             rows.add(QStringLiteral("456"));
             GAganDj w(QStringLiteral("甲"), game(3, false), rows, drawOf(QStringLiteral("123")));
             w.writeRecordAndClose();
             EXPECT_EQ(w.result(), QDialog::Accepted);
             if (qEnvironmentVariableIsSet("WRITES_DEBUG"))
                 std::cout << "record: " << w.recordPath().toStdString() << " " << QFileInfo(w.recordPath()).size() << " free " << QStorageInfo(w.recordPath()).bytesAvailable() << "\n";
             return !w.recordPath().isEmpty();
         },
         [](Bench&, bool completed) {
             EXPECT_EQ(PrizeRecord::list(PrizeRecord::recordFolder(QStringLiteral("甲"))).size(), completed ? 1u : 0u);
         },
         false,
         {Condition::FewKB}},
        {"keeping the luck index's birth date",
         [](Bench&) {
             ASSERT_TRUE(SettingsStore::save(QStringLiteral("ZOVU"), QStringLiteral("date"), QStringLiteral("Birth"),
                                             QStringLiteral("1970-01-01")));
         },
         [](Bench&) { return Paths::configRoot(); },
         [](Bench&) {
             frmYunshi* w = frmYunshi::showOne();
             w->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("1981-02-03"));
             w->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
             w->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

} // namespace

TEST(WriteFailures, FilterTemplatesAndNamedSettings)
{
    runTable(filterCommands());
}

TEST(WriteFailures, WorkbookExports)
{
    SKIP_UNLESS_WORKBOOKS_CAN_BE_WRITTEN();
    runTable(exportCommands());
}

TEST(WriteFailures, PrizeRecordAndLuckIndex)
{
    runTable(otherCommands());
}
