#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include "prize/PrizeRecord.h"

class QListWidget;
class QListWidgetItem;
class QPrinter;
class QTextEdit;

// The profit and loss viewer: lists the record files of the prize checks in time
// order, shows one at a time, steps from the record shown to the one before or
// after it, deletes the ticked records or all of them, and prints the record shown.
class frmYk : public QWidget {
    Q_OBJECT
public:
    explicit frmYk(const QString& userName, QWidget* parent = nullptr);

    // Asks for the printer; true to print. The program shows the printer dialog
    // (with the selection preset when text is selected); tests replace it.
    using PrintDialogFn = std::function<bool(QPrinter& printer, bool hasSelection, QWidget* parent)>;
    static void setPrintDialog(PrintDialogFn fn);

    void showPreviousRecord(); // "上一次(&P)"
    void showNextRecord(); // "下一次(&N)"
    void closeRecords(); // "关闭(&C)"
    void printRecord(); // "打印(&P)"
    void deleteAllRecords(); // "全部删除(&R)"
    void deleteChosenRecord(); // "指定删除(&D)"
    void List1_ItemCheck(int index);

    // Prints the selected text, or the whole record when nothing is selected. A
    // file (a PDF) is written whole or not at all; a print that fails is told
    // with its cause, and false returned.
    bool printRecord(QPrinter& printer) const;

    const std::vector<PrizeRecord::Entry>& entries() const { return m_entries; }
    // The entry shown (the one the stepping buttons move from); -1 when none.
    int RecordPos() const { return m_pos; }
    QString shownText() const;

private:
    void listRecords();
    void showEntry(int index);

    QString m_folder;
    QString m_userFolder; // where the print dialog proposes a file
    std::vector<PrizeRecord::Entry> m_entries;
    int m_pos = -1;
    QTextEdit* m_text = nullptr;
    QListWidget* m_list = nullptr;
};
