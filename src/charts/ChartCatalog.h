#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "history/GameRules.h"

class HistoryStore;
class QDialog;
class QWidget;

// What a chart or statistics window is opened with.
struct ChartContext {
    HistoryStore* history = nullptr; // the held draws and their statistics
    GameRules rules;
    QString column; // the statistic column of `fig` shown by frm3Dtec and frm3Dtj
    int followLag = 0; // FrmGs: 0 follow statistics, 1 jump statistics
    QString userFolder; // where a chart's print dialog proposes its file
};

// The chart and statistics windows by name (`frm3Dtec`, `Frmtec1`, ...). Each
// opening makes the window anew and shows it modally.
namespace ChartCatalog {

// Whether the program has a window of that name.
bool has(const QString& name);
// The names of every window, in order.
QStringList names();
// The window, made for one opening; nullptr for an unknown name.
QDialog* make(const QString& name, const ChartContext& context, QWidget* parent);
// Makes the window, shows it modally and returns when it is closed. False for
// an unknown name.
bool open(const QString& name, const ChartContext& context, QWidget* parent);

// Test hook: what is done with a window instead of running its event loop
// (it is deleted when the runner returns).
void setModalRunner(std::function<void(QDialog*)> runner);

} // namespace ChartCatalog
