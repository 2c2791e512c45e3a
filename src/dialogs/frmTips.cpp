/*
 * Shows a list of instructions one at a time in a single non-modal window. The text is read once
 * into a shared record, and each new window takes its cursor from that record, so reading must
 * come before construction. The buttons move the cursor and then refresh both labels through
 * showCurrent. Confirming or pressing Esc only hides the window and keeps its place, while closing
 * it deletes it, and the next opening begins again at the first instruction.
 */
#include "frmTips.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/Instructions.h"
#include "platform/WindowPlacement.h"

namespace {
// What was read at the first opening of the run.
struct Reading {
    // Tells "not tried yet" apart from "tried and failed", which found alone could not do.
    bool done = false;
    bool found = false;
    QStringList tips;
};

Reading& reading()
{
    static Reading r;
    return r;
}

QPointer<frmTips>& openWindow()
{
    static QPointer<frmTips> w;
    return w;
}

void readOnce()
{
    Reading& r = reading();
    if (r.done)
        return;
    // Set before the outcome is known, so a failed attempt is remembered too and is not repeated
    // at the next opening.
    r.done = true;
    const QString path = Instructions::filePath();
    // A file that cannot be read counts as missing: the window then says where
    // the instructions belong.
    r.found = !path.isEmpty() && Instructions::readFile(path, &r.tips);
    // A failed read may have left some entries behind; they are dropped so that found == false
    // goes with an empty list.
    if (!r.found)
        r.tips.clear();
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
}

frmTips* frmTips::showOne(QWidget* mainWindow)
{
    QPointer<frmTips>& w = openWindow();
    if (!w) {
        // Must run before the constructor, which initialises m_cursor from reading().tips.
        readOnce();
        w = new frmTips(mainWindow);
    }
    // Replaces the title set by the constructor, for a new window and a reused one alike.
    w->setWindowTitle(QStringLiteral("使用说明"));
    WindowPlacement::bringToFront(w);
    return w;
}

frmTips* frmTips::current()
{
    return openWindow();
}

// Call this with no window open: showCurrent looks at the shared record at each refresh, so an
// open window would switch to the missing-file text on its next step.
void frmTips::forgetReading()
{
    reading() = Reading();
}

frmTips::frmTips(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_mainWindow(mainWindow)
    , m_cursor(reading().tips)
{
    setObjectName(QStringLiteral("frmTips"));
    setWindowTitle(QStringLiteral("新手上路"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panelTips"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    auto* heading = new QLabel(QStringLiteral("新手上路(Newuser Winzard)"), panel);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0); font-weight: bold;"));
    m_tipText = new QLabel(panel);
    m_tipText->setObjectName(QStringLiteral("lblTipText"));
    m_tipText->setWordWrap(true);
    m_tipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tipText->setMinimumSize(260, 150);
    auto* panelBox = new QVBoxLayout(panel);
    panelBox->addWidget(heading);
    panelBox->addWidget(m_tipText, 1);

    auto* ok = button(this, "cmdOK", QStringLiteral("确定(&O)"));
    ok->setDefault(true);
    auto* last = button(this, "cmdLastTip", QStringLiteral("上一条提示(&L)"));
    auto* next = button(this, "cmdNextTip", QStringLiteral("下一条提示(&N)"));
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("Label3"));
    m_position->setAlignment(Qt::AlignCenter);
    QFont big = m_position->font();
    big.setPointSizeF(20.25);
    m_position->setFont(big);
    m_position->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));

    auto* side = new QVBoxLayout;
    side->addWidget(ok);
    side->addWidget(last);
    side->addWidget(next);
    side->addStretch(1);
    side->addWidget(m_position);
    auto* box = new QHBoxLayout(this);
    box->addWidget(panel, 1);
    box->addLayout(side);

    connect(ok, &QPushButton::clicked, this, &frmTips::confirm);
    connect(next, &QPushButton::clicked, this, [this] { step(true); });
    connect(last, &QPushButton::clicked, this, [this] { step(false); });

    m_cursor.setIndex(1);
    showCurrent();
    resize(sizeHint().expandedTo(QSize(395, 245)));
}

QString frmTips::tipText() const
{
    return m_tipText->text();
}

QString frmTips::positionText() const
{
    return m_position->text();
}

void frmTips::showCurrent()
{
    // There are three cases: no file shows the missing text, a file with entries shows the current
    // one, and a file without entries leaves the label as it was, which is blank. The position is
    // refreshed in each case.
    if (!reading().found)
        m_tipText->setText(Instructions::missingText());
    else if (m_cursor.count() > 0)
        m_tipText->setText(m_cursor.current());
    m_position->setText(m_cursor.positionText());
}

void frmTips::step(bool forward)
{
    if (forward)
        m_cursor.next();
    else
        m_cursor.previous();
    showCurrent();
}

void frmTips::confirm()
{
    // Hidden, not closed: the next opening shows the same instruction.
    hide();
    // The main window is also this dialog's parent, so the pointer stays valid for the dialog's
    // lifetime; it is null only when showOne was given no window.
    if (m_mainWindow) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}

void frmTips::closeEvent(QCloseEvent* event)
{
    m_cursor.setIndex(0);
    // The base handler calls reject() on a visible dialog, so the close box also passes through
    // confirm() and brings the main window forward before the dialog is deleted.
    QDialog::closeEvent(event);
}

// The base version would finish the dialog, and with WA_DeleteOnClose that deletes it. Hiding
// keeps the current instruction for the next opening.
void frmTips::reject()
{
    confirm();
}
