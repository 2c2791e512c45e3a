#pragma once

#include <QString>

// What the program's workbook exports (the candidate export "多选参数导出" and the
// parameter list's "打印预览(&P)") have in common.
namespace ExportFiles {

// Removes the unfinished new workbooks that an export cut off by a crash, a kill
// or a power loss left behind: in the data folder `dataRoot` and in every folder
// directly inside it (the users' folders). Finished workbooks and every other
// file stay; links are not followed. Run at the start of every export (the
// start-up clean-up of unfinished copies removes them too).
void removeLeftovers(const QString& dataRoot);

// Opens the written workbook `path` with the desktop's program for it. Empty when
// it opened; else what the person is told: that `what` was written to `path` and
// no program opened it.
QString open(const QString& path, const QString& what);

} // namespace ExportFiles
