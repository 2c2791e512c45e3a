/*
 * Checks what an append reports while a second SQLite connection has one of the two database files
 * locked. The holder locks on construction and lets go on destruction, so each inner block of the
 * test sets how long its file stays blocked. With histPath blocked the append fails; with candPath
 * blocked it succeeds and warns about the copy.
 */
#include "HistoryFixture.h"

#include <QSqlDatabase>
#include <QUuid>

namespace {

// Another program's connection holding a database file in a write of its own.
class HeldFile {
public:
    explicit HeldFile(const QString& path)
        : m_name(QStringLiteral("holder-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        // Any failing step leaves this false, so the test must check held() before relying on the
        // lock. The table is never committed.
        m_held = db.open() && q.exec(QStringLiteral("BEGIN EXCLUSIVE"))
                 && q.exec(QStringLiteral("CREATE TABLE held_by_another (x)"));
    }
    ~HeldFile()
    {
        {
            // These handles must be gone before removeDatabase, which expects no user of the
            // connection; hence the inner scope.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return m_held; }

private:
    QString m_name;
    bool m_held = false;
};

class HistoryWriteCause : public HistoryFixture {};

} // namespace

// A history write that another program keeps out is told by that cause, in the
// person's words, and nothing changes; the short copy's failure too.
TEST_F(HistoryWriteCause, AFileHeldByAnotherProgramIsNamedAsTheCause)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(2, 2004001)), HistoryStore::AppendResult::Appended);
    {
        HeldFile holder(histPath);
        ASSERT_TRUE(holder.held());
        prompter.clear();
        EXPECT_EQ(s.appendDraws(someDraws(1, 2004003)), HistoryStore::AppendResult::Failed);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0], QStringLiteral("历史号码数据库写入失败：文件被其他程序占用。历史号码没有改变。"));
        EXPECT_EQ(s.drawCount(), 2);
    }
    {
        HeldFile holder(candPath);
        ASSERT_TRUE(holder.held());
        prompter.clear();
        // The same draw that was refused above now goes in, taking the count from 2 to 3.
        EXPECT_EQ(s.appendDraws(someDraws(1, 2004003)), HistoryStore::AppendResult::Appended);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0],
                  QStringLiteral("历史号码已保存。候选号码数据库(filnum.mdb)中的历史号码副本没能写入（文件被其他程序占用），"
                                 "下次修改历史号码时将再次写入该副本。"));
        EXPECT_EQ(s.drawCount(), 3);
    }
}
