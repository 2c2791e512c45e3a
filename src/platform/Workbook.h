#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

// Reading and writing spreadsheet workbooks without a spreadsheet program:
// .xlsx files are read from their zip package (QuaZip and QXmlStreamReader),
// .xls files through FreeXL, and .xlsx files are written with libxlsxwriter.
// A workbook is read whole when it is opened; rows and columns count from 1.
class Workbook {
public:
    struct Cell {
        enum Type { Empty, Number, Text, Boolean, Error };
        Type type = Empty;
        double number = 0; // Number, Boolean (1 or 0)
        QString text;      // the text of the cell; numbers in their shortest form
        bool isEmpty() const { return type == Empty || (type == Text && text.isEmpty()); }
        // A number, or a text that is one number (blanks around it allowed), the
        // way a spreadsheet program's numeric test takes cell values.
        bool isNumeric() const;
    };

    // Opens a .xlsx or .xls file (told apart by its content, not its name).
    // Empty, with the reason in *error, when the file cannot be read.
    static std::optional<Workbook> open(const QString& path, QString* error = nullptr);

    QStringList sheetNames() const;
    // The sheet of that name in any letter case, as spreadsheet programs find
    // sheets by name; -1 when there is none.
    int sheetIndex(const QString& name) const;
    // The cell of a sheet; an Empty cell outside the sheet or for a bad index.
    Cell cell(int sheet, int row, int column) const;
    // The last row that holds a cell in the sheet (0 for an empty sheet).
    int lastRow(int sheet) const;

    // One sheet to write: rows of values from row 1, column 1; a number becomes
    // a number cell, any other value its text, a null value no cell.
    struct SheetData {
        QString name;
        std::vector<std::vector<QVariant>> rows;
    };
    // Writes a new .xlsx file (replacing an older one). False, with the reason in
    // *error, when it cannot be written.
    static bool writeXlsx(const QString& path, const std::vector<SheetData>& sheets, QString* error = nullptr);

private:
    struct Sheet {
        QString name;
        std::map<std::pair<int, int>, Cell> cells; // (row, column)
        int lastRow = 0;
    };
    static std::optional<Workbook> openXlsx(const QString& path, QString* error);
    static std::optional<Workbook> openXls(const QString& path, QString* error);

    std::vector<Sheet> m_sheets;
};
