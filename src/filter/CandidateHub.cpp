#include "CandidateHub.h"

CandidateHub::CandidateHub(QObject* parent)
    : QObject(parent)
{
}

bool CandidateHub::open(const QString& candidateDbPath, QString* error)
{
    m_tables.clear();
    return m_store.open(candidateDbPath, error);
}

std::shared_ptr<CandidateTable> CandidateHub::table(CandidateTableName name)
{
    auto it = m_tables.find(name);
    if (it != m_tables.end())
        return it->second;
    std::shared_ptr<CandidateTable> t;
    if (m_store.isOpen() && m_store.exists(name))
        t = m_store.load(name);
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
    emit tableReplaced(name);
    return ok;
}

bool CandidateHub::save(CandidateTableName name, QString* error)
{
    auto it = m_tables.find(name);
    if (it == m_tables.end())
        return true;
    return m_store.save(name, *it->second, error);
}

bool CandidateHub::addToPool(CandidateTableName pool, CandidateTableName source, QString* error)
{
    const std::shared_ptr<CandidateTable> src = table(source);
    std::shared_ptr<CandidateTable> result = m_store.addToPool(pool, source, *src, error);
    if (!result)
        return false;
    m_tables[pool] = result;
    emit tableReplaced(pool);
    return true;
}

bool CandidateHub::emptyPool(CandidateTableName pool, QString* error)
{
    std::shared_ptr<CandidateTable> result = m_store.emptyPool(pool, error);
    if (!result)
        return false;
    m_tables[pool] = result;
    emit tableReplaced(pool);
    return true;
}
