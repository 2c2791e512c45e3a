/*
 * Builds the about window and answers its two buttons. The helpers make labels, separator lines
 * and buttons that are children of the dialog and carry an object name; the constructor places
 * them in nested layouts and wires the buttons. Nothing is kept after construction: one button
 * closes the window, the other shows a message through Prompter.
 */
#include "frmAbout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Texts.h"
#include "dialogs/VersionText.h"
#include "platform/Prompter.h"

namespace {
QLabel* navyLabel(QWidget* parent, const char* name, const QString& text, const QString& family, double points)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    // The label's own family goes second, so text still has a usable font where the named one is
    // not installed. An empty family keeps the default font.
    if (!family.isEmpty())
        f.setFamilies({family, f.family()});
    f.setPointSizeF(points);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); background: transparent;"));
    return l;
}

QFrame* separator(QWidget* parent, const char* name, const QColor& colour, int width)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFixedHeight(width);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colour.name()));
    return line;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(84);
    return b;
}
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    // Not modal, so show() leaves the other windows usable.
    setModal(false);

    auto* series = navyLabel(this, "Label1", QStringLiteral("Skelmi系列彩票软件"), QStringLiteral("黑体"), 26.25);
    auto* product = navyLabel(this, "Label2", QStringLiteral("Orvane数字彩票助理"), QStringLiteral("楷体_GB2312"), 21.75);
    auto* version = navyLabel(this, "lblVersion", programVersionText(), QStringLiteral("宋体"), 12);
    // Overrides the centring that navyLabel() gives.
    version->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* ok = button(this, "cmdOK", QStringLiteral("确定(&O)"));
    ok->setDefault(true);
    auto* sysInfo = button(this, "cmdSysInfo", QStringLiteral("系统信息(&S)"));
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    connect(sysInfo, &QPushButton::clicked, this, &frmAbout::startSystemInformation);
    // The tab order is set explicitly because the layout below puts sysInfo above ok.
    setTabOrder(ok, sysInfo);

    auto* versionRow = new QHBoxLayout;
    versionRow->addSpacing(60);
    versionRow->addWidget(version);
    versionRow->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(sysInfo);
    buttons->addWidget(ok);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addLayout(buttons);

    auto* box = new QVBoxLayout(this);
    box->addWidget(series);
    box->addWidget(product);
    box->addLayout(versionRow);
    // The stretch takes spare height, keeping the lines and buttons at the bottom.
    box->addStretch(1);
    box->setSpacing(6);
    // A grey line of 1 pixel directly above a white one of 2 looks like an engraved groove.
    box->addWidget(separator(this, "Line1(1)", QColor(128, 128, 128), 1));
    box->addWidget(separator(this, "Line1(0)", QColor(255, 255, 255), 2));
    box->addLayout(bottom);
    // Runs after the layouts are filled, since sizeHint() is computed from them; 385 by 284 is the
    // least size, and a larger hint wins in either direction.
    resize(sizeHint().expandedTo(QSize(385, 284)));
    ok->setFocus();
}

void frmAbout::startSystemInformation()
{
    // There is no system-information program to look up here, so the button says so.
    Prompter::instance().message(QStringLiteral("此时系统信息不可用"), Texts::appTitle(), Prompter::Buttons::Ok,
                                 Prompter::Icon::None);
}
