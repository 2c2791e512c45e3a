#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The password prompt: hides on a matching password or on Cancel/Esc, and stays
// open with the text selected after a wrong one.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Shows the prompt modally for the stored password value `stored`; returns
    // LoginSucceeded.
    bool ask(const QString& stored);

    // The stored password value the typed text is checked against.
    QString strPword;
    // The last showing ended with a matching password.
    bool LoginSucceeded = false;

public slots:
    void acceptLogin();
    void cancelLogin();

private:
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
