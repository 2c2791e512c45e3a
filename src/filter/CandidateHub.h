#pragma once

#include <map>
#include <memory>
#include <set>

#include <QObject>
#include <QString>

#include "candidates/CandidateStore.h"

// The candidate tables of the entered user, shared by the filter windows: one
// in-memory table per name, read from the candidate database on first use and
// stored back after every step. A window bound to a table that another window
// replaces (a pool add) is told, so it never lists a stale table.
class CandidateHub : public QObject {
    Q_OBJECT
public:
    explicit CandidateHub(QObject* parent = nullptr);

    // Opens the user's candidate database; false (with a reason) when it cannot.
    bool open(const QString& candidateDbPath, QString* error = nullptr);
    bool isOpen() const { return m_store.isOpen(); }
    CandidateStore& store() { return m_store; }

    // The table of that name; an empty table when none is stored yet. A stored
    // table that cannot be read is told once ("候选号码表…已损坏") and stands as an
    // empty table that is never saved over it (see save()).
    std::shared_ptr<CandidateTable> table(CandidateTableName name);
    // Lets go of the table of that name held in memory (a build is about to
    // replace it), so that the old and the new table are never held at once. The
    // stored table is untouched; table() reads it again if asked first.
    void forget(CandidateTableName name) { m_tables.erase(name); }
    // Makes `table` the table of that name and stores it whole (a damaged stored
    // table included: a new build or import is meant to replace it). When it
    // cannot be stored, the table of that name stays the stored one.
    bool replace(CandidateTableName name, std::shared_ptr<CandidateTable> table, QString* error = nullptr);
    // Stores what the last step changed. Refused, with the stored table left as
    // it is, while the name stands for a damaged table. When the step cannot be
    // stored (a full disk), the table in memory is read back as stored, in place,
    // so that every window shows what is stored.
    bool save(CandidateTableName name, QString* error = nullptr);
    bool isDamaged(CandidateTableName name) const { return m_damaged.count(name) > 0; }
    static QString damagedMessage(CandidateTableName name);
    bool addToPool(CandidateTableName pool, CandidateTableName source, QString* error = nullptr);
    bool emptyPool(CandidateTableName pool, QString* error = nullptr);
    // What stopped the last replace, save or pool change (None when it was
    // stored; Other when it was refused for a damaged table).
    Database::WriteFailure lastFailure() const { return m_lastFailure; }

signals:
    void tableReplaced(CandidateTableName name);

private:
    // The stored table of that name, or an empty one when none is stored.
    std::shared_ptr<CandidateTable> storedOrEmpty(CandidateTableName name);

    CandidateStore m_store;
    std::map<CandidateTableName, std::shared_ptr<CandidateTable>> m_tables;
    std::set<CandidateTableName> m_damaged;
    Database::WriteFailure m_lastFailure = Database::WriteFailure::None;
};
