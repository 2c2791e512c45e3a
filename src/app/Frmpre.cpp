/*
 * Shows the list of users and turns a chosen name into the entered user held in the application
 * state. The constructor builds the window, loads the registry, finishes pending renames and fills
 * the list. Three labels act as buttons: eventFilter turns a left click on them into creating,
 * entering or deleting. List rows and registry numbers run side by side, row r being user r + 1,
 * so a change goes to the registry first and the list follows only if that worked. Entering and
 * deleting both need a chosen row and then an accepted password.
 */
#include "Frmpre.h"

#include <optional>

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "AppState.h"
#include "Texts.h"
#include "UserFiles.h"
#include "UserQuestions.h"
#include "UserRegistry.h"
#include "frmLogin.h"
#include "platform/BusyCursor.h"
#include "platform/Prompter.h"

namespace {
// Fills the %1 of the constructor's style sheet, so the frame and its three labels share one
// background.
const char* const kRed = "rgb(237, 0, 14)";

// The object name is more than a tag: the style sheet selects these labels by it. The box frame
// set here is the border that eventFilter and setBorders switch on and off.
QLabel* makeButtonLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setLineWidth(1);
    l->setMinimumSize(90, 30);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// The row of the user name chosen in the list; none, after asking for one with
// `ask`, when no name is chosen.
std::optional<int> chosenRow(const QListWidget* list, const QString& ask)
{
    const int row = list->currentRow();
    const QListWidgetItem* item = row >= 0 ? list->item(row) : nullptr;
    // The current row alone is not enough, because a list can have a current item that is not
    // selected. An empty list gives row -1 and so a null item, which ends here too.
    if (!item || !item->isSelected() || item->text().isEmpty()) {
        Prompter::instance().message(ask, Texts::userNameError());
        return std::nullopt;
    }
    return row;
}
}

// The widgets come first, since the registry's names are put straight into LstName. The names are
// read only after completeRenames(), so the list shows the outcome of the renames.
Frmpre::Frmpre(UserRegistry& registry, AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_registry(registry)
    , m_state(state)
{
    setObjectName(QStringLiteral("Frmpre"));
    setWindowTitle(Texts::listCaption());
    setAutoFillBackground(true);
    // A drawn background in place of a picture: dark red fading to gold.
    setStyleSheet(QStringLiteral(
        "Frmpre { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7a0008, stop:1 #d8a200); }"
        "QLabel#caption1 { color: white; font-size: 20px; font-weight: bold; }"
        "QLabel#caption2 { color: #fff3c0; font-size: 15px; }"
        "QFrame#Frame1, QLabel#Label2, QLabel#Label3, QLabel#Label4 { background: %1; color: white; }"
        "QFrame#Frame1 { border: 1px solid #5a0000; }"
        "QLabel#frameTitle { color: white; font-weight: bold; }")
                      .arg(QLatin1String(kRed)));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Without tracking, the frame would get move events only while a button is held, and
    // eventFilter needs them to bring the labels' borders back.
    Frame1->setMouseTracking(true);
    Frame1->installEventFilter(this);
    auto* frameTitle = new QLabel(Texts::listFrame(), Frame1);
    frameTitle->setObjectName(QStringLiteral("frameTitle"));
    LstName = new QListWidget(Frame1);
    LstName->setObjectName(QStringLiteral("LstName"));
    Label2 = makeButtonLabel(QStringLiteral("Label2"), Texts::newUser(), Frame1);
    Label4 = makeButtonLabel(QStringLiteral("Label4"), Texts::deleteUser(), Frame1);
    Label3 = makeButtonLabel(QStringLiteral("Label3"), Texts::enterSystem(), Frame1);
    // QLabel has no clicked signal, so clicks are picked up by the filter.
    for (QLabel* l : {Label2, Label3, Label4})
        l->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2);
    buttons->addWidget(Label4);
    buttons->addWidget(Label3);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(frameTitle);
    frameLayout->addWidget(LstName);
    frameLayout->addLayout(buttons);

    auto* caption1 = new QLabel(Texts::listLine1(), this);
    caption1->setObjectName(QStringLiteral("caption1"));
    caption1->setAlignment(Qt::AlignCenter);
    auto* caption2 = new QLabel(Texts::listLine2(), this);
    caption2->setObjectName(QStringLiteral("caption2"));
    caption2->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(Texts::listCaption(), this);
    // Shares the name caption1 with the line below the frame so that the same style rule applies
    // to both.
    title->setObjectName(QStringLiteral("caption1"));
    title->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(Frame1);
    layout->addSpacing(8);
    layout->addWidget(caption1);
    layout->addWidget(caption2);
    resize(460, 400);

    // Start: read the list, give the files of a user renamed in the last run
    // their new name, and select the user entered last.
    m_registry.load();
    // One warning for each rename that could not be finished; with none left over, the loop shows
    // nothing.
    for (const UserRegistry::UnfinishedRename& u : m_registry.completeRenames())
        Prompter::instance().message(Texts::renameNotCompleted(u.from, u.to, Database::causeOf(u.failure), u.undone),
                                     Texts::appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
    for (const QString& n : m_registry.names())
        LstName->addItem(n);
    // User numbers start at 1, so a value below 1 means there is no user to preselect.
    const int def = m_registry.defaultIndex();
    if (def >= 1) {
        const QString wanted = m_registry.name(def);
        // Looks for the text instead of using def - 1, so no row is chosen if none carries the
        // name.
        for (int r = 0; r < LstName->count(); ++r) {
            if (LstName->item(r)->text() == wanted) {
                LstName->setCurrentRow(r);
                break;
            }
        }
    }

    // Centres the window in the screen area left free by taskbars. For a 1920 by 1040 area at the
    // origin and a 460 by 400 window, this is (959, 519) - (229, 199) = (730, 320).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

int Frmpre::intUsernum() const
{
    return m_registry.count();
}

// The prompt is a child of this dialog, so Qt deletes it along with the dialog.
frmLogin* Frmpre::login()
{
    if (!m_login)
        m_login = new frmLogin(this);
    return m_login;
}

// Takes a user number counted from 1. An empty stored value means the user has no password, and is
// accepted without showing the prompt.
bool Frmpre::passwordAccepted(int n)
{
    strPword = m_registry.storedPassword(n);
    if (strPword.isEmpty())
        return true;
    return login()->ask(strPword);
}

void Frmpre::createUser()
{
    Prompter& p = Prompter::instance();
    if (m_registry.count() >= UserRegistry::kMaxUsers) {
        p.message(Texts::listFull(), Texts::appTitle());
        return;
    }
    // With four users the suggested name ends in 5. No name returned means the user gave up, and
    // nothing has been changed yet.
    const std::optional<QString> name = UserQuestions::askName(
        QStringLiteral("新用户") + QString::number(m_registry.count() + 1),
        [this](const QString& n) { return m_registry.isTaken(n); });
    if (!name)
        return;
    const QString password = UserQuestions::askNewPassword();
    QString stored;
    // The lambda writes `stored` by reference and it is read right below, so runAside must have
    // finished the work when it returns. Without a password `stored` stays empty, the value
    // passwordAccepted takes as "no password".
    if (!password.isEmpty())
        BusyCursor::runAside([&] { stored = m_registry.hashFor(password); });
    UserRegistry::Status st;
    {
        // The inner block ends the busy cursor before any message box below is shown.
        BusyCursor busy;
        st = m_registry.createStored(*name, stored);
    }
    const QString cause = Database::causeOf(m_registry.lastFailure());
    if (st == UserRegistry::Status::FolderFailed) {
        p.message(Texts::folderNotCreated(UserFiles::folder(*name), cause), Texts::appTitle(), Prompter::Buttons::Ok,
                  Prompter::Icon::Warning);
        return;
    }
    if (st == UserRegistry::Status::FilesFailed || st == UserRegistry::Status::ListFailed) {
        p.message(Texts::userNotCreated(*name, cause), Texts::appTitle(), Prompter::Buttons::Ok,
                  Prompter::Icon::Warning);
        return;
    }
    // Any other status ends without a message and leaves the list as it was.
    if (st != UserRegistry::Status::Done)
        return;
    // The new name goes to the end so that the rows before it keep their numbers; after four names
    // it becomes row 4, user 5.
    LstName->addItem(*name);
    LstName->setCurrentRow(LstName->count() - 1);
}

void Frmpre::enterSystem()
{
    const std::optional<int> row = chosenRow(LstName, Texts::selectToEnter());
    if (!row)
        return;
    // Rows count from 0 and users from 1: the first row is user 1.
    intIdx = *row + 1;
    const QString name = LstName->item(*row)->text();
    // The list can be edited by hand; a name that is no plain folder name never becomes a path.
    if (!UserFiles::isUsableName(name)) {
        Prompter::instance().message(Texts::nameUnusable(), Texts::userNameError(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        return;
    }
    // This is set before the password question, so it can already name this user when the password
    // is refused. The three state fields belong together only once accept() has been reached.
    m_state.UserDbRelPath = UserFiles::mainDbRelPath(name);
    if (!passwordAccepted(intIdx))
        return;
    m_registry.recordEntered(intIdx);
    m_state.UserName = name;
    m_state.userIndex = intIdx;
    accept();
}

// Asks for confirmation first and the password second; a user without a password is deleted on the
// confirmation alone.
void Frmpre::deleteSelectedUser()
{
    const std::optional<int> row = chosenRow(LstName, Texts::selectToDelete());
    if (!row)
        return;
    intIdx = *row + 1;
    Prompter& p = Prompter::instance();
    if (p.message(Texts::confirmDelete(), Texts::confirmDeleteTitle(), Prompter::Buttons::OkCancel,
                  Prompter::Icon::Question) != Prompter::Answer::Ok)
        return;
    if (!passwordAccepted(intIdx)) {
        p.message(Texts::noRightToDelete(), Texts::appTitle());
        return;
    }
    // Only a failed list write keeps the row; with any other status the name leaves the list.
    if (m_registry.remove(intIdx) == UserRegistry::Status::ListFailed) {
        p.message(Texts::userNotDeleted(LstName->item(*row)->text(), Database::causeOf(m_registry.lastFailure())),
                  Texts::appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    // takeItem() hands the item over to the caller, so it must be deleted here. Later rows move
    // up: after removing row 1 of four, old rows 2 and 3 become 1 and 2.
    delete LstName->takeItem(*row);
    // Removing a row can make a neighbour current. Clearing both the current row and the selection
    // makes the next command ask for a fresh choice.
    LstName->setCurrentRow(-1);
    LstName->clearSelection();
}

void Frmpre::setBorders(bool on)
{
    for (QLabel* l : {Label2, Label3, Label4})
        l->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
}

// Gives the labels their button behaviour: the border vanishes when the pointer enters, returns on
// a press, and comes back on all three once the pointer moves over the bare frame.
bool Frmpre::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && (label == Label2 || label == Label3 || label == Label4)) {
        switch (event->type()) {
        case QEvent::Enter:
            label->setFrameShape(QFrame::NoFrame);
            break;
        case QEvent::MouseButtonPress:
            label->setFrameShape(QFrame::Box);
            break;
        case QEvent::MouseButtonRelease: {
            const auto* me = static_cast<QMouseEvent*>(event);
            // The label still receives the release when the pointer was dragged off it, with a
            // position outside its rectangle. Checking the position lets the user cancel a click
            // that way.
            if (me->button() == Qt::LeftButton && label->rect().contains(me->position().toPoint())) {
                if (label == Label2)
                    createUser();
                else if (label == Label3)
                    enterSystem();
                else
                    deleteSelectedUser();
                // The click is used up here; every other event goes on to QDialog's own filter.
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == Frame1 && event->type() == QEvent::MouseMove) {
        setBorders(true);
    }
    return QDialog::eventFilter(watched, event);
}
