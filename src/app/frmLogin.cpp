/*
 * Asks for a password and checks it against a stored value. ask() resets the result, runs the
 * modal loop and returns LoginSucceeded, which acceptLogin() sets on a match before closing the
 * dialog. Because each ask() starts afresh, one dialog object can be used repeatedly.
 */
#include "frmLogin.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "PasswordHash.h"
#include "Texts.h"
#include "platform/BusyCursor.h"
#include "platform/Prompter.h"

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(Texts::loginCaption());
    setModal(true);

    auto* prompt = new QLabel(Texts::loginPrompt(), this);
    auto* label = new QLabel(Texts::loginLabel(), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    label->setBuddy(txtPassword);
    cmdOK = new QPushButton(Texts::loginOk(), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(Texts::loginCancel(), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(prompt, 0, 0, 1, 3);
    grid->addWidget(label, 1, 0);
    grid->addWidget(txtPassword, 1, 1, 1, 2);
    grid->addWidget(cmdOK, 2, 1);
    grid->addWidget(cmdCancel, 2, 2);
    // The dialog takes the size its layout asks for and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::acceptLogin);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cancelLogin);
}

bool frmLogin::ask(const QString& stored)
{
    strPword = stored;
    // Cleared before exec(), or a success from an earlier showing would be returned after Esc.
    LoginSucceeded = false;
    txtPassword->clear();
    txtPassword->setFocus();
    exec(); // Esc and the close box reject, leaving LoginSucceeded false
    // The field outlives the showing, so the typed password is dropped from it whatever the
    // outcome.
    txtPassword->clear();
    return LoginSucceeded;
}

void frmLogin::acceptLogin()
{
    bool match = false;
    // Read before the check starts, so the lambda touches no widget.
    const QString typed = txtPassword->text();
    // The slow hash takes a moment on purpose.
    BusyCursor::runAside([&] { match = PasswordHash::verify(typed, strPword); });
    if (match) {
        LoginSucceeded = true;
        // Ends the exec() in ask(), so the flag has to be set first.
        accept();
        return;
    }
    Prompter::instance().message(Texts::wrongPassword(), Texts::loginCaption());
    txtPassword->setFocus();
    // With the wrong text selected, the next keystroke replaces it.
    txtPassword->selectAll();
}

void frmLogin::cancelLogin()
{
    LoginSucceeded = false;
    reject();
}
