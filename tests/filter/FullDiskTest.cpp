// A candidate database on a disk that fills up: a step that cannot be stored is
// taken back in memory and told as a full disk, a template replay is taken back whole,
// and a database that cannot even be opened is not told as damaged.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include "FilterFixture.h"
#include "SmallDisk.h"
#include "filter/FilterWindow.h"
#include "filter/PrintOutput.h"
#include "filter/frmPrint.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/TemplateRecording.h"
#include "filter/templates/TemplateReplay.h"
#include "platform/QtPrompter.h"

namespace {

const QString kDiskFull = QStringLiteral("磁盘已满，此步没有执行。组号表仍是上一步的结果；请腾出磁盘空间后再做此步。");
const QString kReplayDiskFull =
    QStringLiteral("磁盘已满，过滤模板调用没有执行。组号表仍是调用前的结果；请腾出磁盘空间后再调用。");

// A person at the screen, working in the window `home`, who answers any other
// window in front only after `paceMs`, by clicking it through the window system:
// a click on a window that another modal window blocks does nothing. Message
// boxes get 确定; a progress window still up beside one is noted. A progress
// window in front after that long stands in the way: it is noted and cancelled,
// and a window that stays in front whatever is clicked is noted and closed, so
// the test goes on.
class ClickingPerson : public QObject {
public:
    ClickingPerson(QWidget* home, int paceMs) : m_home(home), m_paceMs(paceMs)
    {
        connect(&m_tick, &QTimer::timeout, this, [this] { look(); });
        m_tick.start(20);
        m_since.start();
        m_stuck.start();
    }

    QStringList told;     // texts of the message boxes answered, in order
    QStringList problems; // what kept the person from going on

private:
    static void click(QWidget* target)
    {
        QWidget* top = target->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, target->rect().center()));
    }

    void look()
    {
        QWidget* front = QApplication::activeModalWidget();
        if (front != m_facing) {
            m_facing = front;
            m_since.restart();
            m_stuck.restart();
        }
        if (!front || front == m_home || m_since.elapsed() < m_paceMs)
            return;
        m_since.restart();
        if (auto* progress = qobject_cast<QProgressDialog*>(front)) {
            problems << QStringLiteral("a progress window stood in front: ") + progress->labelText();
            if (auto* cancel = progress->findChild<QPushButton*>())
                click(cancel);
        } else if (auto* box = qobject_cast<QMessageBox*>(front)) {
            if (m_answered != box) {
                m_answered = box;
                told << box->text();
                // A progress window still up stands over the message or blocks it.
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && progress->isVisible())
                        problems << QStringLiteral("a progress window stayed up with the message: ")
                                        + progress->labelText();
            }
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            click(ok ? ok : box->buttons().value(0));
        }
        if (m_stuck.elapsed() > 3 * m_paceMs && QApplication::activeModalWidget() == front) {
            problems << QStringLiteral("could not answer ") + QString::fromLatin1(front->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(front))
                dialog->reject();
        }
    }

    QWidget* m_home;
    int m_paceMs;
    QTimer m_tick;
    QElapsedTimer m_since;
    QElapsedTimer m_stuck;
    QPointer<QWidget> m_facing;
    QPointer<QWidget> m_answered;
};

class FullDiskTest : public FilterFixture {
protected:
    void SetUp() override
    {
        FilterFixture::SetUp();
        if (HasFatalFailure())
            return;
        disk = std::make_unique<SmallDisk>(TestEnv::dataDir() + QStringLiteral("/small"), 8 << 20);
        hub.store().close();
        const QString path = disk->path() + QStringLiteral("/filnum.mdb");
        ASSERT_TRUE(QFile::copy(Templates::path(Templates::kCandidates), path));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        ASSERT_TRUE(hub.open(path));
    }
    void TearDown() override
    {
        CandidateStore::setWriteFailureHook({});
        FilterFixture::TearDown();
        disk.reset();
    }

    QSqlDatabase candidates() { return Database::get(hub.store().connectionName()); }
    // Leaves about `free` bytes for the database to grow by; without a disk of
    // its own, the writes fail once the pages they take (a part takes at least
    // one 64 KiB page) add up to that many bytes.
    void fillDisk(qint64 free)
    {
        if (disk->mounted()) {
            disk->fillLeaving(free);
            return;
        }
        auto written = std::make_shared<qint64>(0);
        CandidateStore::setWriteFailureHook([written, free](const QString&, qsizetype bytes) {
            constexpr qint64 kPage = 64 * 1024;
            *written += (qint64(bytes) / kPage + 1) * kPage;
            return *written > free;
        });
    }
    void freeDisk()
    {
        disk->empty();
        CandidateStore::setWriteFailureHook({});
    }
    std::shared_ptr<CandidateTable> stored(CandidateTableName name) { return hub.store().load(name); }

    std::unique_ptr<SmallDisk> disk;
};

} // namespace

// Steps in a filter window until the disk is full: after each, the table the
// window holds and lists is the stored one; a step that could not be stored is
// taken back and told once as a full disk, in Chinese.
TEST_F(FullDiskTest, AStepThatCannotBeStoredIsTakenBackAndToldAsAFullDisk)
{
    rules.positionCount = 4;
    for (int p = 0; p < 4; ++p)
        picks[size_t(p)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    FilterWindow w(FilterWindowConfig::forInstance(QStringLiteral("GAgan")), env);
    w.load();
    ASSERT_EQ(w.table()->rowCount(), 10000u);
    ASSERT_TRUE(prompter.messages().isEmpty());
    fillDisk(2 << 20);

    QLineEdit* low = w.findChild<QLineEdit*>(QStringLiteral("txtSh(0)"));
    QLineEdit* high = w.findChild<QLineEdit*>(QStringLiteral("txtSh(1)"));
    ASSERT_TRUE(low && high);
    int failures = 0, stepsDone = 0;
    for (int i = 0; i < 200 && failures < 3; ++i) {
        SCOPED_TRACE(i);
        const CandidateTable before = *w.table();
        prompter.clear();
        switch (i % 4) {
        case 0:
            w.invertAll();
            break;
        case 1:
            low->setText(QString::number(i % 7));
            high->setText(QString::number(30 - i % 5));
            w.runCondition(ConditionId::DigitSum);
            break;
        case 2:
            w.toggleListedRow(i % std::max(1, w.listing()->rowCount()));
            break;
        default:
            w.invertLast();
            break;
        }
        const std::shared_ptr<CandidateTable> now = stored(CandidateTableName::Zuhe);
        ASSERT_TRUE(now);
        ASSERT_TRUE(now->sameContent(*w.table())) << "the window holds a step that is not stored";
        if (i % 4 != 2) { // a click leaves the listing as it is and repaints the row
            ASSERT_EQ(size_t(w.listing()->rowCount()), now->keptCount());
        }
        if (prompter.messages().isEmpty()) {
            ++stepsDone;
            continue;
        }
        ++failures;
        ASSERT_EQ(prompter.messages(), QStringList{kDiskFull});
        EXPECT_EQ(prompter.calls()[0].title, QStringLiteral("数据库错误"));
        EXPECT_TRUE(w.table()->sameContent(before));
    }
    ASSERT_GE(failures, 1) << "the disk never filled";
    EXPECT_GE(stepsDone, 1);

    // With room again, the next step is stored.
    freeDisk();
    prompter.clear();
    w.invertAll();
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_TRUE(stored(CandidateTableName::Zuhe)->sameContent(*w.table()));
}

// A replayed template whose one store fails leaves the table as it was before
// the replay, in memory and stored, and tells it once at its end.
TEST_F(FullDiskTest, AReplayThatCannotBeStoredLeavesTheTableAsBeforeItAndSaysSo)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    rules.positionCount = 4;
    const std::vector<int> digits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto t = s.build({digits, digits, digits, digits}, 4);
    s.toggleRow(5);
    const CandidateTable before = *t;
    constexpr int kSteps = 61;
    QSqlDatabase db = candidates();
    for (int i = 0; i < kSteps; ++i)
        ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kInvertAllStep, {}));
    ASSERT_TRUE(prompter.messages().isEmpty());
    fillDisk(16 << 10); // less than the replay's one store takes
    int listedKept = -1;
    QObject::connect(&s, &FilterSession::relistRequested, [&] { listedKept = int(s.table()->keptCount()); });

    const TemplateReplay::Outcome out = TemplateReplay::replay(s, {});
    EXPECT_TRUE(out.storeFailed);
    EXPECT_EQ(out.replayed, kSteps);
    // One message at the end, for the replay as a whole.
    EXPECT_EQ(prompter.messages(), QStringList{kReplayDiskFull});
    EXPECT_EQ(prompter.calls()[0].title, QStringLiteral("数据库错误"));
    // The table as before the replay, in memory, listed and stored.
    EXPECT_TRUE(t->sameContent(before));
    EXPECT_EQ(listedKept, 9999);
    EXPECT_TRUE(stored(CandidateTableName::Zuhe)->sameContent(before));

    // With room again the same replay is stored: an odd number of inversions
    // keeps the one row removed by hand.
    freeDisk();
    prompter.clear();
    const TemplateReplay::Outcome again = TemplateReplay::replay(s, {});
    EXPECT_FALSE(again.storeFailed);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(t->keptCount(), 1u);
    EXPECT_TRUE(stored(CandidateTableName::Zuhe)->sameContent(*t));
}

// In the window, a replay long enough to show its progress window, stopped by a
// full disk: its message comes in front and is answered by a click through the
// window system, as a person answers it; no progress window stays over it.
TEST_F(FullDiskTest, AReplayStoppedByAFullDiskEndsWithAMessageThePersonCanClick)
{
    rules.positionCount = 4;
    for (int p = 0; p < 4; ++p)
        picks[size_t(p)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    FilterWindow w(FilterWindowConfig::forInstance(QStringLiteral("GAgan")), env);
    w.load();
    w.show();
    w.activateWindow();
    QCoreApplication::processEvents();
    const CandidateTable before = *w.table();
    constexpr int kSteps = 81; // an odd number: the replay removes every candidate
    QSqlDatabase db = candidates();
    for (int i = 0; i < kSteps; ++i)
        ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kInvertAllStep, {}));
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); // room for the replay's own writes
    const auto progressShown = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [](QWidget* window) { return qobject_cast<QProgressDialog*>(window) && window->isVisible(); });
    };
    // Each step takes a while, so that the progress window shows itself; the
    // replay's one store, at its end, finds the disk full.
    bool shown = false;
    QObject::connect(w.session(), &FilterSession::relistRequested, &w, [&] {
        shown = shown || progressShown();
        if (!shown)
            QThread::msleep(20);
    });
    bool filled = false;
    CandidateStore::setWriteFailureHook([&](const QString&, qsizetype) {
        filled = filled || shown;
        return filled;
    });
    auto* replay = w.findChild<QPushButton*>(QStringLiteral("Command9"));
    ASSERT_NE(replay, nullptr);

    QtPrompter screen;
    Prompter::install(&screen);
    // The replay runs every step before its one store finds the disk full, and
    // under the sanitizers on a busy machine the steps after the progress window
    // showed can take over a second: the person waits for them as one would.
    ClickingPerson person(&w, 5000);
    replay->click();
    Prompter::install(&prompter);
    CandidateStore::setWriteFailureHook({});

    EXPECT_TRUE(person.problems.isEmpty()) << person.problems.join(QStringLiteral("; ")).toStdString();
    ASSERT_EQ(person.told.size(), 1) << person.told.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(filled) << "the replay never showed its progress window";
    EXPECT_TRUE(person.told[0].contains(kReplayDiskFull)) << person.told[0].toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), &w);
    for (QProgressDialog* progress : w.findChildren<QProgressDialog*>())
        EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(stored(CandidateTableName::Zuhe)->sameContent(*w.table()));
    EXPECT_TRUE(w.table()->sameContent(before)); // the replay taken back whole
}

// Printing to a PDF on a full disk, or where no file can be made: told once with
// its cause, no file left, an older print at that path unchanged; with room
// again the same print is written.
TEST_F(FullDiskTest, APrintToAFileThatCannotBeWrittenIsToldAndLeavesNoFile)
{
    frmPrint preview(QStringLiteral("<01>1 2 3   <02>4 5 6\n<03>7 8 9"));
    const QString folder = disk->path();
    const QString older = folder + QStringLiteral("/older.pdf");
    const QByteArray olderContent("an older print");
    TestEnv::writeFile(older, olderContent);
    const QString notAFolder = folder + QStringLiteral("/not-a-folder");
    TestEnv::writeFile(notAFolder, "x");
    struct Case {
        const char* name;
        QString path;
        bool fullDisk; // needs a disk of its own, filled
        QString cause;
    };
    const Case cases[] = {
        {"a new file on a full disk", folder + QStringLiteral("/new.pdf"), true, QStringLiteral("磁盘已满")},
        {"an older file on a full disk", older, true, QStringLiteral("磁盘已满")},
        {"a folder that is a file", notAFolder + QStringLiteral("/p.pdf"), false, QStringLiteral("读写出错")},
    };
    const auto print = [&](const QString& path) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        preview.printTo(&printer);
    };
    if (disk->mounted())
        disk->fillLeaving(4096);
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const Case& c : cases) {
        if (c.fullDisk && !disk->mounted())
            continue; // no disk of its own to fill: the case without one still runs
        SCOPED_TRACE(c.name);
        prompter.clear();
        print(c.path);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages()[0].contains(c.cause)) << prompter.messages()[0].toStdString();
        EXPECT_TRUE(prompter.messages()[0].contains(QFileInfo(c.path).fileName()));
        if (c.path == older) {
            EXPECT_EQ(TestEnv::readFile(older), olderContent);
        } else {
            EXPECT_FALSE(QFileInfo::exists(c.path));
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }
    if (!disk->mounted())
        return;
    disk->empty();
    for (const Case& c : cases) {
        if (!c.fullDisk)
            continue;
        SCOPED_TRACE(c.name);
        prompter.clear();
        print(c.path);
        EXPECT_TRUE(prompter.messages().isEmpty());
        EXPECT_TRUE(TestEnv::readFile(c.path).startsWith("%PDF"));
        EXPECT_GT(QFileInfo(c.path).size(), 1000);
    }
}

// The filter window's "打印预览" on a full disk: the older print files stay as
// they were and no empty one is left, the person is told why, and the list shows
// in the program's own preview; with room again both files are written.
TEST_F(FullDiskTest, PrintingTheListOnAFullDiskKeepsTheOlderFilesAndSaysWhy)
{
    // Without a disk of its own, a file in place of the user's folder stops the writes.
    const QString folder = disk->mounted() ? disk->path() + QStringLiteral("/user")
                                           : disk->path() + QStringLiteral("/not-a-folder/user");
    if (disk->mounted()) {
        QDir().mkpath(folder);
        TestEnv::writeFile(folder + QStringLiteral("/Print.txt"), "an older print");
        disk->fillLeaving(0);
    } else {
        TestEnv::writeFile(disk->path() + QStringLiteral("/not-a-folder"), "x");
    }
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const std::vector<std::array<signed char, 7>> rows{{1, 2, 3, -1, -1, -1, -1}, {4, 5, 6, -1, -1, -1, -1}};
    printCandidateList(rows, 3, 6, 2026001, folder, nullptr);

    ASSERT_EQ(prompter.messages().size(), 1);
    const QString told = prompter.messages()[0];
    const QString cause = disk->mounted() ? QStringLiteral("磁盘已满") : QStringLiteral("读写出错");
    EXPECT_TRUE(told.contains(QStringLiteral("Print.txt（") + cause)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Print.odt（") + cause)) << told.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
    if (disk->mounted()) {
        EXPECT_EQ(TestEnv::readFile(folder + QStringLiteral("/Print.txt")), QByteArray("an older print"));
    }
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("url")).empty()) << "an older file was opened as the new print";
    frmPrint* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<frmPrint*>(window); preview && preview->isVisible())
            shown = preview;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().contains(QStringLiteral("<2>4 5 6")));
    delete shown;
    if (!disk->mounted())
        return;

    disk->empty();
    prompter.clear();
    printCandidateList(rows, 3, 6, 2026001, folder, nullptr);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_TRUE(TestEnv::readFile(folder + QStringLiteral("/Print.txt")).startsWith("购买期数:2026002"));
    EXPECT_GT(QFileInfo(folder + QStringLiteral("/Print.odt")).size(), 0);
}

// A disk with room for the small document but not for the text: neither older
// file is replaced, so that the two never hold different lists, nothing is left
// beside them, and the older document is not opened as the new print.
TEST_F(FullDiskTest, PrintingWithRoomForOnlyOneFileKeepsBothOlderFiles)
{
    if (!disk->mounted())
        GTEST_SKIP() << "needs a disk of its own";
    const QString folder = disk->path() + QStringLiteral("/user");
    QDir().mkpath(folder);
    TestEnv::writeFile(folder + QStringLiteral("/Print.txt"), "an older print");
    TestEnv::writeFile(folder + QStringLiteral("/Print.odt"), "an older document");
    std::vector<std::array<signed char, 7>> rows(90000);
    for (size_t k = 0; k < rows.size(); ++k)
        rows[k] = {static_cast<signed char>(k / 100 % 10), static_cast<signed char>(k / 10 % 10),
                   static_cast<signed char>(k % 10), -1, -1, -1, -1};
    disk->fillLeaving(600 * 1024);
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    printCandidateList(rows, 3, 6, 2026001, folder, nullptr);

    ASSERT_EQ(prompter.messages().size(), 1);
    const QString told = prompter.messages()[0];
    ASSERT_TRUE(told.contains(QStringLiteral("Print.txt（磁盘已满）"))) << told.toStdString();
    ASSERT_FALSE(told.contains(QStringLiteral("Print.odt（"))) << "the document did not fit either";
    EXPECT_TRUE(told.contains(QStringLiteral("原有的打印文件没有改变"))) << told.toStdString();
    EXPECT_TRUE(TestEnv::readFile(folder + QStringLiteral("/Print.txt")) == "an older print");
    EXPECT_TRUE(TestEnv::readFile(folder + QStringLiteral("/Print.odt")) == "an older document");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("url")).empty()) << "a file of a print not written whole was opened";
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<frmPrint*>(window))
            delete preview;
}

// A disk too full for the candidate database's own tables: the window says the
// disk is full, not that the file is damaged.
TEST_F(FullDiskTest, ADiskTooFullToOpenTheCandidateDatabaseIsToldAsSuch)
{
    if (!disk->mounted())
        GTEST_SKIP() << "needs a small filesystem of its own (mounting one was refused)";
    hub.store().close();
    const QString path = disk->path() + QStringLiteral("/fresh.mdb");
    ASSERT_TRUE(QFile::copy(Templates::path(Templates::kCandidates), path));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    disk->fillLeaving(0);
    CandidateHub full;
    EXPECT_FALSE(full.open(path));
    EXPECT_EQ(full.store().lastFailure(), Database::WriteFailure::DiskFull);
    const QString told = Database::candidateDatabaseUnopenedMessage(full.store().lastFailure());
    EXPECT_TRUE(told.startsWith(QStringLiteral("磁盘已满"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("已损坏"))) << told.toStdString();
    // With room again it opens.
    disk->empty();
    EXPECT_TRUE(full.open(path));
    full.store().close();
}

// The first error of a failed commit is the one kept: SQLite may already have
// rolled back, and the rollback's own error ("no transaction is active") must
// not replace it.
TEST(DatabaseTransaction, AFailedCommitKeepsItsOwnError)
{
    TestEnv::useFreshFolders();
    const QString path = TestEnv::dataDir() + QStringLiteral("/commit.db");
    ASSERT_TRUE(Database::create(path, {QStringLiteral("CREATE TABLE t (x INTEGER)")}));
    ASSERT_EQ(Database::open(path, QStringLiteral("commit-test")), Database::OpenStatus::Ok);
    {
        QSqlDatabase db = Database::get(QStringLiteral("commit-test"));
        QSqlQuery q(db);
        // A deferred foreign key fails at the commit, which SQLite leaves open.
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY)")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE c (p INTEGER REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED)")));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA foreign_keys=ON")));
        {
            Database::Transaction tx(db);
            ASSERT_TRUE(tx.ok());
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO c VALUES (7)")));
            EXPECT_FALSE(tx.commit());
            EXPECT_TRUE(db.lastError().databaseText().contains(QStringLiteral("FOREIGN KEY")))
                << db.lastError().text().toStdString();
        }
        // Rolled back all the same.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM c")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        q.finish();
        // A commit SQLite already ended keeps its error too.
        {
            Database::Transaction tx(db);
            ASSERT_TRUE(tx.ok());
            ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
            EXPECT_FALSE(tx.commit());
            EXPECT_FALSE(db.lastError().text().contains(QStringLiteral("cannot rollback")))
                << db.lastError().text().toStdString();
        }
        EXPECT_EQ(Database::failureOf(QSqlError(QString(), QStringLiteral("database or disk is full"),
                                                QSqlError::TransactionError)),
                  Database::WriteFailure::DiskFull);
        EXPECT_EQ(Database::failureOf(QSqlError(QString(), QStringLiteral("x"), QSqlError::StatementError,
                                                QStringLiteral("13"))),
                  Database::WriteFailure::DiskFull);
        EXPECT_EQ(Database::failureOf(QSqlError(QString(), QStringLiteral("disk I/O error"),
                                                QSqlError::StatementError, QStringLiteral("10"))),
                  Database::WriteFailure::DiskError);
        EXPECT_EQ(Database::failureOf(QSqlError()), Database::WriteFailure::None);
    }
    Database::close(QStringLiteral("commit-test"));
}
