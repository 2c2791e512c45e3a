#pragma once

#include <optional>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "FilterParameters.h"

// The named filter settings `Canshu` in the user's candidate database
// (`filnum.mdb`), shared by every filter window: one row a setting, its `Name`
// and the setting's 113 columns. Names are matched without regard to letter
// case and only ever bound as values.
namespace CanshuTable {

inline const char* const kTable = "Canshu";

// `Name` and the setting's columns, in the order a save writes them.
const QStringList& columns();

// Adds the table to a candidate database that lacks it. False with a reason
// when it cannot.
bool ensure(QSqlDatabase& db, QString* error = nullptr);

// The name of every row in the order they were saved (a name may stand on
// several rows); empty when the table is missing, nothing when it cannot be read.
std::optional<QStringList> names(const QSqlDatabase& db);
// Whether a setting of that name is saved; nothing when the table cannot be read.
std::optional<bool> contains(const QSqlDatabase& db, const QString& name);

// Saves `record` under `name` in one transaction, replacing every row of that
// name. Columns the record lacks are stored empty (null).
bool save(QSqlDatabase& db, const QString& name, const FilterParameters::Record& record, QString* error = nullptr);
// The first saved row of that name, without `Name` and without its null columns;
// nothing when there is none or the table cannot be read.
std::optional<FilterParameters::Record> load(const QSqlDatabase& db, const QString& name);
// Deletes every row of that name.
bool remove(QSqlDatabase& db, const QString& name, QString* error = nullptr);
// Gives every row of `oldName` the name `newName`, in one transaction that first
// deletes the rows of another setting already named `newName` (any letter case).
bool rename(QSqlDatabase& db, const QString& oldName, const QString& newName, QString* error = nullptr);

} // namespace CanshuTable
