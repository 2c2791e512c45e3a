#pragma once

#include <QDialog>
#include <QColor>
#include <QFont>
#include <QStringList>

class QPrinter;
class QTextEdit;

// The program's own print preview of the candidate list: shows Print.txt, prints
// the selection or everything, changes font and colour, copies all the text.
class frmPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmPrint(const QString& text, QWidget* parent = nullptr);
    QString text() const;
    // Prints the selection when the printer's range is the selection and text
    // is selected, else everything.
    void printTo(QPrinter* printer) const;
    // Prints `lines` one printed line each, in `font` and `color`, page after page.
    // A line is never wrapped: one wider than the page is printed smaller.
    static void printLines(const QStringList& lines, const QFont& font, const QColor& color, QPrinter* printer);
    void copyAll() const;
    void applyFont(const QFont& font, const QColor& color);

private:
    void printCommand();
    void fontCommand();
    QTextEdit* m_edit;
    QFont m_lastFont;
    bool m_fontChosen = false;
};
