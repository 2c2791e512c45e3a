/*
 * Clears unfinished workbooks folder by folder and hands a finished one to the desktop, turning a
 * failed opening into a message.
 */
#include "platform/ExportFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Workbook.h"

namespace ExportFiles {

void removeLeftovers(const QString& dataRoot)
{
    for (const QString& folder : Paths::folderAndItsFolders(dataRoot))
        Workbook::removeUnfinished(folder);
}

QString open(const QString& path, const QString& what)
{
    // fromLocalFile keeps a "#" or "%" in the path as part of the file name.
    if (Prompter::instance().openUrl(QUrl::fromLocalFile(path)))
        return {};
    return QStringLiteral("%1已导出到表格文件：\n%2\n没有找到可以打开它的表格软件，请用表格软件打开该文件。")
        .arg(what, QDir::toNativeSeparators(path));
}

} // namespace ExportFiles
