#pragma once

#include <QDialog>

// The luck index's instructions: the feature's name, the series, the version and
// how the index is worked out. Any key, or a click on its frame or texts, closes it.
class frmSplash1 : public QDialog {
    Q_OBJECT
public:
    // The one open window, or a new one (no owner).
    static frmSplash1* showOne();
    static frmSplash1* current();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    frmSplash1();
};
