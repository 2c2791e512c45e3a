#pragma once

#include <QString>
#include <QStringList>

#include "candidates/CandidateTable.h"

// The six filter windows are one class; an instance is bound to one table.
struct FilterWindowConfig {
    enum class PoolButton { AddToA, AddToB, EmptyA, EmptyB };
    QString name;             // "GAgan", "GAganMb", ...
    CandidateTableName table = CandidateTableName::Zuhe;
    bool modal = false;
    bool builds = false;      // builds its table from the picks when shown
    PoolButton cmdAdmb = PoolButton::AddToA;
    PoolButton command8 = PoolButton::AddToB;

    static FilterWindowConfig forInstance(const QString& name);
    static QStringList instanceNames();
};
