/*
 * Runs the picking, filter and chart commands that ask for typed input and ends each one at every
 * one of its questions in turn, once by Cancel and once by an empty answer. Setup gives every
 * command something it could change: draws, picks, a saved set, a saved filter setting and open
 * windows. A case holds a command and the answers of a full run; the loop queues the answers
 * before the chosen question, then the ending one, and runs the command. A Snapshot taken before
 * must equal one taken after, and answers left in the queue are drained so that the next run
 * starts empty.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "../platform/XlsFixture.h"
#include "FrmmainTestUtil.h"
#include "app/MainWiring.h"
#include "candidates/CandidateStore.h"
#include "charts/AnalysisGrid.h"
#include "charts/FrmXg.h"
#include "charts/Frmpic.h"
#include "dialogs/frmnmFind.h"
#include "filter/CandidateHub.h"
#include "filter/FilterSession.h"
#include "filter/FilterWindow.h"
#include "filter/frmFind.h"
#include "filter/templates/CanshuTable.h"
#include "picking/PickModel.h"
#include "picking/frmSltnum.h"
#include "platform/Database.h"

namespace {

// One thing the person is asked for, or a file the person chooses.
struct Answer {
    // True when the text is a path queued for the file chooser. Such an answer is supplied but is
    // not counted as a question to end.
    bool file;
    QString text;
};
Answer in(const char* text) { return {false, QString::fromUtf8(text)}; }
Answer file(const QString& path) { return {true, path}; }

// What a question ended early must leave as it was: the picks, the filter
// window's table, its captions and held super-filter inputs, every stored list,
// the analysis tables and the windows shown.
struct Snapshot {
    QStringList picks;
    // Empty when the filter window has no table at the time of the snapshot.
    std::optional<CandidateTable> table;
    // One "objectName=styleSheet" entry for each button, so a change of a button's styling shows
    // up here; its text is not recorded.
    QStringList captions;
    QStringList superInputs;
    QStringList stored;
    QStringList analysis;
    QStringList windows;

    // Two tables are compared by content. If either is absent, the snapshots match in this field
    // only when both are absent.
    bool operator==(const Snapshot& o) const
    {
        const bool sameTable = table && o.table ? table->sameContent(*o.table) : table.has_value() == o.table.has_value();
        return sameTable && picks == o.picks && captions == o.captions && superInputs == o.superInputs
            && stored == o.stored && analysis == o.analysis && windows == o.windows;
    }
};

QString rowsOf(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return QStringLiteral("<none>");
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << q.value(c).toString();
        rows << cells.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char(';'));
}

} // namespace

// Every question of the picking, filter and chart commands: Cancel, or an empty
// answer, at any of its questions ends the command; nothing is picked, filtered,
// stored, counted or coloured, and nothing further is asked. (The prize commands
// ask no question.)
TEST_F(FrmmainFixture, CancelOrAnEmptyAnswerAtAnyQuestionEndsTheCommandWithNoChange)
{
    setting("Base", "Rulebit", QStringLiteral("3"));
    win = std::make_unique<Frmmain>(state, &reg);
    Frmmain& main = *win;
    MainWiring wiring(main, state);
    ASSERT_TRUE(main.start());
    // Four draws give the frequency, omission and pair counts something to work on.
    for (auto d : {std::array<int, 3>{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 5, 9}})
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, d[0], d[1], d[2], 0, 0, 0, 0}));
    main.fillHistoryGrid();
    main.updateHistoryCommands();
    PickModel& picks = wiring.picks();
    // Three digits at each of three positions make 3 * 3 * 3 = 27 combinations, the count expected
    // of the filter window's table below.
    for (int p = 1; p <= 3; ++p)
        for (int d : {2, 5, 7})
            picks.clisksel(p, d);

    // These handles are shared by the snapshot and, by reference, by the two rename cases, so they
    // must stay valid until the last case has run.
    QSqlDatabase candDb = Database::get(wiring.hub().store().connectionName());
    QSqlDatabase savedDb = Database::get(AppState::savedPicksConnection());
    // A saved set of picks and a saved filter setting to rename.
    sp.queueInput(QStringLiteral("一号"));
    main.action(QStringLiteral("mnuSave"))->trigger();

    FilterWindow* fw = wiring.filterWindow(QStringLiteral("GAgan"));
    ASSERT_NE(fw, nullptr);
    fw->load();
    // Shown without a modal loop, so the test goes on while the window is open and can press its
    // options.
    fw->show();
    ASSERT_EQ(fw->table()->keptCount(), 27u);
    sp.queueInput(QStringLiteral("设置一"));
    fw->findChild<QPushButton*>(QStringLiteral("Command7"))->click();
    ASSERT_EQ(CanshuTable::names(candDb).value_or(QStringList()), QStringList{QStringLiteral("设置一")});

    main.action(QStringLiteral("mnusltmoban"))->trigger();
    auto* templateWindow = main.findChild<frmSltnum*>();
    ASSERT_NE(templateWindow, nullptr);
    main.button(QStringLiteral("CmdHtyals"))->click();
    auto* analysis = main.findChild<Frmpic*>();
    ASSERT_NE(analysis, nullptr);
    FrmXg pairs(state.history);
    // Counted up front so that the snapshot starts from filled pair counts, which a count that
    // wrongly went ahead would alter.
    pairs.countAllDraws();

    const QString listFile = TestEnv::dataDir() + QStringLiteral("/list.txt");
    TestEnv::writeFile(listFile, "1 2 3\n4 5 6\n");
    // A workbook of two numbers in column 1 of its sheet.
    const QString workbook = TestEnv::dataDir() + QStringLiteral("/list.xls");
    TestEnv::writeFile(workbook, XlsFixture::build({{QStringLiteral("Sheet1"), {{0, 0, 123.0}, {1, 0, 456.0}}}}));

    const auto snapshot = [&] {
        Snapshot s;
        // Covers all seven positions although the game has three, so a pick landing at an unused
        // position is noticed too.
        for (int p = 1; p <= 7; ++p)
            s.picks << picks.pickText(p);
        if (const auto t = fw->table())
            s.table = *t;
        for (QAbstractButton* b : fw->findChildren<QAbstractButton*>())
            s.captions << b->objectName() + QLatin1Char('=') + b->styleSheet();
        const SuperFilterState& held = fw->session()->superFilters();
        s.superInputs << held.paramNum << QString::number(held.groupSize) << held.danCount;
        for (int v : held.paramDigits)
            s.superInputs << QString::number(v);
        for (int v : held.danDigits)
            s.superInputs << QString::number(v);
        s.stored << rowsOf(candDb, QStringLiteral("SELECT * FROM moban"))
                 << rowsOf(candDb, QStringLiteral("SELECT * FROM Xhmb"))
                 << rowsOf(candDb, QStringLiteral("SELECT Name FROM Canshu"))
                 << rowsOf(savedDb, QStringLiteral("SELECT Name FROM SAVE"));
        AnalysisGrid* grid = analysis->grid();
        // The two rows whose double click is among the cases below.
        for (int row : {grid->omissionRow(), grid->countsRow()})
            for (int c = 1; c < grid->gridColumnCount(); ++c)
                s.analysis << grid->gridText(row, c);
        for (const auto& digit : pairs.pairs())
            for (int v : digit)
                s.analysis << QString::number(v);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                s.windows << w->objectName();
        // Qt promises no order for the top-level widgets; sorting keeps the same set of windows
        // equal.
        s.windows.sort();
        return s;
    };

    // Returns a closure to be run later, so the name is copied into it. A failed ASSERT inside
    // leaves only the closure, not the test.
    const auto mainCommand = [&](const char* name) {
        return [&main, name] {
            QAction* a = main.action(QString::fromLatin1(name));
            ASSERT_TRUE(a && a->isEnabled()) << name;
            a->trigger();
        };
    };
    // Sends a press with no release, so the filter command has to start on the press itself. The
    // button is a parameter because one case uses the right one.
    const auto press = [&](const char* option, Qt::MouseButton button = Qt::LeftButton) {
        return [fw, option, button] {
            auto* b = fw->findChild<QRadioButton*>(QString::fromLatin1(option));
            ASSERT_NE(b, nullptr) << option;
            QTest::mousePress(b, button);
        };
    };
    const auto addTemplateStep = [&](int kind) {
        return [templateWindow, kind] {
            // The kind is the row in the list of steps, and the step is added from whichever row
            // is current, so the row is set first.
            templateWindow->List1->setCurrentRow(kind);
            templateWindow->addPicksToTemplate();
        };
    };

    struct Case {
        QString what;
        std::vector<Answer> answers; // a full run's answers, in the order asked
        std::function<void()> run;
    };
    // Each case runs twice for every typed answer. The Excel case lists seven answers, two of them
    // files, which leaves five questions and ten runs.
    std::vector<Case> cases = {
        {"选择遗漏高次号码", {in("0")}, mainCommand("mnuYHigh")},
        {"选择遗漏低次号码", {in("30")}, mainCommand("mnuYLow")},
        {"保存该次选号号码", {in("二号")}, mainCommand("mnuSave")},
        {"选号名字修改", {in("三号")}, [&] {
             // The window is local to the run, so it is destroyed before the second snapshot. The
             // rename acts on the current row, hence row 0 is made current first.
             frmnmFind finder(savedDb);
             finder.MSFlexGrid1->setCurrentCell(0, 0);
             finder.renameChosenRow();
         }},
        {"相克号分组过滤", {in("3"), in("2"), in("1"), in("5"), in("8"), in("1"), in("7")}, press("Option3")},
        {"保留号分组过滤 (recorded)", {in("2"), in("1"), in("3"), in("4"), in("0")}, press("Option4", Qt::RightButton)},
        {"多重号重号滤", {in("2"), in("2"), in("3"), in("5")}, press("Option12")},
        {"读取定位生克滤", {in("1")}, press("Option13")},
        {"保存过滤设置", {in("设置二")}, [fw] { fw->findChild<QPushButton*>(QStringLiteral("Command7"))->click(); }},
        {"过滤设置改名", {in("设置三")}, [&] {
             frmFind finder(candDb);
             finder.findChild<QTableWidget*>(QStringLiteral("MSFlexGrid1"))->setCurrentCell(0, 0);
             finder.findChild<QAction*>(QStringLiteral("mnuName"))->trigger();
         }},
        {"读取组号文本过滤", {file(listFile), in("1")}, mainCommand("mnuRdtxt")},
        {"读取EXCEL组合过滤",
         {file(workbook), in("sheet1"), file(workbook), in("sheet1"), in("1"), in("1"), in("3")},
         mainCommand("mnuRdExl")},
        {"出现次数", {in("2")}, [&] { analysis->gridRowDoubleClicked(analysis->grid()->countsRow()); }},
        {"遗漏期数", {in("2")}, [&] { analysis->gridRowDoubleClicked(analysis->grid()->omissionRow()); }},
        {"3项相关", {in("5")}, [&] { pairs.countDrawsHoldingADigit(); }},
    };
    for (const char* name : {"Gaoge", "Gao1", "Gao2", "Gao3", "Dige", "Di1", "Di2", "Di3"})
        cases.push_back({QString::fromLatin1(name), {in("2")}, mainCommand(name)});
    for (int kind : {0, 1, 2, 3, 5, 8, 18})
        cases.push_back({QStringLiteral("选号模板第%1项").arg(kind), {in("3")}, addTemplateStep(kind)});
    for (const char* option : {"Option25(0)", "Option25(1)", "Option25(2)"})
        cases.push_back({QString::fromLatin1(option), {in("2"), in("3"), in("5")}, press(option)});
    // The same-4 to same-6 filters cannot be pressed in a game of three positions.
    for (const char* option : {"Option2", "Option8", "Option10", "Option9", "Option7", "Option6", "Option27"})
        cases.push_back({QString::fromLatin1(option), {in("2")}, press(option)});

    // A dialog a command opens would wait for a person: it is closed and counted
    // (the building filter window itself is modal).
    int dialogs = 0;
    // A modal dialog blocks the command in its own event loop, where this timer still fires;
    // without it the run would hang.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w != fw) {
            ++dialogs;
            w->close();
        }
    });
    closer.start(20);

    for (const Case& c : cases) {
        int questions = 0;
        for (const Answer& a : c.answers)
            questions += a.file ? 0 : 1;
        // stopAt is the zero-based question to end; those before it get their normal answers.
        for (int stopAt = 0; stopAt < questions; ++stopAt) {
            for (bool cancel : {true, false}) {
                SCOPED_TRACE(::testing::Message() << c.what.toStdString() << ", question " << stopAt + 1
                                                  << (cancel ? " cancelled" : " answered empty"));
                const Snapshot before = snapshot();
                int asked = 0;
                // Queues everything that comes before the ended question, files included. For the
                // Excel case with stopAt 2 that is file, sheet name, file, sheet name; the loop
                // breaks at the third typed answer, and three input calls are expected.
                for (const Answer& a : c.answers) {
                    if (a.file) {
                        sp.queueFile(a.text);
                        continue;
                    }
                    if (asked++ == stopAt)
                        break;
                    sp.queueInput(a.text);
                }
                // An optional without a value stands for Cancel, one holding an empty string for
                // an empty answer that was confirmed.
                sp.queueInput(cancel ? std::optional<QString>() : QString());
                // Resets the recorded calls, so the count after the run covers this run alone. The
                // answers just queued have to outlast it.
                sp.clear();
                dialogs = 0;
                c.run();
                // Lets events the command has posted be handled, so that their effects are seen by
                // the checks below.
                QCoreApplication::processEvents();
                // The questions answered normally plus the ended one; a larger count means the
                // command went on asking.
                EXPECT_EQ(int(sp.callsOf(QStringLiteral("input")).size()), stopAt + 1) << "asked on after the end";
                EXPECT_EQ(dialogs, 0) << "a dialog opened after the end";
                EXPECT_TRUE(snapshot() == before);
                // Answers the command did not take would answer the next one.
                while (sp.input(QString(), QString(), QString(), false)) {
                }
                for (QString f = sp.openFileName({}, {}, {}); !f.isEmpty(); f = sp.openFileName({}, {}, {})) {
                }
            }
        }
    }
    closer.stop();
    // Drops the test's own handles to both connections, since Qt expects no copies in use when a
    // connection is removed.
    candDb = savedDb = QSqlDatabase();
    fw->close();
    analysis->close();
    templateWindow->close();
}
