// The chart and statistics windows of the analysis menus on a history of 3,000
// draws: from making a window to its first paint on screen, drawn or counted
// from the held draws (the parameter list read from the draw table).
#include <QApplication>
#include <QDialog>
#include <QDir>

#include "BenchSupport.h"
#include "charts/ChartCatalog.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Templates.h"

// Fills one history store and lets every window read it through a shared context. Each named
// window is made, shown, painted and deleted five times, and the median of the five times is
// printed under its name. The store lives in an inner block, so it is gone before its connection
// is closed.
ORVANE_BENCH_CASE(trendcharts)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("trendcharts.mdb"));
    const QString connection = QStringLiteral("trendcharts-bench");
    if (!Database::create(path, Templates::historySchema())
        || Database::open(path, connection) != Database::OpenStatus::Ok)
        Bench::fail(QStringLiteral("trend chart database"));
    {
        GameRules rules;
        rules.positionCount = 7;
        HistoryStore store;
        store.load(Database::get(connection), rules);
        const std::vector<DrawDigits> draws = Bench::randomDraws(3000, 31u);
        if (store.appendDraws(draws) != HistoryStore::AppendResult::Appended)
            Bench::fail(QStringLiteral("trend chart draws"));
        ChartContext context;
        context.history = &store;
        context.rules = rules;
        for (const char* name : {"Frmtec1", "Frmtec2", "Frmtec3", "Frmtec4", "FrmDiv3", "FrmDiv5", "Frmjo", "Frmbm",
                                 "frm3D", "FrmCir", "frmGl", "FrmJcsarr", "FrmXg", "FrmGs"}) {
            std::vector<double> times;
            for (int run = 0; run < 5; ++run) {
                const auto start = Bench::Clock::now();
                // Made without a parent, so the loop itself has to delete the window.
                QDialog* window = ChartCatalog::make(QString::fromLatin1(name), context, nullptr);
                if (!window)
                    Bench::fail(QStringLiteral("no window ") + QString::fromLatin1(name));
                window->show();
                // Paints at once instead of queueing a paint; the call after it handles the events
                // still waiting.
                window->repaint();
                QApplication::processEvents();
                // Taken before the delete, so closing down the window is not counted.
                times.push_back(Bench::secondsSince(start) * 1000.0);
                delete window;
            }
            // The temporary byte array lives until the call ends, so the name's pointer stays
            // valid. With times of 90, 20, 21, 22 and 20 the median is 21, untouched by the slow
            // first opening.
            Bench::print(QStringLiteral("%1_open_3000_ms").arg(QString::fromLatin1(name)).toLatin1().constData(),
                         Bench::median(times));
        }
    }
    Database::close(connection);
}
