/*
 * Turns single digits typed into a row of boxes into a stored draw. Each change of a box runs
 * through boxChanged, which checks the digit and moves the focus on; at the last position it
 * gathers the whole row, settles the period number and hands the draw to the history store. Only
 * when the store accepts it are the digits copied to the settings, the boxes emptied and drawTyped
 * emitted. The rules and the history are read from the shared AppState at each change, so that
 * object must outlive the row.
 */
#include "DrawEntryRow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "AppState.h"
#include "EntryRules.h"
#include "Texts.h"
#include "UserFiles.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

DrawEntryRow::DrawEntryRow(AppState& state, QWidget* area)
    : QObject(area)
    , m_state(state)
{
    m_prompt = new QLabel(Texts::entryPrompt(1), area);
    m_prompt->setObjectName(QStringLiteral("Label12(1)"));
    m_prompt->setWordWrap(true);
    // Positions count from 1 and index m_boxes directly; slot 0 of the eight stays null.
    for (int i = 1; i <= 7; ++i) {
        auto* box = new QLineEdit(area);
        box->setObjectName(QStringLiteral("MaskEdBox1(%1)").arg(i));
        // One digit or sign; an empty box shows "_".
        box->setInputMask(QStringLiteral("#;_"));
        box->setAlignment(Qt::AlignCenter);
        connect(box, &QLineEdit::textChanged, this, [this, i] { boxChanged(i); });
        box->installEventFilter(this);
        m_boxes[size_t(i)] = box;
    }
    m_specialNote = new QLabel(Texts::specialNote(), area);
    m_specialNote->setObjectName(QStringLiteral("Label11(0)"));
    m_specialNote->setWordWrap(true);
    m_specialNote->setVisible(false);
}

QLineEdit* DrawEntryRow::box(int i) const
{
    return i >= 1 && i <= 7 ? m_boxes[size_t(i)] : nullptr;
}

void DrawEntryRow::showPositions(int positions)
{
    for (int i = 1; i <= 7; ++i)
        m_boxes[size_t(i)]->setVisible(i <= positions);
}

void DrawEntryRow::setSpecialNoteShown(bool shown)
{
    m_specialNote->setVisible(shown);
}

void DrawEntryRow::showLoadPrompt()
{
    const HistoryStore& h = m_state.history;
    m_prompt->setText(Texts::entryPrompt(static_cast<long long>(h.period(h.drawCount())) + 1));
}

void DrawEntryRow::showNextPeriodPrompt()
{
    const HistoryStore& h = m_state.history;
    m_prompt->setText(QStringLiteral("在右输入%1 期历史号码:").arg(static_cast<long long>(h.period(h.drawCount())) + 1));
}

void DrawEntryRow::showEmptyHistoryPrompt()
{
    m_prompt->setText(QStringLiteral("在右输入历史号码:"));
}

// Under an input mask text() leaves out the blanks, so an empty box reads as an empty string here
// and is turned into "_". An index outside 1 to 7 gives "_" as well.
QString DrawEntryRow::boxText(int i) const
{
    const QLineEdit* b = box(i);
    const QString t = b ? b->text() : QString();
    return t.isEmpty() ? QStringLiteral("_") : t;
}

void DrawEntryRow::focusBox(int i)
{
    if (QLineEdit* b = box(i)) {
        b->setFocus(Qt::OtherFocusReason);
        b->selectAll();
    }
}

// The signals are blocked because clear() emits textChanged, which would run boxChanged for each
// box that held something.
void DrawEntryRow::clearBoxes()
{
    for (int i = 1; i <= 7; ++i) {
        const QSignalBlocker block(m_boxes[size_t(i)]);
        m_boxes[size_t(i)]->clear();
    }
}

void DrawEntryRow::boxChanged(int index)
{
    HistoryStore& h = m_state.history;
    const int n = m_state.rules.positionCount;
    if (index < 1 || index > n)
        return;
    const QString t = boxText(index);
    if (t == QLatin1String("+") || t == QLatin1String("-") || t == QLatin1String("_"))
        return;
    // A row is begun at its first box: a digit typed further right stays where it is, but the
    // focus goes back to box 1.
    if (boxText(1) == QLatin1String("_")) {
        focusBox(1);
        h.setAnalysisValid(false);
        return;
    }
    if (!EntryRules::typedDigitAccepted(m_state.rules, index, t.toInt())) {
        // A special number beyond its range: the box is emptied for another digit.
        Prompter::instance().beep();
        {
            // Without the blocker, emptying the box would call boxChanged again from inside this
            // call.
            const QSignalBlocker block(box(index));
            box(index)->clear();
        }
        focusBox(index);
        return;
    }
    h.setAnalysisValid(false);
    if (index != n) {
        focusBox(index + 1);
        return;
    }
    // Every box must hold a digit; a sign or an empty box is where the entry goes on.
    DrawDigits digits{};
    // The last box can be filled while an earlier one is still empty. With five positions and box
    // 3 empty, the fifth digit moves the focus to box 3 and nothing is stored.
    for (int p = 1; p <= n; ++p) {
        const std::optional<int> d = EntryRules::wholeNumber(boxText(p));
        if (!d || boxText(p).size() != 1 || !EntryRules::typedDigitAccepted(m_state.rules, p, *d)) {
            focusBox(p);
            return;
        }
        digits[p] = *d;
    }
    // Across a year the next period may be the first of the new year: the person says which.
    int period = h.nextPeriod();
    const QDate today = EntryRules::today();
    // With 2023150 as the newest period and a date in 2024, Yes stores the draw as 2024001 and No
    // as 2023151. Cancel stores nothing.
    if (const auto change = EntryRules::yearChange(h.period(h.drawCount()), today)) {
        const Prompter::Answer answer = Prompter::instance().message(
            Texts::yearChangeQuestion(h.period(h.drawCount()), today.year(), change->sameYear, change->nextYear),
            Texts::appTitle(), Prompter::Buttons::YesNoCancel, Prompter::Icon::Question);
        if (answer != Prompter::Answer::Yes && answer != Prompter::Answer::No)
            return; // the typed digits stay
        period = answer == Prompter::Answer::Yes ? change->nextYear : change->sameYear;
    }
    if (!h.appendTypedDraw(digits, period))
        return; // the store has told the person; the typed digits stay
    // Read after the append, so that the count includes the new draw; it is the section the digits
    // are saved under, with the position as key.
    const int row = h.drawCount();
    const QString app = UserFiles::settingsApp(m_state.UserName);
    for (int p = 1; p <= n; ++p)
        SettingsStore::save(app, QString::number(row), QString::number(p), boxText(p));
    // Comes after the loop above, which still reads the digits from the boxes.
    clearBoxes();
    focusBox(1);
    emit drawTyped();
}

bool DrawEntryRow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // A typed character takes the box's one place, wherever the caret was left.
        auto* b = qobject_cast<QLineEdit*>(watched);
        // Selected text is left alone, since the key replaces it anyway. Keys without text, such
        // as the arrows, do not move the caret here, and the event still goes on to the box.
        if (b && !static_cast<QKeyEvent*>(event)->text().isEmpty() && !b->hasSelectedText())
            b->setCursorPosition(0);
    }
    return QObject::eventFilter(watched, event);
}
