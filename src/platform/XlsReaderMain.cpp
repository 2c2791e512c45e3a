// The .xls reader: FreeXL run in a program of its own, started afresh for each
// read, so that a fault of the parser cannot reach the program's memory, its
// databases or its windows. Its arguments and answer are described in
// XlsAnswer.h; the limits come from the program that started it (Isolated).
#include <unistd.h>

#include <climits>
#include <vector>

#include <QFile>
#include <QStringList>

#include <freexl.h>

#include "platform/Isolated.h"
#include "platform/Workbook.h"
#include "platform/XlsAnswer.h"

namespace {

using XlsAnswer::Outcome;

// Closes a FreeXL handle on every way out.
struct XlsHandle {
    const void* h = nullptr;
    ~XlsHandle()
    {
        if (h)
            freexl_close(h);
    }
};

// FreeXL's first pass, checked against the limits. Gives the sheet names.
QByteArray sheets(const QByteArray& path, int sheetLimit, qint64 cellLimit)
{
    XlsHandle handle;
    // A file FreeXL will not open is answered as Unsupported without a reason; failures after this
    // point are Damaged and carry one.
    if (freexl_open_info(path.constData(), &handle.h) != FREEXL_OK)
        return XlsAnswer::start(Outcome::Unsupported);
    unsigned int count = 0;
    unsigned int strings = 0;
    if (freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK
        || freexl_get_info(handle.h, FREEXL_BIFF_STRING_COUNT, &strings) != FREEXL_OK)
        return XlsAnswer::start(Outcome::Damaged, QStringLiteral("无法读取工作表"));
    if (count > unsigned(sheetLimit))
        return XlsAnswer::start(Outcome::Damaged, QStringLiteral("工作表超过%1个").arg(sheetLimit));
    if (strings > quint64(cellLimit))
        return XlsAnswer::start(Outcome::Damaged, QStringLiteral("文字超过%1个").arg(cellLimit));
    quint64 cells = 0;
    QStringList names;
    QList<qint32> sizes;
    for (unsigned int s = 0; s < count; ++s) {
        // FreeXL counts sheets from 0 in an unsigned short; under the default limit of 1024 sheets
        // the cast loses nothing.
        const auto idx = static_cast<unsigned short>(s);
        const char* sheetName = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_get_worksheet_name(handle.h, idx, &sheetName) != FREEXL_OK
            || freexl_select_active_worksheet(handle.h, idx) != FREEXL_OK
            || freexl_worksheet_dimensions(handle.h, &rows, &cols) != FREEXL_OK)
            return XlsAnswer::start(Outcome::Damaged, QStringLiteral("无法读取工作表"));
        // The total runs over the sheets so far and is checked after each: with a limit of
        // 5,000,000, two sheets of 3,000,000 cells fail at the second. The product is taken in 64
        // bits, as 32-bit rows times 16-bit columns could wrap in a narrower type and slip under
        // the limit.
        cells += quint64(rows) * cols;
        if (rows > unsigned(Workbook::kMaxRow) || cols > Workbook::kMaxColumn || cells > quint64(cellLimit))
            return XlsAnswer::start(Outcome::Damaged, QStringLiteral("单元格超过%1个").arg(cellLimit));
        names << QString::fromUtf8(sheetName ? sheetName : "");
        // Two entries per sheet, in the order of the names: sheets of 10 x 3 and 5 x 2 give 10, 3,
        // 5, 2.
        sizes << qint32(rows) << qint32(cols);
    }
    QByteArray out = XlsAnswer::start(Outcome::Ok);
    // Append keeps the outcome that start() has already put in the array; without it the names
    // would be written over it.
    QDataStream st(&out, QIODevice::WriteOnly | QIODevice::Append);
    st << names << sizes;
    return out;
}

// One column of one sheet.
QByteArray column(const QByteArray& path, int sheet, int column)
{
    XlsHandle handle;
    if (freexl_open(path.constData(), &handle.h) != FREEXL_OK)
        return XlsAnswer::start(Outcome::Unsupported);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(handle.h, static_cast<unsigned short>(sheet)) != FREEXL_OK
        || freexl_worksheet_dimensions(handle.h, &rows, &cols) != FREEXL_OK)
        return XlsAnswer::start(Outcome::Damaged, QStringLiteral("无法读取工作表"));
    QByteArray out = XlsAnswer::start(Outcome::Ok);
    QDataStream st(&out, QIODevice::WriteOnly | QIODevice::Append);
    // A column outside the sheet's width is answered as Ok with a count of 0. The test also keeps
    // the cast below within range.
    if (column < 1 || column > cols) {
        st << qint32(0);
        return out;
    }
    struct Found {
        qint32 row;
        qint32 type;
        double number;
        QString text;
    };
    // FreeXL counts from 0 and the answer from 1: column 3 is asked for as 2, and row index 0 goes
    // back as row 1.
    const auto c = static_cast<unsigned short>(column - 1);
    std::vector<Found> found;
    for (unsigned int r = 0; r < rows && r < unsigned(Workbook::kMaxRow); ++r) {
        FreeXL_CellValue v;
        // A cell that cannot be read is left out; the rest of the column is still answered.
        if (freexl_get_cell_value(handle.h, r, c, &v) != FREEXL_OK)
            continue;
        switch (v.type) {
        case FREEXL_CELL_INT: found.push_back({qint32(r) + 1, Workbook::Cell::Number, double(v.value.int_value), {}}); break;
        case FREEXL_CELL_DOUBLE: found.push_back({qint32(r) + 1, Workbook::Cell::Number, v.value.double_value, {}}); break;
        // FreeXL hands over dates and times as text, so they travel as Text and not as Number.
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            found.push_back({qint32(r) + 1, Workbook::Cell::Text, 0,
                             QString::fromUtf8(v.value.text_value ? v.value.text_value : "")});
            break;
        default: break;
        }
    }
    // The count precedes the records but is known only after the loop has left out empty and
    // unreadable cells, so they are gathered first.
    st << qint32(found.size());
    for (const Found& f : found)
        st << f.row << f.type << f.number << f.text;
    return out;
}

} // namespace

// Ends with 2 for unusable arguments, 1 when the answer could not be written and 0 when it was. A
// damaged or unsupported file also ends with 0, since that outcome is part of the answer.
int main(int argc, char** argv)
{
    const QStringList args = Isolated::childArguments(argc, argv);
    if (args.size() != 4)
        _exit(2);
    bool ok1 = false;
    bool ok2 = false;
    const qint64 first = args[1].toLongLong(&ok1);
    const qint64 second = args[2].toLongLong(&ok2);
    // The first number is a sheet limit or a sheet index and must fit an int either way. The
    // second may be a cell limit beyond that, so only the column branch holds it to INT_MAX.
    if (!ok1 || !ok2 || first < 0 || second < 0 || first > INT_MAX)
        _exit(2);
    const QByteArray path = QFile::encodeName(args[3]);
    QByteArray out;
    if (args[0] == QLatin1String("sheets"))
        out = sheets(path, int(first), second);
    else if (args[0] == QLatin1String("column") && second <= INT_MAX)
        out = column(path, int(first), int(second));
    else
        _exit(2);
    // Ended at once: nothing is left to tidy, and the answer is whole only when written whole.
    _exit(Isolated::answer(out) ? 0 : 1);
}
