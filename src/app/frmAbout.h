#pragma once

#include <QDialog>

// The about window: the series and product names and the program's version.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    static QString versionText();
};
