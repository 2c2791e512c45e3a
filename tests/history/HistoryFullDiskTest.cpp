// Reading history files and writing the history text on a disk that is full:
// a read that cannot complete leaves every file and the stored history as they
// were and says why; a text file that cannot be written is told.
#include "HistoryFixture.h"

#include <map>

#include <QDirIterator>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "SmallDisk.h"
#include "history/HistoryText.h"

namespace {

const QString kReader = QStringLiteral("新用户1");

QByteArray historyLines(int count, int firstPeriod, int positions = 7)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const QByteArray period = QByteArray::number(firstPeriod + i).rightJustified(7, '0');
        QByteArray digits;
        for (int p = 0; p < positions; ++p)
            digits += char('0' + (firstPeriod + i * 7 + p * 3) % 10);
        out += period + ' ' + digits + "\r\n";
    }
    return out;
}

// The data folder on a small disk of its own, with the user's databases on it.
class HistoryFullDisk : public HistoryFixture {
protected:
    void SetUp() override
    {
        HistoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        Database::close(QStringLiteral("hist"));
        Database::close(QStringLiteral("cand"));
        const QByteArray histBytes = TestEnv::readFile(histPath);
        const QByteArray candBytes = TestEnv::readFile(candPath);
        disk = std::make_unique<SmallDisk>(TestEnv::dataDir(), 16 << 20);
        TestEnv::writeFile(histPath, histBytes);
        TestEnv::writeFile(candPath, candBytes);
        ASSERT_EQ(Database::open(histPath, QStringLiteral("hist")), Database::OpenStatus::Ok);
        ASSERT_EQ(Database::open(candPath, QStringLiteral("cand")), Database::OpenStatus::Ok);
    }
    void TearDown() override
    {
        freeDisk();
        HistoryFixture::TearDown();
        disk.reset();
    }

    // Leaves about `free` bytes. Without a disk of its own, the history text's
    // files fail once they add up to more than that, and the history database
    // may grow by that much.
    void fillDisk(qint64 free)
    {
        if (disk->mounted()) {
            disk->fillLeaving(free);
            return;
        }
        auto written = std::make_shared<qint64>(0);
        HistoryText::setWriteFailureHook([written, free](const QString&, qint64 bytes) {
            *written += (bytes + 4095) / 4096 * 4096;
            return *written > free;
        });
        QSqlQuery q(hist());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
        const qint64 pages = q.value(0).toLongLong();
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        const qint64 pageSize = q.value(0).toLongLong();
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + free / pageSize)));
    }
    void freeDisk()
    {
        if (disk)
            disk->empty();
        HistoryText::setWriteFailureHook({});
        if (hist().isOpen())
            QSqlQuery(hist()).exec(QStringLiteral("PRAGMA max_page_count = 2147483646"));
    }

    // Every file of the data folder outside the user's database folder, by name.
    std::map<QString, QByteArray> files()
    {
        std::map<QString, QByteArray> out;
        QDirIterator it(TestEnv::dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path == disk->fillerPath() || QFileInfo(path).absolutePath() == userDir)
                continue;
            out[path] = TestEnv::readFile(path);
        }
        return out;
    }
    std::vector<DrawDigits> held(const HistoryStore& s)
    {
        std::vector<DrawDigits> out;
        for (int r = 1; r <= s.drawCount(); ++r)
            out.push_back(s.draw(r));
        return out;
    }

    std::unique_ptr<SmallDisk> disk;
};

} // namespace

// 350 draws read on a disk with 0 to a few dozen KB free: from the history folder
// (kept as a copy, then renamed), from a folder of the person's own (copied in
// over an older history file, which is kept) and the history file itself. Each
// read that cannot complete leaves every file where and as it was, the stored
// history unchanged, and says once that the disk is full; with room again the
// same read completes.
TEST_F(HistoryFullDisk, AReadThatCannotCompleteChangesNothingAndSaysTheDiskIsFull)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(3, 1)), HistoryStore::AppendResult::Appended);
    const QString target = HistoryText::filePath(kReader);
    const QString own = TestEnv::dataDir() + QStringLiteral("/own files");
    const QByteArray b350 = historyLines(350, 2004001);
    struct Case {
        const char* name;
        QString chosen;
        bool historyFileThere;
    };
    const Case cases[] = {
        {"in the history folder", HistoryText::folder() + QStringLiteral("/b350.txt"), false},
        {"a folder of the person's own", own + QStringLiteral("/b350.txt"), true},
        {"the history file itself", target, true},
    };
    const std::vector<DrawDigits> before = held(s);
    int copiesRefused = 0, storesRefused = 0;
    for (const Case& c : cases) {
        for (const bool appending : {false, true}) {
            for (const qint64 free : {0, 4 << 10, 16 << 10, 64 << 10}) {
                SCOPED_TRACE(::testing::Message() << c.name << (appending ? ", appending" : ", replacing") << ", "
                                                  << free << " bytes free");
                QFile::remove(target);
                if (c.historyFileThere) {
                    ASSERT_TRUE(HistoryText::write(s, kReader));
                }
                TestEnv::writeFile(c.chosen, b350);
                const auto filesBefore = files();
                prompter.clear();
                prompter.queueAnswer(Prompter::Answer::Ok);
                prompter.queueFile(c.chosen);
                fillDisk(free);
                const HistoryText::ReadResult r
                    = appending ? HistoryText::readAppending(s, kReader) : HistoryText::readReplacing(s, kReader);
                freeDisk();
                ASSERT_NE(r.status, HistoryText::ReadResult::Read) << "the disk had room for 350 draws";
                copiesRefused += r.status == HistoryText::ReadResult::CannotWrite;
                storesRefused += r.status == HistoryText::ReadResult::Refused;
                EXPECT_FALSE(r.historyChanged());
                EXPECT_TRUE(files() == filesBefore) << "a file changed";
                EXPECT_EQ(TestEnv::readFile(c.chosen), b350);
                EXPECT_EQ(held(s), before);
                const QStringList shown = prompter.messages();
                ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(shown[1].contains(QStringLiteral("磁盘已满"))) << shown[1].toStdString();
                EXPECT_TRUE(shown[1].contains(QStringLiteral("历史号码没有改变"))) << shown[1].toStdString();
            }
        }
    }
    // Both the copies and the history database met the full disk.
    EXPECT_GT(copiesRefused, 0);
    EXPECT_GT(storesRefused, 0);
    expectAgreement(s);

    // With room again, the read from the history folder completes.
    QFile::remove(target);
    const QString chosen = cases[0].chosen;
    prompter.clear();
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(chosen);
    const HistoryText::ReadResult r = HistoryText::readReplacing(s, kReader);
    ASSERT_EQ(r.status, HistoryText::ReadResult::Read);
    EXPECT_EQ(s.drawCount(), 350);
    EXPECT_EQ(TestEnv::readFile(target), b350);
    EXPECT_EQ(TestEnv::readFile(chosen + QStringLiteral(" By 新用户1.TXT")), b350);
    EXPECT_FALSE(QFileInfo::exists(chosen));
    EXPECT_EQ(prompter.messages().size(), 1);
    expectAgreement(s);
}

// A history text that cannot be written on a full disk is told with its cause,
// and the file keeps its older lines whole.
TEST_F(HistoryFullDisk, AHistoryTextThatCannotBeWrittenIsToldAsAFullDisk)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(3, 1)), HistoryStore::AppendResult::Appended);
    ASSERT_TRUE(HistoryText::write(s, kReader));
    const QByteArray before = TestEnv::readFile(HistoryText::filePath(kReader));
    ASSERT_EQ(s.appendDraws(someDraws(400, 4)), HistoryStore::AppendResult::Appended);
    fillDisk(0);
    prompter.clear();
    EXPECT_FALSE(HistoryText::writeOrTell(s, kReader));
    freeDisk();
    EXPECT_EQ(TestEnv::readFile(HistoryText::filePath(kReader)), before);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains(QStringLiteral("磁盘已满"))) << prompter.messages()[0].toStdString();

    prompter.clear();
    EXPECT_TRUE(HistoryText::writeOrTell(s, kReader));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(TestEnv::readFile(HistoryText::filePath(kReader)).count('\n'), 403);
}

// A change of the rules whose statistics cannot be stored on a full disk is told
// with its cause; the stored rows stay whole as they were while the held ones
// follow the new rules, and choosing the rules again with room stores them.
TEST_F(HistoryFullDisk, RestatedStatisticsThatCannotBeStoredAreToldAndStoredWithRoomAgain)
{
    rules.specialExists = true;
    rules.specialMax = 4;
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(300, 1)), HistoryStore::AppendResult::Appended);
    const auto before = storedDraws();
    // Without a special number the seventh digits 2 to 4 are small.
    const auto heldFollowTheRules = [&s] {
        for (int r = 1; r <= s.drawCount(); ++r)
            ASSERT_EQ(s.stat(r, Stat::Bitsml7), s.digit(r, 7) <= 4 ? -1 : 0) << "draw " << r;
    };

    prompter.clear();
    fillDisk(0);
    rules.specialExists = false;
    s.setRules(rules);
    freeDisk();
    EXPECT_TRUE(storedDraws() == before) << "stored rows changed";
    heldFollowTheRules();
    const QStringList shown = prompter.messages();
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("历史号码数据库写入失败：磁盘已满。按新的选号规则算出的历史号码统计值没有保存，"
                                       "再次选择选号规则或下次启动程序时将再次保存。"));

    prompter.clear();
    s.setRules(rules);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(storedDraws() == before);
    heldFollowTheRules();
    const auto stored = storedDraws();
    expectAgreement(s);
    EXPECT_TRUE(storedDraws() == stored) << "the load found stored values to put right";
}
