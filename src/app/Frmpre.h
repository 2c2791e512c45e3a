#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QListWidget;
class UserRegistry;
class frmLogin;
struct AppState;

// The user list shown at start. Accepted when a user has been entered (the state
// then holds UserName, UserDbRelPath and userIndex); rejected by Esc or closing,
// which ends the program.
class Frmpre : public QDialog {
    Q_OBJECT
public:
    Frmpre(UserRegistry& registry, AppState& state, QWidget* parent = nullptr);

    int intUsernum() const;
    // The user number chosen for entering or deleting.
    int intIdx = 0;
    // The stored password value handed to the password prompt.
    QString strPword;

    // The password prompt, made at its first showing and kept.
    frmLogin* login();

public slots:
    void createUser(); // create a user
    void enterSystem(); // enter the system
    void deleteSelectedUser(); // delete the selected user

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool passwordAccepted(int n);
    void setBorders(bool on);

    UserRegistry& m_registry;
    AppState& m_state;
    QFrame* Frame1;
    QListWidget* LstName;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    frmLogin* m_login = nullptr;
};
