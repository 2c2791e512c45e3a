#include "frmXhfw.h"

#include <algorithm>
#include <iterator>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AuxDialogs.h"
#include "platform/Prompter.h"

namespace {
// Nine digits always fit the 32-bit members.
constexpr int kBoxLength = 9;
}

frmXhfw::frmXhfw(std::optional<std::pair<long long, long long>> firstLast, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmXhfw"));
    setWindowTitle(QStringLiteral("frmXhfw"));

    auto* frame = new QGroupBox(QStringLiteral("高/低频选号范围设定"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    const char* captions[3] = {"所有期数检索", "指定区间检索", "指定期数检索"};
    const char* design[3] = {"2003001", "2004001", "100"};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(captions[i]), frame);
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        Text1[i] = new QLineEdit(QString::fromUtf8(design[i]), frame);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        Text1[i]->setMaxLength(kBoxLength);
        Text1[i]->installEventFilter(this);
    }
    Option1[0]->setChecked(true);

    auto* rows = new QVBoxLayout(frame);
    rows->addWidget(Option1[0]);
    auto* range = new QHBoxLayout;
    range->addWidget(Option1[1]);
    range->addWidget(Text1[0]);
    auto* to = new QLabel(QStringLiteral("到"), frame);
    to->setObjectName(QStringLiteral("Label1"));
    range->addWidget(to);
    range->addWidget(Text1[1]);
    rows->addLayout(range);
    auto* latest = new QHBoxLayout;
    latest->addWidget(Option1[2]);
    auto* before = new QLabel(QStringLiteral("前"), frame);
    before->setObjectName(QStringLiteral("Label2(0)"));
    auto* draws = new QLabel(QStringLiteral("期"), frame);
    draws->setObjectName(QStringLiteral("Label2(1)"));
    latest->addWidget(before);
    latest->addWidget(Text1[2]);
    latest->addWidget(draws);
    latest->addStretch();
    rows->addLayout(latest);

    // The only button is the default one: Return presses it, as in every other dialog.
    auto* ok = new QPushButton(QStringLiteral("确定(&K)"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    main->addLayout(buttons);

    if (firstLast) {
        Text1[0]->setText(QString::number(firstLast->first));
        Text1[1]->setText(QString::number(firstLast->second));
    }
    // The members always mirror the boxes, from creation on.
    readPeriodBoxes();
    for (QLineEdit* box : Text1)
        connect(box, &QLineEdit::textChanged, this, [this] { readPeriodBoxes(); });
}

void frmXhfw::readPeriodBoxes()
{
    XhLngMin = AuxDialogs::periodBoxValue(Text1[0]->text());
    XhLngMax = AuxDialogs::periodBoxValue(Text1[1]->text());
    XhlngQs = AuxDialogs::periodBoxValue(Text1[2]->text());
}

bool frmXhfw::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only digits are typed into the boxes; Backspace and every other character
        // are dropped with a beep. Keys without a character (Delete, arrows) act as usual,
        // and so do shortcuts and the keys of the dialog (Return, Tab, Esc).
        static constexpr int kDialogKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Escape};
        if (key->key() == Qt::Key_Delete || (key->modifiers() & Qt::ControlModifier)
            || std::find(std::begin(kDialogKeys), std::end(kDialogKeys), key->key()) != std::end(kDialogKeys))
            return QDialog::eventFilter(watched, event);
        const QString text = key->text();
        const bool isDigit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
        if (key->key() == Qt::Key_Backspace || (!text.isEmpty() && !isDigit)) {
            Prompter::instance().beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

PeriodChoice frmXhfw::choice() const
{
    PeriodChoice c;
    c.mode = Option1[0]->isChecked() ? PeriodChoice::AllDraws
           : Option1[1]->isChecked() ? PeriodChoice::PeriodRange
                                      : PeriodChoice::LatestDraws;
    c.first = XhLngMin;
    c.last = XhLngMax;
    c.latest = XhlngQs;
    return c;
}

QPointer<frmXhfw>& frmXhfw::instanceRef()
{
    static QPointer<frmXhfw> dialog;
    return dialog;
}

frmXhfw* frmXhfw::current()
{
    return instanceRef().data();
}

void frmXhfw::discard()
{
    delete instanceRef().data();
    instanceRef().clear();
}

PeriodChoice frmXhfw::ask(std::optional<std::pair<long long, long long>> firstLast, QWidget* owner, QWidget* over)
{
    if (!instanceRef())
        instanceRef() = new frmXhfw(firstLast, owner);
    frmXhfw* dialog = instanceRef();
    // Shown over the window it was asked from, which stays in front with it; kept
    // by its owner in between, so that a window closed meanwhile takes it along.
    QWidget* home = dialog->parentWidget();
    const bool moved = over && over != home;
    if (moved)
        dialog->setParent(over, dialog->windowFlags());
    const int result = dialog->exec();
    if (moved && instanceRef())
        dialog->setParent(home, dialog->windowFlags());
    if (result == QDialog::Accepted)
        return dialog->choice();
    // Closed by its close box: the dialog starts afresh, and the command counts all draws.
    discard();
    return PeriodChoice{};
}
