/*
 * Turns a window's name into a freshly built dialog and runs it. A static table pairs each name
 * with a function that constructs the window from a ChartContext; has() and names() read only its
 * keys, while make() calls the function it finds. open() goes through make(), takes ownership of
 * the result and either runs its event loop or hands it to the runner kept in modalRunner(). That
 * runner is one setting for the whole program.
 */
#include "ChartCatalog.h"

#include <map>

#include <QDialog>
#include <memory>

#include "ChartWindow.h"
#include "FrmCir.h"
#include "FrmGs.h"
#include "FrmJcsarr.h"
#include "FrmXg.h"
#include "frm3D.h"
#include "FrmBigb.h"
#include "FrmBigg.h"
#include "frm3Dtec.h"
#include "frm3Dtj.h"
#include "frmBigt.h"
#include "TrendWindows.h"
#include "frmGl.h"
#include "history/HistoryStore.h"

namespace ChartCatalog {

namespace {

using Factory = std::function<QDialog*(const ChartContext&, QWidget*)>;

// One line per window.
const std::map<QString, Factory>& factories()
{
    // Each factory dereferences c.history without a test, so the context must carry a store before
    // any window is made. Keys match by exact letter case: "frmbigb" does not find "FrmBigb".
    static const std::map<QString, Factory> table{
        {QStringLiteral("frm3Dtec"), [](const ChartContext& c, QWidget* p) { return new frm3Dtec(*c.history, c.column, p); }},
        {QStringLiteral("frm3Dtj"), [](const ChartContext& c, QWidget* p) { return new frm3Dtj(*c.history, c.column, p); }},
        {QStringLiteral("FrmBigb"), [](const ChartContext& c, QWidget* p) { return new FrmBigb(*c.history, p); }},
        {QStringLiteral("FrmBigg"), [](const ChartContext& c, QWidget* p) { return new FrmBigg(*c.history, p); }},
        {QStringLiteral("frmBigt"), [](const ChartContext& c, QWidget* p) { return new frmBigt(*c.history, p); }},
        {QStringLiteral("Frmtec1"), [](const ChartContext& c, QWidget* p) { return new Frmtec1(*c.history, p); }},
        {QStringLiteral("Frmtec2"), [](const ChartContext& c, QWidget* p) { return new Frmtec2(*c.history, p); }},
        {QStringLiteral("Frmtec3"), [](const ChartContext& c, QWidget* p) { return new Frmtec3(*c.history, p); }},
        {QStringLiteral("Frmtec4"), [](const ChartContext& c, QWidget* p) { return new Frmtec4(*c.history, p); }},
        {QStringLiteral("FrmDiv3"), [](const ChartContext& c, QWidget* p) { return new FrmDiv3(*c.history, p); }},
        {QStringLiteral("FrmDiv5"), [](const ChartContext& c, QWidget* p) { return new FrmDiv5(*c.history, p); }},
        {QStringLiteral("Frmjo"), [](const ChartContext& c, QWidget* p) { return new Frmjo(*c.history, p); }},
        {QStringLiteral("Frmbm"), [](const ChartContext& c, QWidget* p) { return new Frmbm(*c.history, p); }},
        {QStringLiteral("frm3D"), [](const ChartContext& c, QWidget* p) { return new frm3D(*c.history, p); }},
        {QStringLiteral("FrmCir"), [](const ChartContext& c, QWidget* p) { return new FrmCir(*c.history, p); }},
        {QStringLiteral("frmGl"), [](const ChartContext& c, QWidget* p) { return new frmGl(*c.history, c.rules.specialMax, p); }},
        {QStringLiteral("FrmXg"), [](const ChartContext& c, QWidget* p) { return new FrmXg(*c.history, p); }},
        {QStringLiteral("FrmGs"), [](const ChartContext& c, QWidget* p) { return new FrmGs(*c.history, c.followLag, p); }},
        {QStringLiteral("FrmJcsarr"), [](const ChartContext& c, QWidget* p) { return new FrmJcsarr(c.history->historyDatabase(), c.rules.positionCount, p); }},
    };
    return table;
}

// Empty until setModalRunner() fills it, and open() takes empty to mean the real event loop.
std::function<void(QDialog*)>& modalRunner()
{
    static std::function<void(QDialog*)> runner;
    return runner;
}

} // namespace

bool has(const QString& name)
{
    return factories().count(name) > 0;
}

// The order is the map's own, by character code, so names starting with "F" come before those
// starting with "f".
QStringList names()
{
    QStringList out;
    for (const auto& entry : factories())
        out << entry.first;
    return out;
}

QDialog* make(const QString& name, const ChartContext& context, QWidget* parent)
{
    const auto it = factories().find(name);
    if (it == factories().end())
        return nullptr;
    QDialog* window = it->second(context, parent);
    // The cast gives null for a dialog that is not a ChartWindow; such a window is returned
    // without a print folder.
    if (auto* chart = qobject_cast<ChartWindow*>(window))
        chart->setPrintFolder(context.userFolder);
    return window;
}

bool open(const QString& name, const ChartContext& context, QWidget* parent)
{
    // The window has a parent, yet it is deleted here on return rather than with the parent, so
    // closed windows do not pile up. Its destructor takes it off the parent's list of children,
    // which rules out a second deletion.
    std::unique_ptr<QDialog> window(make(name, context, parent));
    if (!window)
        return false;
    if (modalRunner())
        modalRunner()(window.get());
    else
        window->exec();
    return true;
}

void setModalRunner(std::function<void(QDialog*)> runner)
{
    modalRunner() = std::move(runner);
}

} // namespace ChartCatalog
