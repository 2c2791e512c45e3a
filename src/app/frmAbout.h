#pragma once

#include <QDialog>

// The about window: the series and product names, the program's version, and the
// system-information button, which has nothing to start on this system.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

private:
    void startSystemInformation();
};
