/*
 * Writes the kept candidates of a filter table to an xlsx workbook, several to a sheet row, and
 * opens the result. exportKept settles the path and the candidates per row and hands them to
 * write, which asks refusal before it touches the file and then streams the cells in order. The
 * Outcome carries the result onwards: its written flag decides whether the workbook is opened and
 * whether tell shows a notice or an error.
 */
#include "CandidateExport.h"

#include <algorithm>

#include <array>
#include <cstdio>

#include <QDir>

#include "filter/FilterSession.h"
#include "platform/ExportFiles.h"
#include "platform/Prompter.h"
#include "platform/Workbook.h"

namespace CandidateExport {

namespace {
const QString kTitle = QStringLiteral("列表显示错误");
} // namespace

QString writtenTitle()
{
    return QStringLiteral("组号导出");
}

QString fileName(CandidateTableName table)
{
    // Both windows on zuhe share one file, named with a capital Z.
    if (table == CandidateTableName::Zuhe)
        return QStringLiteral("Zuhe.xlsx");
    return tableNameText(table) + QStringLiteral(".xlsx");
}

Place placeOf(int64_t k, int perLine)
{
    // Row 1 holds the header and column 1 the labels, hence the 2s. With 6 per line, candidate 6
    // lands in row 2, column 7, and candidate 7 in row 3, column 2. perLine must be at least 1,
    // which refusal checks before write gets here.
    return {(k - 1) / perLine + 2, (k - 1) % perLine + 2};
}

int64_t rowEnd(int64_t k, int perLine, int64_t total)
{
    // With 6 per line and 10 in total, the row starting at 7 ends at min(12, 10) = 10. The inner
    // max keeps the end from falling below k when total is smaller than k.
    return std::min(k + perLine - 1, std::max(k, total));
}

QString rowLabel(int64_t k, int perLine, int64_t total)
{
    return QStringLiteral("%1~%2").arg(k).arg(rowEnd(k, perLine, total));
}

std::optional<QString> refusal(const CandidateTable& table, int positions, int perLine)
{
    if (table.digitColumnCount() < positions)
        return QStringLiteral("该组合表只有%1位号码，少于当前的%2位，无法导出。").arg(table.digitColumnCount()).arg(positions);
    const int64_t kept = int64_t(table.keptCount());
    if (kept == 0)
        return QStringLiteral("没有保留的组号，无法导出。");
    if (perLine < 1)
        return QStringLiteral("打印设置中的每行组号个数为%1，至少应为1，无法导出。").arg(perLine);
    // The label column takes one of the sheet's columns, so 16383 per line is the most that
    // passes. Widening before the addition keeps a huge perLine from overflowing int.
    if (int64_t(perLine) + 1 > kMaxSheetColumns)
        return QStringLiteral("打印设置中的每行组号个数为%1，超过表格文件最多%2列的限制，无法导出。")
            .arg(perLine)
            .arg(kMaxSheetColumns);
    // Division rounded up, plus the header row: 13 candidates at 6 per line give 18 / 6 = 3 rows,
    // and 4 with the header.
    const int64_t rows = (kept + perLine - 1) / perLine + 1;
    if (rows > kMaxSheetRows)
        return QStringLiteral("保留的组号共%1注，每行%2注需要%3行，超过表格文件最多%4行的限制，无法导出。"
                              "请先缩水，或在打印设置中增加每行组号个数。")
            .arg(kept)
            .arg(perLine)
            .arg(rows)
            .arg(kMaxSheetRows);
    return std::nullopt;
}

Outcome write(const CandidateTable& table, int positions, int perLine, const QString& path)
{
    Outcome out;
    out.path = path;
    if (const auto why = refusal(table, positions, perLine)) {
        // Repeats refusal's first test, so that only a table short of digit columns reports its
        // rows as unread; the other refusals leave this true.
        out.rowsRead = table.digitColumnCount() >= positions;
        out.message = *why;
        return out;
    }
    out.rowsRead = true;
    const QByteArray header = QStringLiteral("组号结果").toUtf8();
    const QByteArray corner = QStringLiteral("序号").toUtf8();
    QString error;
    const bool ok = Workbook::writeXlsx(path, QStringLiteral("Sheet1"), [&](Workbook::SheetStream& sheet) {
        if (!sheet.text(1, 1, corner.constData()))
            return false;
        for (int c = 2; c <= perLine + 1; ++c)
            if (!sheet.text(1, c, header.constData()))
                return false;
        int64_t k = 0;
        const int64_t total = int64_t(table.keptCount());
        bool good = true;
        // Two positive 64-bit numbers of up to 19 digits, the tilde and the terminator need at
        // most 40 bytes.
        char label[48];
        // Room for seven digits and the terminator, so positions must not exceed 7.
        std::array<char, 8> digits{};
        table.forEachKept([&](size_t row) {
            // The callback returns nothing and cannot end the walk, so after a failed cell the
            // remaining rows pass without touching the sheet.
            if (!good)
                return;
            ++k;
            const Place at = placeOf(k, perLine);
            // True for the first candidate of each sheet row, so the label in column 1 is written
            // before the row's other cells.
            if ((k - 1) % perLine == 0) {
                std::snprintf(label, sizeof label, "%lld~%lld", static_cast<long long>(k),
                              static_cast<long long>(rowEnd(k, perLine, total)));
                good = sheet.text(int(at.row), 1, label);
            }
            // An empty digit adds nothing.
            size_t n = 0;
            for (int p = 1; p <= positions; ++p) {
                const uint8_t d = table.digit(row, p);
                if (d != RowDigits::kEmpty)
                    digits[n++] = char('0' + d);
            }
            // The buffer is reused for each row; the terminator cuts off what a longer candidate
            // left behind.
            digits[n] = '\0';
            // Testing good first keeps a failed label from being hidden by a digit cell that
            // succeeds.
            good = good && sheet.text(int(at.row), int(at.column), digits.data(), true);
        });
        return good;
    }, &error);
    if (!ok) {
        out.message = QStringLiteral("导出文件无法写入：\n%1\n%2").arg(QDir::toNativeSeparators(path), error);
        return out;
    }
    out.written = true;
    return out;
}

Outcome exportKept(const FilterSession& session, const QString& folder)
{
    Outcome out;
    const auto table = session.table();
    const FilterEnvironment& env = session.environment();
    // Without rules in the environment, six candidates go on a line.
    const int perLine = env.rules ? env.rules->picksPerLine : 6;
    ExportFiles::removeLeftovers(folder);
    const QString path = QDir(folder).filePath(fileName(session.tableName()));
    if (folder.isEmpty()) {
        out.message = QStringLiteral("程序的数据文件夹无法使用，无法导出。");
    } else if (!table) {
        out.path = path;
        out.message = QStringLiteral("没有保留的组号，无法导出。");
    } else {
        out = write(*table, session.positions(), perLine, path);
    }
    // write leaves the message empty on success, so nothing is overwritten here. If opening yields
    // a text, written stays true and tell shows it as information.
    if (out.written)
        out.message = ExportFiles::open(path, QStringLiteral("组号"));
    return out;
}

void tell(const Outcome& outcome)
{
    if (outcome.message.isEmpty())
        return;
    // An export that was written and only could not be opened is no error.
    if (outcome.written)
        Prompter::instance().message(outcome.message, writtenTitle(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Information);
    else
        Prompter::instance().message(outcome.message, kTitle);
}

} // namespace CandidateExport
