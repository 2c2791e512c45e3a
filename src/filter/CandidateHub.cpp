#include "CandidateHub.h"

#include "platform/Prompter.h"

CandidateHub::CandidateHub(QObject* parent)
    : QObject(parent)
{
}

bool CandidateHub::open(const QString& candidateDbPath, QString* error)
{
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
    m_tables[name] = t;
    return t;
}

bool CandidateHub::replace(CandidateTableName name, std::shared_ptr<CandidateTable> table, QString* error)
{
    m_tables[name] = table;
    const bool ok = m_store.save(name, *table, error);
    if (ok)
        m_damaged.erase(name);
    emit tableReplaced(name);
    return ok;
}

bool CandidateHub::save(CandidateTableName name, QString* error)
{
    auto it = m_tables.find(name);
    if (it == m_tables.end())
        return true;
    if (isDamaged(name)) {
        if (error)
            *error = QStringLiteral("候选号码表“%1”已损坏，原表保持不变。").arg(tableNameText(name));
        return false;
    }
    return m_store.save(name, *it->second, error);
}

bool CandidateHub::addToPool(CandidateTableName pool, CandidateTableName source, QString* error)
{
    const std::shared_ptr<CandidateTable> src = table(source);
    if (isDamaged(source)) {
        if (error)
            *error = QStringLiteral("候选号码表“%1”已损坏。").arg(tableNameText(source));
        return false;
    }
    std::shared_ptr<CandidateTable> result = m_store.addToPool(pool, source, *src, error);
    if (!result)
        return false;
    m_tables[pool] = result;
    m_damaged.erase(pool);
    emit tableReplaced(pool);
    return true;
}

bool CandidateHub::emptyPool(CandidateTableName pool, QString* error)
{
    std::shared_ptr<CandidateTable> result = m_store.emptyPool(pool, error);
    if (!result)
        return false;
    m_tables[pool] = result;
    m_damaged.erase(pool);
    emit tableReplaced(pool);
    return true;
}
