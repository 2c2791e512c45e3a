/*
 * Moves filter parameters between a window's controls and a record keyed by column name. Columns
 * refer to their controls by Qt object name, so both directions first index the window's child
 * widgets with controlsOf. Reading stores the text or checked state of the controls it finds;
 * writing follows writeOrder, and the column's set decides how a stored value becomes a text, a
 * tick or a chosen option.
 */
#include "FilterParameterControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHash>
#include <QLineEdit>
#include <QWidget>

namespace FilterParameterControls {
namespace {

using FilterParameters::Column;
using FilterParameters::Set;

// Unnamed widgets are left out, and of several with one name the first that findChildren returns
// is kept.
QHash<QString, QWidget*> controlsOf(const QWidget& window)
{
    QHash<QString, QWidget*> byName;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !byName.contains(name))
            byName.insert(name, w);
    }
    return byName;
}

// Clears an option without choosing another one of its group.
void clearOption(QAbstractButton* option)
{
    if (!option->isChecked())
        return;
    // An exclusive group or an auto-exclusive button does not let its checked member be unchecked,
    // so both are lifted for the one call and then put back as they were.
    QButtonGroup* group = option->group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = option->autoExclusive();
    if (groupExclusive)
        group->setExclusive(false);
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(autoExclusive);
    if (groupExclusive)
        group->setExclusive(true);
}

} // namespace

FilterParameters::Record read(const QWidget& window, const std::vector<Column>& columns)
{
    const QHash<QString, QWidget*> controls = controlsOf(window);
    FilterParameters::Record record;
    for (const Column& c : columns) {
        // A name without a control gives null, which fails both casts, and the column stays out of
        // the record.
        QWidget* w = controls.value(c.control);
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            record.insert(c.name, box->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // These two sets are stored as 1 or 0, other buttons in the form that storedFlag
            // gives.
            if (c.set == Set::IntegratedTick || c.set == Set::PositionTick)
                record.insert(c.name, button->isChecked() ? 1 : 0);
            else
                record.insert(c.name, FilterParameters::storedFlag(button->isChecked()));
        }
    }
    return record;
}

FilterParameters::Record readSaved(const QWidget& window)
{
    return read(window, FilterParameters::savedColumns());
}

void write(QWidget& window, const FilterParameters::Record& record)
{
    const QHash<QString, QWidget*> controls = controlsOf(window);
    auto* listSwitch = qobject_cast<QAbstractButton*>(controls.value(QStringLiteral("Option36")));
    for (const Column& c : FilterParameters::writeOrder()) {
        // Asked anew for each column, since a column written earlier may have switched Option36
        // and so changed which columns writtenInMode lets through. The order of writeOrder matters
        // for this.
        const bool listMode = listSwitch && listSwitch->isChecked();
        if (!FilterParameters::writtenInMode(c, listMode))
            continue;
        // A column that the record lacks leaves its control as it is.
        const auto found = record.constFind(c.name);
        if (found == record.constEnd())
            continue;
        QWidget* w = controls.value(c.control);
        switch (c.set) {
        case Set::Range:
        case Set::List:
        case Set::Tolerance:
            if (auto* box = qobject_cast<QLineEdit*>(w))
                if (const auto text = FilterParameters::textOf(*found))
                    box->setText(*text);
            break;
        case Set::PositionTick:
            // The box of a position past the game's stays unticked and disabled.
            if (w && !w->isEnabled())
                break;
            [[fallthrough]];
        case Set::ParityTick:
        case Set::IntegratedTick:
            if (auto* tick = qobject_cast<QAbstractButton*>(w))
                if (const auto on = FilterParameters::tickOf(*found, c.set == Set::ParityTick))
                    tick->setChecked(*on);
            break;
        case Set::Mode:
            if (auto* option = qobject_cast<QAbstractButton*>(w)) {
                if (const auto on = FilterParameters::flagOf(*found)) {
                    if (*on)
                        option->setChecked(true);
                    else
                        clearOption(option);
                }
            }
            break;
        case Set::Switch: {
            const auto on = FilterParameters::flagOf(*found);
            if (!on)
                break;
            // A switch is a pair of options: a stored off checks the partner named by offControl
            // instead of unchecking this one, so one of the two stays chosen.
            QWidget* chosen = *on ? w : controls.value(c.offControl);
            if (auto* option = qobject_cast<QAbstractButton*>(chosen))
                option->setChecked(true);
            break;
        }
        }
    }
}

} // namespace FilterParameterControls
