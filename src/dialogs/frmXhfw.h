#pragma once

#include <optional>
#include <utility>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include "picking/Pickers.h"

// The period-range dialog of the frequency pickers: all draws, the draws of a
// period range, or the latest N draws. One dialog lives for the whole run; its
// button only hides it, so the next showing keeps the choice and the numbers.
// Closing it by the close box discards it, and the command then counts all draws.
class frmXhfw : public QDialog {
    Q_OBJECT
public:
    // `firstLast`: the periods of the oldest and the newest held draw, empty when none.
    explicit frmXhfw(std::optional<std::pair<long long, long long>> firstLast, QWidget* parent = nullptr);

    // Shows the dialog of this run modally (creating it with `firstLast` when there
    // is none, kept by `owner`) over the window `over` it is asked from (the
    // owner when none is given) and returns the choice.
    static PeriodChoice ask(std::optional<std::pair<long long, long long>> firstLast,
                            QWidget* owner = nullptr, QWidget* over = nullptr);
    // The dialog of this run, if one exists.
    static frmXhfw* current();
    // Discards the dialog of this run.
    static void discard();

    // The choice as the dialog shows it now.
    PeriodChoice choice() const;

    qint32 XhLngMin = 0;
    qint32 XhLngMax = 0;
    qint32 XhlngQs = 0;

    QRadioButton* Option1[3] = {};
    QLineEdit* Text1[3] = {};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readPeriodBoxes();
    static QPointer<frmXhfw>& instanceRef();
};
