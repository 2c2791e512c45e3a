#pragma once

// The cells an export wrote, read back for the export tests.

#include <map>
#include <utility>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "platform/Workbook.h"

// Every cell of columns 1..lastColumn of the workbook's only sheet, "Sheet1", as
// text by (row, column) from 1; empty cells left out. Every cell must be text.
inline std::map<std::pair<int, int>, QString> exportedCells(const QString& path, int lastColumn)
{
    std::map<std::pair<int, int>, QString> cells;
    QString error;
    const auto wb = Workbook::open(path, &error);
    EXPECT_TRUE(wb) << error.toStdString();
    if (!wb)
        return cells;
    EXPECT_EQ(wb->sheetNames(), QStringList{QStringLiteral("Sheet1")});
    for (int c = 1; c <= lastColumn; ++c) {
        const auto col = wb->readColumn(0, c);
        for (const auto& [row, cell] : col->cells) {
            EXPECT_EQ(cell.type, Workbook::Cell::Text) << row << "," << c;
            if (!cell.isEmpty())
                cells[{row, c}] = cell.text;
        }
    }
    return cells;
}
