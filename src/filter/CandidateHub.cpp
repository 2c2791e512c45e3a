/*
 * Keeps one shared in-memory table per name in front of the candidate store. table() loads on
 * first use and remembers the result; windows change that object in place and call save(), while
 * replace(), addToPool() and emptyPool() put another object under the name and announce it with
 * tableReplaced. A name whose stored table could not be read is marked as damaged, which blocks
 * save() until one of those three has stored a new table or open() starts afresh.
 */
#include "CandidateHub.h"

#include "platform/Prompter.h"

CandidateHub::CandidateHub(QObject* parent)
    : QObject(parent)
{
}

bool CandidateHub::open(const QString& candidateDbPath, QString* error)
{
    // Tables and damage marks belong to the database that was open before, so they go first, even
    // if the new one then fails to open.
    m_tables.clear();
    m_damaged.clear();
    return m_store.open(candidateDbPath, error);
}

QString CandidateHub::damagedMessage(CandidateTableName name)
{
    return QStringLiteral("候选号码表“%1”已损坏，无法读入。该表保持原样，不会被改写；重新生成或读入组号后将替换它。")
        .arg(tableNameText(name));
}

std::shared_ptr<CandidateTable> CandidateHub::table(CandidateTableName name)
{
    auto it = m_tables.find(name);
    if (it != m_tables.end())
        return it->second;
    std::shared_ptr<CandidateTable> t;
    if (m_store.isOpen() && m_store.exists(name)) {
        t = m_store.load(name);
        if (!t) {
            // Saving the empty stand-in would put nothing in the place of what the
            // file still holds.
            m_damaged.insert(name);
            Prompter::instance().message(damagedMessage(name), QStringLiteral("数据库错误"), Prompter::Buttons::Ok,
                                         Prompter::Icon::Critical);
        }
    }
    if (!t) {
        // A table never made (or unreadable) opens empty, with every digit column.
        t = std::make_shared<CandidateTable>(7);
    }
    // The empty table is remembered too. Later calls return this same object, so windows share it
    // and the damage message is not repeated at every call.
    m_tables[name] = t;
    return t;
}

// Unlike table(), this neither remembers its result nor marks damage or shows a message.
std::shared_ptr<CandidateTable> CandidateHub::storedOrEmpty(CandidateTableName name)
{
    std::shared_ptr<CandidateTable> t;
    if (m_store.isOpen() && m_store.exists(name))
        t = m_store.load(name);
    return t ? t : std::make_shared<CandidateTable>(7);
}

// The table must not be null, since it is dereferenced for the save.
bool CandidateHub::replace(CandidateTableName name, std::shared_ptr<CandidateTable> table, QString* error)
{
    m_tables[name] = table;
    const bool ok = m_store.save(name, *table, error);
    // Copied before storedOrEmpty() goes to the store again.
    m_lastFailure = m_store.lastFailure();
    if (ok) {
        m_damaged.erase(name);
    } else if (!isDamaged(name)) {
        // What is stored is still the table from before (a stored table that
        // cannot be read stays the empty stand-in it was).
        m_tables[name] = storedOrEmpty(name);
    }
    // Sent after a failure as well, because the object under the name may have changed and windows
    // must fetch it again through table().
    emit tableReplaced(name);
    return ok;
}

bool CandidateHub::save(CandidateTableName name, QString* error)
{
    m_lastFailure = Database::WriteFailure::None;
    // With no table in memory under this name there is no step to store, which counts as success.
    auto it = m_tables.find(name);
    if (it == m_tables.end())
        return true;
    if (isDamaged(name)) {
        m_lastFailure = Database::WriteFailure::Other;
        if (error)
            *error = QStringLiteral("候选号码表“%1”已损坏，原表保持不变。").arg(tableNameText(name));
        return false;
    }
    const bool saved = m_store.save(name, *it->second, error);
    m_lastFailure = m_store.lastFailure();
    if (saved)
        return true;
    // The step is taken back in memory too: the table reads back as the last
    // stored step left it, into the same table every window holds.
    if (!m_store.isOpen())
        return false;
    // The contents are assigned into the existing object instead of putting a new pointer in the
    // map. Windows keep their pointers valid this way, and no tableReplaced is needed.
    if (!m_store.exists(name))
        *it->second = CandidateTable(7);
    else if (const std::shared_ptr<CandidateTable> stored = m_store.load(name))
        *it->second = std::move(*stored);
    return false;
}

bool CandidateHub::addToPool(CandidateTableName pool, CandidateTableName source, QString* error)
{
    m_lastFailure = Database::WriteFailure::None;
    const std::shared_ptr<CandidateTable> src = table(source);
    // This check has to follow table(), since it is that call which loads the source and may mark
    // it as damaged.
    if (isDamaged(source)) {
        m_lastFailure = Database::WriteFailure::Other;
        if (error)
            *error = QStringLiteral("候选号码表“%1”已损坏。").arg(tableNameText(source));
        return false;
    }
    std::shared_ptr<CandidateTable> result = m_store.addToPool(pool, source, *src, error);
    if (!result) {
        // A null result with no failure recorded by the store is reported as Other, so that
        // lastFailure() never says None after a refused change. The pool in memory stays as it was
        // and no signal is sent.
        m_lastFailure = m_store.lastFailure() == Database::WriteFailure::None ? Database::WriteFailure::Other
                                                                               : m_store.lastFailure();
        return false;
    }
    m_tables[pool] = result;
    m_damaged.erase(pool);
    emit tableReplaced(pool);
    return true;
}

bool CandidateHub::emptyPool(CandidateTableName pool, QString* error)
{
    m_lastFailure = Database::WriteFailure::None;
    std::shared_ptr<CandidateTable> result = m_store.emptyPool(pool, error);
    if (!result) {
        m_lastFailure = m_store.lastFailure() == Database::WriteFailure::None ? Database::WriteFailure::Other
                                                                               : m_store.lastFailure();
        return false;
    }
    m_tables[pool] = result;
    // The pool now has a readable stored table, so an earlier damage mark must go or save() would
    // keep refusing it.
    m_damaged.erase(pool);
    emit tableReplaced(pool);
    return true;
}
