#pragma once

#include <QDialog>
#include <QPointer>

#include "Instructions.h"

class QLabel;

// The instructions window: the new-user instructions one at a time, stepping
// forward and back with wrapping. The file is read once a run, at the first opening.
class frmTips : public QDialog {
    Q_OBJECT
public:
    // Shows the window for the main window's "使用说明(&T)": the one open window,
    // or a new one starting at the first instruction.
    static frmTips* showOne(QWidget* mainWindow);
    static frmTips* current();
    // Forgets what was read, so that the next window reads the file again (tests).
    static void forgetReading();

    QString tipText() const;
    QString positionText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc presses "确定(&O)".
    void reject() override;

private:
    explicit frmTips(QWidget* mainWindow);
    void showCurrent();
    void step(bool forward);
    void confirm();

    QWidget* m_mainWindow = nullptr;
    QLabel* m_tipText = nullptr;
    QLabel* m_position = nullptr;
    Instructions::Cursor m_cursor;
};
