#include "QtPrompter.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSpacerItem>
#include <QTextLayout>

#include "platform/TitleBar.h"

namespace {
QWidget* parentWindow()
{
    return QApplication::activeWindow();
}

// The widest a question may be: the work area of its screen less the borders a
// window manager draws around it.
int widestQuestion(const QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QWIDGETSIZE_MAX;
    return std::max(200, screen->availableGeometry().width() - 40);
}

// `text` broken into lines no wider than `width` where it allows a break (between
// Chinese characters, at spaces), its own line breaks kept.
QString inLines(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines.join(QLatin1Char('\n'));
}

// A question asked in the middle of a busy step shows the normal pointer while it waits.
class AskingCursor {
public:
    AskingCursor() : m_busy(QApplication::overrideCursor() != nullptr)
    {
        if (m_busy)
            QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~AskingCursor()
    {
        if (m_busy)
            QApplication::restoreOverrideCursor();
    }
    AskingCursor(const AskingCursor&) = delete;
    AskingCursor& operator=(const AskingCursor&) = delete;

private:
    bool m_busy;
};
}

Prompter::Answer QtPrompter::message(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    AskingCursor asking;
    QMessageBox box(parentWindow());
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case Buttons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"},
        {QMessageBox::No, "否"}, {QMessageBox::Retry, "重试"}};
    for (const auto& [button, caption] : captions) {
        if (QAbstractButton* b = box.button(button))
            b->setText(QString::fromUtf8(caption));
    }
    // A message box wraps a long text itself and keeps to the screen. It sizes
    // itself to its text on showing, which may leave its title cut: a strut as
    // wide as the title needs holds it open.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleBar::widthForTitle(box) - grid->contentsMargins().left()
                                          - grid->contentsMargins().right(),
                                      0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    default: return Answer::Cancel;
    }
}

std::optional<QString> QtPrompter::input(const QString& prompt, const QString& title,
                                         const QString& defaultText, bool password)
{
    AskingCursor asking;
    QInputDialog dlg(parentWindow());
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    dlg.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    // A long prompt is broken into lines of a comfortable length rather than
    // widening the box past the screen.
    const int widest = widestQuestion(dlg.parentWidget());
    if (auto* label = dlg.findChild<QLabel*>())
        label->setText(inLines(prompt, label->font(), std::min(widest, 640) - 40));
    // Wide enough to show the offered answer whole (a saved name carries its date
    // and time), as far as the screen has room.
    int width = std::min(dlg.sizeHint().width(), widest);
    if (const QLineEdit* edit = dlg.findChild<QLineEdit*>(); edit && !password)
        width = std::clamp(edit->fontMetrics().horizontalAdvance(defaultText) + 60, width, widest);
    dlg.setMaximumWidth(widest);
    dlg.resize(width, dlg.sizeHint().height());
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

QString QtPrompter::openFileName(const QString& title, const QString& dir, const QString& filter)
{
    AskingCursor asking;
    return QFileDialog::getOpenFileName(parentWindow(), title, dir, filter);
}

QString QtPrompter::saveFileName(const QString& title, const QString& dir, const QString& filter)
{
    AskingCursor asking;
    return QFileDialog::getSaveFileName(parentWindow(), title, dir, filter);
}

bool QtPrompter::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtPrompter::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void QtPrompter::beep()
{
    QApplication::beep();
}

std::optional<int> QtPrompter::popupMenu(const QString& title, const QStringList& items)
{
    AskingCursor asking;
    QMenu menu(title);
    for (const QString& item : items)
        menu.addAction(item);
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return std::nullopt;
    return int(menu.actions().indexOf(chosen));
}
