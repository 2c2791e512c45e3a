// Every window of the program, opened on a small screen (1366x768) and a large
// one (1920x1080) in the font of a Chinese Linux desktop, must show its texts
// whole and must not lay one control over another. ctest runs this program once
// per screen (see CMakeLists.txt), the screen read from screens/<size>.json.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QFileInfo>
#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "LayoutCheck.h"
#include "TestEnv.h"
#include "app/AppState.h"
#include "app/Frmmain.h"
#include "app/Frmpre.h"
#include "app/MainWiring.h"
#include "app/UserRegistry.h"
#include "app/frmAbout.h"
#include "app/frmLogin.h"
#include "charts/FrmCir.h"
#include "charts/FrmGs.h"
#include "charts/FrmJcsarr.h"
#include "charts/FrmXg.h"
#include "charts/FrmBigb.h"
#include "charts/FrmBigg.h"
#include "charts/AnalysisGrid.h"
#include "charts/Frmpic.h"
#include "charts/frm3Dtec.h"
#include "charts/frm3Dtj.h"
#include "charts/frm3D.h"
#include "charts/frmBigt.h"
#include "charts/TrendWindows.h"
#include "charts/frmGl.h"
#include "dialogs/Instructions.h"
#include "dialogs/frmLstUrl.h"
#include "dialogs/frmSplash1.h"
#include "dialogs/frmTips.h"
#include "dialogs/frmXhfw.h"
#include "dialogs/frmYunshi.h"
#include "dialogs/frmnmFind.h"
#include "candidates/CandidateTable.h"
#include "filter/CandidateHub.h"
#include "filter/FilterWindow.h"
#include "filter/FilterWindowConfig.h"
#include "filter/conditions/ConditionRegistry.h"
#include "filter/frmFind.h"
#include "filter/PrintText.h"
#include "filter/frmPrint.h"
#include "filter/templates/CanshuTable.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/StepCaption.h"
#include "picking/PickHistory.h"
#include "picking/PickModel.h"
#include "picking/frmSltnum.h"
#include "platform/Database.h"
#include "platform/DownloadProgress.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/QtPrompter.h"
#include "platform/QtTranslations.h"
#include "platform/SettingsStore.h"
#include "platform/StepProgress.h"
#include "platform/Templates.h"
#include "platform/WaitProgress.h"
#include "platform/WindowPlacement.h"
#include "platform/Workbook.h"
#include "prize/GAganDj.h"
#include "prize/PrizeCheck.h"
#include "prize/PrizeRulesDialog.h"
#include "prize/frmYk.h"

namespace {

// The games the windows are opened for: the widest one, a five-position game
// whose last position is a special number of 0 to 4, and the narrow four- and
// three-position games. Each is seen in a font of a Chinese Linux desktop: a
// Chinese font, or a Latin one that takes its Chinese characters from a Chinese
// font (its widest character, and so the narrowest a grid's column may be, is
// much narrower). CMakeLists.txt runs each game by its name.
struct Game {
    const char* name;
    int positions;
    bool special;
    int specialMax;
    const char* font;
};
const Game kGames[] = {{"Seven", 7, false, 9, "Noto Sans CJK SC"},
                       {"FiveSpecial", 5, true, 4, "DejaVu Sans"},
                       {"Four", 4, false, 9, "Noto Sans CJK SC"},
                       {"Three", 3, false, 9, "DejaVu Sans"}};

// One user of a game with some draws, the main window entered for it, and what
// the other windows are opened with: a listed table in every candidate window
// and a prize check done. Made once per game.
struct LayoutContext {
    explicit LayoutContext(const Game& game)
        : game(game)
        , user(QStringLiteral("王先生[%1位]").arg(game.positions))
    {
        QApplication::setFont(QFont(QString::fromLatin1(game.font), 10));
        // A person's desktop in China, where numbers are written with group
        // separators; the program then writes its own numbers without them.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        useProgramNumberFormat();
        TestEnv::useFreshFolders();
        Prompter::install(&prompter);
        Templates::ensureTemplates();
        Instructions::ensureFile();
        registry.load();
        registry.create(user, QString());
        state.UserName = user;
        state.userIndex = 1;
        const QString app = QStringLiteral("OV") + user;
        SettingsStore::save(app, QStringLiteral("Base"), QStringLiteral("Rulebit"), QString::number(game.positions));
        if (game.special) {
            SettingsStore::save(app, QStringLiteral("EspeSL"), QStringLiteral("Exist"), QStringLiteral("True"));
            SettingsStore::save(app, QStringLiteral("Special"), QStringLiteral("Rule"), QString::number(game.specialMax));
        }
        main = std::make_unique<Frmmain>(state, &registry);
        wiring = std::make_unique<MainWiring>(*main, state);
        MainWiring::setModalRunner([](QWidget*) {});
        started = main->start();
        // Three hundred draws of scattered digits: statistics such as the
        // omission sums then reach three digits, as a real history's do.
        std::vector<DrawDigits> draws;
        unsigned x = 12345;
        for (int i = 0; i < 300; ++i) {
            DrawDigits d{2025001 + i};
            for (int p = 1; p <= game.positions; ++p) {
                x = x * 1103515245u + 12345u;
                d[size_t(p)] = int((x >> 16) % (game.special && p == game.positions ? game.specialMax + 1 : 10));
            }
            draws.push_back(d);
        }
        state.history.replaceAll(draws);
        main->fillHistoryGrid();
        historyView = std::make_unique<HistoryView<HistoryStore>>(state.history);
        // The prize check: kept and removed rows, some of them winning.
        const QString latest = digitText(latestDraw().digits);
        for (int i = 0; i < 40; ++i) {
            QString row = latest;
            for (int p = 0; p < i % game.positions; ++p)
                row[p] = QChar(u'0' + (row[p].digitValue() + 1 + i) % (game.special && p + 1 == game.positions ? game.specialMax + 1 : 10));
            // The last rows of a check of ten million candidates: indexes of eight digits.
            prizeRows.add(row, i % 3 == 0, i % 3 == 0 ? QStringLiteral("和值 范围过滤") : QString()).idx = 9999961 + i;
        }
    }
    ~LayoutContext()
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            delete it->data();
        wiring.reset();
        main.reset();
        MainWiring::setModalRunner(nullptr);
        Prompter::install(nullptr);
    }
    // The picks for the build, and the table a candidate window lists, made when
    // the window first opens (storing a table takes a while).
    void fillCandidateTable(CandidateTableName name)
    {
        if (!started || !filledTables.insert(name).second)
            return;
        std::array<std::vector<int>, 7> picks;
        for (int p = 1; p <= game.positions; ++p)
            for (int d : {1, 2, 3}) {
                wiring->picks().cliskselAdd(p, d);
                picks[size_t(p - 1)].push_back(d);
            }
        std::optional<CandidateTable> t = CandidateTable::build(picks, game.positions);
        if (t)
            wiring->hub().replace(name, std::make_shared<CandidateTable>(std::move(*t)));
    }
    // A candidate window opened as its command opens it: its table listed.
    QWidget* filterWindow(const char* name)
    {
        const QString window = QString::fromLatin1(name);
        fillCandidateTable(FilterWindowConfig::forInstance(window).table);
        FilterWindow* w = wiring->filterWindow(window);
        if (w)
            w->load();
        return w;
    }
    // A window the run deletes at its end.
    template <class W> W* keep(W* window)
    {
        made.emplace_back(window);
        return window;
    }
    // A progress window as a command's work shows it once under way.
    QWidget* stepProgress(const char* name, const char* title)
    {
        auto owner = std::make_shared<StepProgress>(nullptr, QString::fromLatin1(name), QString::fromUtf8(title), 0);
        owner->step(1, 1000);
        progress.push_back(owner);
        return owner->dialog();
    }
    QWidget* waitProgress(const char* name, const char* text)
    {
        auto owner = std::make_shared<WaitProgress>(nullptr, QString::fromLatin1(name), QString::fromUtf8(text), 0);
        owner->callback()(1);
        progress.push_back(owner);
        return owner->dialog();
    }
    QWidget* downloadProgress(const char* what)
    {
        auto owner = std::make_shared<DownloadProgress>(nullptr, QString::fromUtf8(what));
        owner->callback()(0, 1000);
        progress.push_back(owner);
        return owner->dialog();
    }
    LatestDraw latestDraw() const { return LatestDraw{2025300, {1, 2, 3, 4, 3, 6, 7}}; }
    QString digitText(const std::array<int, 7>& digits) const
    {
        QString out;
        for (int p = 0; p < game.positions; ++p)
            out += QChar(u'0' + digits[size_t(p)]);
        return out;
    }

    const Game game;
    const QString user;
    ScriptedPrompter prompter;
    UserRegistry registry{1000};
    AppState state;
    std::unique_ptr<Frmmain> main;
    std::unique_ptr<MainWiring> wiring;
    bool started = false;
    std::set<CandidateTableName> filledTables;
    std::unique_ptr<HistoryView<HistoryStore>> historyView;
    CandidateRows prizeRows;
    std::vector<QPointer<QWidget>> made;
    // The progress windows' owners, which delete their windows.
    std::vector<std::shared_ptr<void>> progress;
};

// The windows are placed on the screen as the program places them, and Qt's own
// texts (the buttons of questions and messages, the headers of standard
// dialogs) are in Chinese as the program loads them at start.
class ProgramPlacement : public ::testing::Environment {
public:
    void SetUp() override
    {
        WindowPlacement::install();
        m_chineseTexts = std::make_unique<TestEnv::ChineseQtTexts>();
        ASSERT_TRUE(m_chineseTexts->installed()) << "Qt's Chinese translations are not installed";
    }
    void TearDown() override { m_chineseTexts.reset(); }

private:
    std::unique_ptr<TestEnv::ChineseQtTexts> m_chineseTexts;
};
const auto* const kProgramPlacement = ::testing::AddGlobalTestEnvironment(new ProgramPlacement);

using Factory = std::function<QWidget*(LayoutContext&)>;
struct Window {
    const char* name;
    Factory open;
};
// Every window of the program. To add one, add a line: its name and a lambda that
// makes it from the context (or asks the main window's wiring for it) and returns
// it unshown; windows the run must delete go through c.keep(). The test shows it,
// checks it on both screens and hides it again.
const std::vector<Window>& windows()
{
    static const std::vector<Window> all = {
        {"Frmpre", [](LayoutContext& c) { return c.keep(new Frmpre(c.registry, c.state)); }},
        {"frmLogin", [](LayoutContext& c) { return c.keep(new frmLogin); }},
        {"Frmmain", [](LayoutContext& c) { return static_cast<QWidget*>(c.main.get()); }},
        {"GAgan", [](LayoutContext& c) { return c.filterWindow("GAgan"); }},
        {"GAganMb", [](LayoutContext& c) { return c.filterWindow("GAganMb"); }},
        {"GAganRead", [](LayoutContext& c) { return c.filterWindow("GAganRead"); }},
        {"GAganExl", [](LayoutContext& c) { return c.filterWindow("GAganExl"); }},
        {"GAganZhMb", [](LayoutContext& c) { return c.filterWindow("GAganZhMb"); }},
        {"GAganZhMbB", [](LayoutContext& c) { return c.filterWindow("GAganZhMbB"); }},
        {"frmPrint", [](LayoutContext& c) { return c.keep(new frmPrint(QStringLiteral("1234567 7654321\n"))); }},
        {"frmPrintLongLines", [](LayoutContext& c) {
             // 5,000 candidates, 30 a line: lines the page breaks.
             std::vector<std::array<signed char, 7>> candidates(5000);
             for (size_t i = 0; i < candidates.size(); ++i)
                 for (size_t p = 0; p < 7; ++p)
                     candidates[i][p] = static_cast<signed char>(int(p) < c.game.positions ? (i + p) % 10 : -1);
             const PrintText text = buildPrintText(candidates, c.game.positions, 30, 2025300, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
             return c.keep(new frmPrint(QString::fromUtf8(printFileContent(text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
         }},
        {"GAganDj", [](LayoutContext& c) {
             return c.keep(new GAganDj(c.user, c.state.rules, c.prizeRows, c.latestDraw()));
         }},
        {"frmPrize", [](LayoutContext& c) { return c.keep(new frmPrize(c.user)); }},
        {"frmPrize1", [](LayoutContext& c) { return c.keep(new frmPrize1(c.user)); }},
        {"frmYk", [](LayoutContext& c) { return c.keep(new frmYk(c.user)); }},
        {"frmSltnum", [](LayoutContext& c) {
             return c.keep(new frmSltnum(c.wiring->picks(), *c.historyView,
                                         Database::get(AppState::candidateConnection()),
                                         Database::get(AppState::savedPicksConnection())));
         }},
        {"frmnmFind", [](LayoutContext& c) {
             return c.keep(new frmnmFind(Database::get(AppState::savedPicksConnection())));
         }},
        {"frmFind", [](LayoutContext& c) {
             QSqlDatabase db = Database::get(AppState::candidateConnection());
             CanshuTable::save(db, QStringLiteral("过滤设置保存于26-3-5日9.7.2秒"), {});
             CanshuTable::save(db, QStringLiteral("大小奇偶 range 'A'"), {});
             return c.keep(new frmFind(db));
         }},
        {"frmXhfw", [](LayoutContext& c) {
             return c.keep(new frmXhfw(std::make_pair(2026001LL, 2026040LL)));
         }},
        {"frmLstUrl", [](LayoutContext& c) { return c.keep(new frmLstUrl); }},
        {"frmAbout", [](LayoutContext& c) { return c.keep(new frmAbout); }},
        {"frmTips", [](LayoutContext& c) { return static_cast<QWidget*>(frmTips::showOne(c.main.get())); }},
        {"frmYunshi", [](LayoutContext&) { return static_cast<QWidget*>(frmYunshi::showOne()); }},
        {"frmSplash1", [](LayoutContext&) { return static_cast<QWidget*>(frmSplash1::showOne()); }},
        {"Frmpic", [](LayoutContext& c) {
             auto* w = c.keep(new Frmpic(c.state.history, c.state.rules, c.wiring->picks()));
             w->fitAndBuildGrid();
             return static_cast<QWidget*>(w);
         }},
        {"frm3Dtec", [](LayoutContext& c) { return c.keep(new frm3Dtec(c.state.history, QStringLiteral("Sumnum"))); }},
        {"frm3Dtj", [](LayoutContext& c) { return c.keep(new frm3Dtj(c.state.history, QStringLiteral("Sumnum"))); }},
        // 遗漏和值统计: a bar for each of many values, up to three digits.
        {"frm3DtjZnumY", [](LayoutContext& c) { return c.keep(new frm3Dtj(c.state.history, QStringLiteral("ZnumY"))); }},
        {"frmBigt", [](LayoutContext& c) { return c.keep(new frmBigt(c.state.history)); }},
        {"Frmtec1", [](LayoutContext& c) { return c.keep(new Frmtec1(c.state.history)); }},
        {"Frmtec2", [](LayoutContext& c) { return c.keep(new Frmtec2(c.state.history)); }},
        {"Frmtec3", [](LayoutContext& c) { return c.keep(new Frmtec3(c.state.history)); }},
        {"Frmtec4", [](LayoutContext& c) { return c.keep(new Frmtec4(c.state.history)); }},
        {"FrmDiv3", [](LayoutContext& c) { return c.keep(new FrmDiv3(c.state.history)); }},
        {"FrmDiv5", [](LayoutContext& c) { return c.keep(new FrmDiv5(c.state.history)); }},
        {"Frmjo", [](LayoutContext& c) { return c.keep(new Frmjo(c.state.history)); }},
        {"Frmbm", [](LayoutContext& c) { return c.keep(new Frmbm(c.state.history)); }},
        {"frm3D", [](LayoutContext& c) { return c.keep(new frm3D(c.state.history)); }},
        {"FrmCir", [](LayoutContext& c) { return c.keep(new FrmCir(c.state.history)); }},
        {"frmGl", [](LayoutContext& c) { return c.keep(new frmGl(c.state.history, c.state.rules.specialMax)); }},
        {"FrmJcsarr", [](LayoutContext& c) {
             return c.keep(new FrmJcsarr(c.state.history.historyDatabase(), c.state.rules.positionCount));
         }},
        {"FrmXg", [](LayoutContext& c) { return c.keep(new FrmXg(c.state.history)); }},
        {"FrmGs", [](LayoutContext& c) { return c.keep(new FrmGs(c.state.history, 0)); }},
        {"FrmBigb", [](LayoutContext& c) { return c.keep(new FrmBigb(c.state.history)); }},
        {"FrmBigg", [](LayoutContext& c) { return c.keep(new FrmBigg(c.state.history)); }},
        // The progress windows, with the texts the commands give them.
        {"printProgress", [](LayoutContext& c) { return c.stepProgress("printProgress", "正在写出打印文件…"); }},
        {"printPagesProgress", [](LayoutContext& c) { return c.stepProgress("printPagesProgress", "正在打印…"); }},
        {"copyProgress", [](LayoutContext& c) { return c.stepProgress("copyProgress", "正在复制…"); }},
        {"pageCountProgress", [](LayoutContext& c) { return c.stepProgress("pageCountProgress", "正在计算页数…"); }},
        {"replayProgress", [](LayoutContext& c) { return c.stepProgress("replayProgress", "过滤模板调用过滤"); }},
        {"workbookReadProgress", [](LayoutContext& c) {
             return c.waitProgress("workbookReadProgress", "正在读取工作簿……");
         }},
        {"downloadProgress", [](LayoutContext& c) { return c.downloadProgress("正在下载历史号码数据库……"); }},
    };
    return all;
}

// One window opened for one game.
struct LayoutCase {
    const Game* game;
    const Window* window;
};
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.game->name << '_' << c.window->name;
}

// Every window for every game, the games one after the other.
std::vector<LayoutCase> cases()
{
    std::vector<LayoutCase> out;
    for (const Game& game : kGames)
        for (const Window& window : windows())
            out.push_back({&game, &window});
    return out;
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
public:
    static void SetUpTestSuite()
    {
        // The font a Chinese Linux desktop gives by default (each game sets its own).
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    }
    static void TearDownTestSuite()
    {
        delete context;
        context = nullptr;
    }

protected:
    // The context of a game, made when the game changes.
    static LayoutContext& contextFor(const Game& game)
    {
        if (!context || context->game.name != game.name) {
            delete context;
            context = nullptr;
            context = new LayoutContext(game);
        }
        return *context;
    }
    // The window of this run's parameter, opened and shown; null (with the
    // failure recorded) when it could not be.
    QWidget* showParam()
    {
        LayoutContext& c = contextFor(*GetParam().game);
        EXPECT_TRUE(c.started);
        QWidget* w = c.started ? GetParam().window->open(c) : nullptr;
        if (!w)
            return nullptr;
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        return w;
    }

    static LayoutContext* context;
};

LayoutContext* LayoutTest::context = nullptr;

TEST(LayoutScreen, IsTheSizeThisRunIsFor)
{
    // The screen file is named after its size.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const qsizetype at = platform.indexOf(QLatin1String("configfile="));
    if (at < 0)
        GTEST_SKIP() << "no screen file given: the platform's own screen is used";
    const QByteArray expected = QFileInfo(platform.mid(at + 11)).baseName().toLatin1();
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()).toLatin1(), expected);
}

// The check itself: a header section too narrow for its text is found, a wide
// enough one is not; a hidden header is not looked at.
TEST(LayoutCheckOfHeaders, ANarrowSectionIsFound)
{
    QWidget window;
    auto* grid = new QTableWidget(2, 2, &window);
    grid->setHorizontalHeaderLabels({QStringLiteral("号码索引"), QStringLiteral("奖级")});
    grid->setGeometry(0, 0, 300, 200);
    window.resize(320, 220);
    grid->setColumnWidth(0, 30);
    grid->setColumnWidth(1, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList found = LayoutCheck::problems(&window);
    ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found[0].contains(QStringLiteral("号码索引")));
    grid->setColumnWidth(0, 120);
    EXPECT_TRUE(LayoutCheck::problems(&window).isEmpty());
    grid->setColumnWidth(0, 30);
    grid->horizontalHeader()->hide();
    EXPECT_TRUE(LayoutCheck::problems(&window).isEmpty());
}

// The other findings of the check: a grid column under the grid's scroll bar,
// a cell text its column cuts, a chart text shortened to "...", a caption drawn as a picture with a
// character cut at the label's edge; and none of them once mended.
TEST(LayoutCheckOfGridsChartsAndCaptions, CutColumnsTextsAndCaptionsAreFound)
{
    QWidget window;
    window.resize(400, 300);
    auto* grid = new QTableWidget(50, 2, &window);
    grid->setObjectName(QStringLiteral("levels"));
    grid->verticalHeader()->hide();
    grid->setHorizontalHeaderLabels({QStringLiteral("中奖等级"), QStringLiteral("中奖注数")});
    grid->setColumnWidth(0, 70);
    grid->setColumnWidth(1, 70);
    grid->setGeometry(0, 0, 145, 200); // room for the columns, but not beside the scroll bar
    auto* indexes = new QTableWidget(1, 1, &window);
    indexes->setObjectName(QStringLiteral("indexes"));
    indexes->setItem(0, 0, new QTableWidgetItem(QStringLiteral("10000000")));
    indexes->setColumnWidth(0, QFontMetrics(indexes->font()).horizontalAdvance(QStringLiteral("10000000")));
    indexes->setGeometry(0, 210, 145, 80);
    auto* chart = new QGraphicsView(&window);
    chart->setObjectName(QStringLiteral("chart"));
    chart->setGeometry(180, 0, 200, 100);
    auto* scene = new QGraphicsScene(chart);
    chart->setScene(scene);
    QGraphicsSimpleTextItem* axisLabel = scene->addSimpleText(QStringLiteral("1..."));
    auto* caption = new QLabel(&window);
    caption->setObjectName(QStringLiteral("caption"));
    caption->setGeometry(180, 110, 20, 60);
    caption->setAccessibleName(QStringLiteral("走势"));
    QPixmap picture(caption->size());
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.fillRect(5, 40, 10, 20, Qt::black); // ink down to the last row
    }
    caption->setPixmap(picture);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QStringList found = LayoutCheck::problems(&window);
    const auto foundOf = [&found](const char* name) {
        return std::count_if(found.begin(), found.end(), [name](const QString& f) { return f.startsWith(QLatin1String(name)); });
    };
    EXPECT_EQ(foundOf("levels"), 1) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.join(QString()).contains(QStringLiteral("under its scroll bar")));
    EXPECT_EQ(foundOf("chart"), 1);
    EXPECT_EQ(foundOf("caption"), 1);
    EXPECT_EQ(foundOf("indexes"), 1) << "a cell text without its margins";

    indexes->setColumnWidth(0, indexes->columnWidth(0) + 12);
    grid->resize(145 + grid->verticalScrollBar()->width(), 200);
    axisLabel->setText(QStringLiteral("100"));
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.fillRect(5, 5, 10, 40, Qt::black);
    }
    caption->setPixmap(picture);
    QCoreApplication::processEvents();
    EXPECT_TRUE(LayoutCheck::problems(&window).isEmpty()) << LayoutCheck::problems(&window).join(QLatin1Char('\n')).toStdString();
}

TEST_P(LayoutTest, TextsFitAndControlsDoNotOverlap)
{
    QWidget* w = showParam();
    ASSERT_NE(w, nullptr);
    const QStringList found = LayoutCheck::problems(w);
    // LAYOUT_SHOTS=<folder> keeps a picture of every window to look at.
    const QString shots = qEnvironmentVariable("LAYOUT_SHOTS");
    if (!shots.isEmpty())
        w->grab().save(QStringLiteral("%1/%2-%3-%4x%5.png")
                           .arg(shots, QString::fromLatin1(GetParam().game->name),
                                QString::fromLatin1(GetParam().window->name))
                           .arg(w->screen()->geometry().width())
                           .arg(w->screen()->geometry().height()));
    w->hide();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// Every window opens where the person sees all of it: inside the work area of
// the screen, at the place it puts itself (or the system puts it) when shown.
TEST_P(LayoutTest, OpensInsideTheScreensWorkArea)
{
    QWidget* w = showParam();
    ASSERT_NE(w, nullptr);
    const QStringList found = LayoutCheck::placementProblems(w);
    w->hide();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The placement check itself: a window whose frame reaches past an edge of the
// work area is found, one inside it is not. Offscreen, the frame is the title
// bar and borders a window manager would add.
TEST(LayoutPlacement, FindsAWindowOpeningPartlyOffTheScreen)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    w.resize(300, 200);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect inside = w.geometry();
    const QRect framed = LayoutCheck::framedGeometry(&w);
    const QMargins frame(inside.left() - framed.left(), inside.top() - framed.top(), framed.right() - inside.right(),
                         framed.bottom() - inside.bottom());
    ASSERT_GE(frame.top(), 20); // a title bar
    const QPoint corner = room.topLeft() + QPoint(frame.left(), frame.top());
    struct Case {
        QPoint at; // of the window's inside
        bool inside;
    } cases[] = {
        {corner, true},
        {room.center() - QPoint(150, 100), true},
        {room.topLeft(), false},                                // title bar above the screen
        {corner - QPoint(0, 1), false},
        {QPoint(room.left() + 10, room.bottom() - 100), false}, // lower part below the screen
        {QPoint(room.right() - 100, room.top() + 40), false},   // right part beyond it
        {QPoint(room.left() - 20, room.top() + 40), false},
    };
    for (const Case& c : cases) {
        // Moved once shown: the program keeps a window it shows on the screen.
        w.setGeometry(QRect(c.at, w.size()));
        QCoreApplication::processEvents();
        EXPECT_EQ(LayoutCheck::placementProblems(&w).isEmpty(), c.inside) << c.at.x() << "," << c.at.y();
    }
}

// The shipped instructions name what the windows show: every quoted name in a
// tip is the text of a button, label, frame or menu item of the user list, the
// main window or a filter window, and the draw entry is where the tip says.
TEST_F(LayoutTest, ShippedTipsNameWhatTheWindowsShow)
{
    LayoutContext* context = &contextFor(kGames[0]);
    ASSERT_TRUE(context->started);
    QStringList shown;
    QWidget* main = nullptr;
    for (const Window& window : windows()) {
        const QString name = QString::fromLatin1(window.name);
        if (name != QStringLiteral("Frmpre") && name != QStringLiteral("Frmmain") && name != QStringLiteral("GAgan"))
            continue;
        QWidget* w = window.open(*context);
        ASSERT_NE(w, nullptr);
        if (name == QStringLiteral("Frmmain"))
            main = w;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            shown << b->text();
        for (QLabel* l : w->findChildren<QLabel*>())
            shown << l->text();
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            shown << g->title();
        for (QAction* a : w->findChildren<QAction*>())
            shown << a->text();
    }
    // Shortcut marks are not part of what is read.
    static const QRegularExpression shortcut(QStringLiteral("\\(&.\\)|&"));
    for (QString& text : shown)
        text.remove(shortcut);

    QFile file(Instructions::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList tips = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(tips.size(), 15);
    static const QRegularExpression quoted(QStringLiteral("“([^”]+)”"));
    int names = 0;
    for (const QString& tip : tips) {
        for (auto m = quoted.globalMatch(tip); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (name.front().isDigit())
                continue; // an example line of a history file, not a name on the screen
            ++names;
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& t) { return t.contains(name); }))
                << name.toStdString() << " in: " << tip.toStdString();
        }
    }
    EXPECT_GE(names, 20);
    // The new tips: the integrated filter, templates, named settings.
    for (const char* name : {"多选(勾选)参数整合过滤", "过滤模板调用过滤", "保存过滤设置", "调用过滤设置"})
        EXPECT_TRUE(tips.join(QString()).contains(QString::fromUtf8(name))) << name;

    // The draw is entered at the top left of the main window, as its tip says.
    ASSERT_NE(main, nullptr);
    const auto entry = std::find_if(tips.begin(), tips.end(), [](const QString& t) { return t.contains(QStringLiteral("逐期输入")); });
    ASSERT_NE(entry, tips.end());
    EXPECT_TRUE(entry->contains(QStringLiteral("左上方"))) << entry->toStdString();
    auto* prompt = main->findChild<QLabel*>(QStringLiteral("Label12(1)"));
    ASSERT_NE(prompt, nullptr);
    const QPoint at = prompt->mapTo(main, QPoint(0, 0));
    EXPECT_LT(at.x(), main->width() / 4);
    EXPECT_LT(at.y(), main->height() / 4);
}

// Shows every question as the program shows it (the input box or message box of
// the running program), looks at it on the screen and closes it, then answers
// it from the script. Each finding names the question.
class ShowingPrompter : public ScriptedPrompter {
public:
    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override
    {
        look(text, [&] { m_shown.message(text, title, buttons, icon); });
        return ScriptedPrompter::message(text, title, buttons, icon);
    }
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText,
                                 bool password) override
    {
        look(prompt, [&] { m_shown.input(prompt, title, defaultText, password); });
        return ScriptedPrompter::input(prompt, title, defaultText, password);
    }

    QStringList findings;
    int looked = 0;
    QString shotName;

private:
    static inline int s_shots = 0;
    void look(const QString& what, const std::function<void()>& ask)
    {
        bool seen = false;
        // Fires in the box's own event loop; gone with this call if no box shows.
        QTimer inspect;
        inspect.setSingleShot(true);
        QObject::connect(&inspect, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            seen = QTest::qWaitForWindowExposed(box);
            QCoreApplication::processEvents();
            QStringList found = LayoutCheck::problems(box) + LayoutCheck::placementProblems(box);
            // Every button shows whole, inside the box.
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
                if (!b->isVisible())
                    continue;
                const QRect at(b->mapTo(box, QPoint(0, 0)), b->size());
                if (!box->rect().contains(at) || b->width() < b->minimumSizeHint().width())
                    found << QStringLiteral("button \"%1\" at %2,%3 %4x%5 is not whole in the box of %6x%7")
                                 .arg(b->text()).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                 .arg(box->width()).arg(box->height());
            }
            for (const QString& f : found)
                findings << what.left(30) + QStringLiteral("…: ") + f;
            // LAYOUT_SHOTS=<folder> keeps a picture of every question too.
            const QString shots = qEnvironmentVariable("LAYOUT_SHOTS");
            if (!shots.isEmpty())
                box->grab().save(QStringLiteral("%1/question-%2-%3.png").arg(shots, shotName).arg(++s_shots));
            box->close();
        });
        inspect.start(0);
        ask();
        ++looked;
        if (!seen)
            findings << what.left(30) + QStringLiteral("…: the box was not shown");
    }

    QtPrompter m_shown;
};

// What a person does in a filter window or a pick menu to meet its questions:
// the answers that reach every question of the command and one that each
// question refuses, then Cancel.
struct QuestionPress {
    const char* what;
    QStringList answers;
    std::function<void(LayoutContext&, QWidget& filterWindow)> press;
};

void pressOption(QWidget& window, const char* name, Qt::MouseButton button = Qt::LeftButton)
{
    auto* option = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(option, nullptr) << name;
    QTest::mousePress(option, button);
}

// The file the next file dialog of the command gives.
void chooseFile(const QString& path)
{
    auto* scripted = dynamic_cast<ScriptedPrompter*>(&Prompter::instance());
    ASSERT_NE(scripted, nullptr);
    scripted->queueFile(path);
}

QString candidateFile(const char* name)
{
    return Paths::dataRoot() + QLatin1Char('/') + QString::fromUtf8(name);
}

const std::vector<QuestionPress>& questionPresses()
{
    static const std::vector<QuestionPress> all = {
        {"digit set", {"0", "2", "10", "1"}, [](LayoutContext&, QWidget& w) { pressOption(w, "Option25(0)"); }},
        {"generation set", {"2", "-1"}, [](LayoutContext&, QWidget& w) { pressOption(w, "Option25(1)"); }},
        {"keep set", {"9", "1"}, [](LayoutContext&, QWidget& w) { pressOption(w, "Option25(2)"); }},
        // Count, size, the digits, the 胆 count (refused: start over or end), the 胆 digits.
        {"conflict groups", {"11", "2", "3", "2", "12", "1", "2", "9"},
         [](LayoutContext&, QWidget& w) { pressOption(w, "Option3"); }},
        {"keep groups", {"2", "1", "1", "2", "1", "10"}, [](LayoutContext&, QWidget& w) { pressOption(w, "Option4"); }},
        {"repeated digits", {"0", "2", "10", "1", "10"}, [](LayoutContext&, QWidget& w) { pressOption(w, "Option12"); }},
        {"pattern file", {"2"}, [](LayoutContext&, QWidget& w) { pressOption(w, "Option13"); }},
        {"history filter", {"99999", "-1", "x"}, [](LayoutContext&, QWidget& w) { pressOption(w, "Option2"); }},
        {"same-k history filter", {"99999"}, [](LayoutContext&, QWidget& w) { pressOption(w, "Option7"); }},
        {"named setting", {}, [](LayoutContext&, QWidget& w) {
             auto* save = w.findChild<QAbstractButton*>(QStringLiteral("Command7"));
             ASSERT_NE(save, nullptr);
             save->click();
         }},
        {"frequency of every position", {"0", "11"},
         [](LayoutContext& c, QWidget&) { c.main->action(QStringLiteral("Gaoge"))->trigger(); }},
        {"frequency of the last position", {"-1"}, [](LayoutContext& c, QWidget&) {
             c.main->action(QStringLiteral("Di%1").arg(c.game.positions))->trigger();
         }},
        {"omission", {"-1", "5000"}, [](LayoutContext& c, QWidget&) { c.main->action(QStringLiteral("mnuYHigh"))->trigger(); }},
        // The analysis window's questions on a double click of its counts and omission rows.
        {"analysis counts", {"5000", "-1"}, [](LayoutContext& c, QWidget&) {
             auto* analysis = c.keep(new Frmpic(c.state.history, c.state.rules, c.wiring->picks()));
             analysis->fitAndBuildGrid();
             analysis->gridRowDoubleClicked(analysis->grid()->countsRow());
             analysis->hide();
         }},
        {"analysis omission period", {"1", "x"}, [](LayoutContext& c, QWidget&) {
             auto* analysis = c.keep(new Frmpic(c.state.history, c.state.rules, c.wiring->picks()));
             analysis->fitAndBuildGrid();
             analysis->gridRowDoubleClicked(analysis->grid()->omissionRow());
             analysis->hide();
         }},
        {"pair digit", {"12"}, [](LayoutContext& c, QWidget&) {
             c.keep(new FrmXg(c.state.history))->countDrawsHoldingADigit();
         }},
        {"print setup", {"0"}, [](LayoutContext& c, QWidget&) { c.main->action(QStringLiteral("mnuPtset"))->trigger(); }},
        // The candidate imports: the start character, then the row, column and digits.
        {"text import", {"0", "x"}, [](LayoutContext& c, QWidget&) {
             const QString path = candidateFile("组号.txt");
             TestEnv::writeFile(path, "001 1 2 3 4 5 6 7\r\n002 7 6 5 4 3 2 1\r\n");
             chooseFile(path);
             c.main->action(QStringLiteral("mnuRdtxt"))->trigger();
         }},
        {"workbook import", {"sheet1", "sheet1", "0", "1", "0", "1", "9"}, [](LayoutContext& c, QWidget&) {
             const QString path = candidateFile("组号.xlsx");
             ASSERT_TRUE(Workbook::writeXlsx(path, {{QStringLiteral("Sheet1"), {{1234567}, {7654321}}}}));
             chooseFile(path);
             chooseFile(path);
             c.main->action(QStringLiteral("mnuRdExl"))->trigger();
         }},
    };
    return all;
}

class QuestionsLayoutTest : public LayoutTest {};

// Shows the filter window of the context's game, exposed on the screen.
void showFilterWindow(LayoutContext& c, QWidget*& w)
{
    ASSERT_TRUE(c.started);
    w = c.filterWindow("GAgan");
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
}

// Every question of the filter window, the pick menus, the analysis windows and
// the main window's settings fits the screen's work area, its prompt wrapped and
// its buttons whole, and so does every refusal.
TEST_P(QuestionsLayoutTest, EveryQuestionFitsTheWorkArea)
{
    LayoutContext& c = contextFor(*GetParam().game);
    QWidget* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(showFilterWindow(c, w));
    w->activateWindow();
    // A dialog that is no question (the period choice after an accepted count)
    // would wait for a person: it is closed, and named.
    QStringList otherDialogs;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (d && d != w && !qobject_cast<QInputDialog*>(d) && !qobject_cast<QMessageBox*>(d)) {
            otherDialogs << QString::fromLatin1(d->metaObject()->className());
            d->close();
        }
    });
    closer.start(50);
    for (const QuestionPress& p : questionPresses()) {
        SCOPED_TRACE(p.what);
        ShowingPrompter shown;
        shown.shotName = QString::fromLatin1(c.game.name);
        for (const QString& a : p.answers)
            shown.queueInput(a);
        shown.queueInput(std::nullopt); // then Cancel
        p.press(c, *w);
        EXPECT_GE(shown.looked, 1);
        EXPECT_TRUE(shown.findings.isEmpty()) << shown.findings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(otherDialogs.isEmpty()) << otherDialogs.join(QLatin1Char(' ')).toStdString();
        otherDialogs.clear();
    }
    Prompter::install(&c.prompter);
    w->hide();
}

// Where each row of the condition list 整合过滤选择 stands in the list's
// viewport: the union of the row's shown controls (its tick, option button,
// boxes, odd and even ticks and chooser).
std::vector<QRect> conditionRows(QWidget& window, QScrollArea& list)
{
    std::vector<QRect> rows;
    for (const ConditionDescriptor& d : ConditionRegistry::all()) {
        QStringList names{QStringLiteral("Check1(%1)").arg(d.index()), d.optionName, d.lowBoxName(),
                          d.highBoxName(), d.countBoxName(), d.listBoxName()};
        if (ConditionRegistry::forChooser(d.historyChooser) == d.id)
            names << QStringLiteral("Combo1(%1)").arg(d.historyChooser);
        if (d.id >= ConditionId::Position1 && d.id <= ConditionId::Position7) {
            const int position = d.index() - int(ConditionId::Position1) + 1;
            names << QStringLiteral("Check2(%1)").arg(2 * position + 2) << QStringLiteral("Check2(%1)").arg(2 * position + 3);
        }
        QRect row;
        for (const QString& name : names) {
            auto* control = window.findChild<QWidget*>(name);
            EXPECT_NE(control, nullptr) << name.toStdString();
            if (control && control->isVisibleTo(&window))
                row |= QRect(control->mapTo(list.viewport(), QPoint(0, 0)), control->size());
        }
        rows.push_back(row);
    }
    return rows;
}

int wholeRowsShown(const std::vector<QRect>& rows, const QScrollArea& list)
{
    return int(std::count_if(rows.begin(), rows.end(), [&](const QRect& r) { return list.viewport()->rect().contains(r); }));
}

class ConditionRowsLayoutTest : public LayoutTest {};

// The condition list of a candidate window shows many of its rows whole, as it
// opens on this screen and maximised, with every row whole across; the rows stand
// one pitch apart and a wheel notch moves the list by whole rows to its end.
TEST_P(ConditionRowsLayoutTest, ManyRowsShowWholeAndTheWheelMovesWholeRows)
{
    LayoutContext& c = contextFor(*GetParam().game);
    QWidget* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(showFilterWindow(c, w));
    // The scroll area that holds the rows.
    QScrollArea* list = nullptr;
    for (QWidget* p = w->findChild<QWidget*>(QStringLiteral("Check1(0)")); p && !list; p = p->parentWidget())
        list = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(list, nullptr);
    const QSize screen = w->screen()->geometry().size();
    // At least twelve rows on a screen 768 high, and more where the screen is higher.
    const int expected = 12 + std::max(0, (screen.height() - 768) / 26);
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "as opened");
        if (maximised)
            w->showMaximized();
        QCoreApplication::processEvents();
        list->verticalScrollBar()->setValue(0);
        std::vector<QRect> rows = conditionRows(*w, *list);
        const int shown = wholeRowsShown(rows, *list);
        std::cout << "[ rows     ] " << c.game.name << ' ' << screen.width() << 'x' << screen.height()
                  << (maximised ? " maximised: " : " as opened: ") << shown << " of " << rows.size()
                  << " condition rows whole\n";
        EXPECT_GE(shown, std::min(expected, int(rows.size())));
        for (const QRect& r : rows) {
            EXPECT_GE(r.left(), 0);
            EXPECT_LE(r.right(), list->viewport()->width() - 1) << "a row is cut at the right";
        }
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        const int pitch = rows[1].top() - rows[0].top();
        ASSERT_GT(pitch, 0);
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].top() - rows[i - 1].top(), pitch) << "row " << i;

        // Notch after notch down to the end of the list.
        QScrollBar* bar = list->verticalScrollBar();
        int notches = 0;
        while (bar->value() < bar->maximum() && notches < 40) {
            const int before = rows[0].top();
            const QPoint at = rows[size_t(shown / 2)].center();
            QWheelEvent notch(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &notch);
            ++notches;
            rows = conditionRows(*w, *list);
            const int moved = before - rows[0].top();
            EXPECT_GT(moved, 0) << "notch " << notches;
            EXPECT_EQ(moved % pitch, 0) << "notch " << notches << " moved " << moved << " pixels, rows " << pitch << " apart";
            // Short of the end (where the list's last line and the room under it show too),
            // as many rows show whole as before.
            if (bar->value() < bar->maximum()) {
                EXPECT_EQ(wholeRowsShown(rows, *list), shown) << "notch " << notches;
            }
        }
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_TRUE(list->viewport()->rect().contains(rows.back())) << "the last row shows whole at the end";
    }
    w->showNormal();
    w->hide();
}

// The tolerance row reads as a sentence: "整合过滤容错比", the percentage box,
// "% 共计", the count box, "个", each label right beside the box it follows, on
// the box's line.
TEST_P(ConditionRowsLayoutTest, TheToleranceBoxesAreLabelled)
{
    LayoutContext& c = contextFor(*GetParam().game);
    QWidget* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(showFilterWindow(c, w));
    const auto at = [w](QWidget* control) { return QRect(control->mapTo(w, QPoint(0, 0)), control->size()); };
    auto* tick = w->findChild<QAbstractButton*>(QStringLiteral("Check3"));
    auto* percent = w->findChild<QWidget*>(QStringLiteral("TxtRc(1)"));
    auto* count = w->findChild<QWidget*>(QStringLiteral("TxtRc(0)"));
    ASSERT_TRUE(tick && percent && count);
    EXPECT_EQ(tick->text(), QStringLiteral("整合过滤容错比"));
    // The label whose left edge stands nearest after a box's right edge on its line.
    const auto labelAfter = [&](QWidget* box) -> QLabel* {
        const QRect b = at(box);
        QLabel* nearest = nullptr;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            const QRect r = at(l);
            if (!l->isVisible() || r.left() < b.right() || std::abs(r.center().y() - b.center().y()) > b.height() / 2)
                continue;
            if (!nearest || r.left() < at(nearest).left())
                nearest = l;
        }
        return nearest;
    };
    struct Case {
        QWidget* box;
        const char* label;
    } cases[] = {{percent, "% 共计"}, {count, "个"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        QLabel* label = labelAfter(k.box);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(k.label));
        EXPECT_LE(at(label).left() - at(k.box).right(), 12) << "the label stands right beside its box";
    }
    EXPECT_LT(at(tick).right(), at(percent).left());
    EXPECT_LT(at(labelAfter(percent)).right(), at(count).left()) << "the count comes after the percentage";
    EXPECT_EQ(qobject_cast<QLineEdit*>(percent)->text(), QStringLiteral("10"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(count)->text(), QStringLiteral("1"));
    w->hide();
}

// One case a game of three, five and seven positions, for the tests that look
// at a part of a window rather than a whole window.
std::vector<LayoutCase> threeFiveSevenCases(const Window& part)
{
    std::vector<LayoutCase> out;
    for (const Game& game : kGames)
        if (game.positions != 4)
            out.push_back({&game, &part});
    return out;
}

// The condition list in a three-, five- and seven-position game.
std::vector<LayoutCase> conditionRowCases()
{
    static const Window filterWindow{"conditionRows", nullptr};
    return threeFiveSevenCases(filterWindow);
}

INSTANTIATE_TEST_SUITE_P(ConditionRows, ConditionRowsLayoutTest, ::testing::ValuesIn(conditionRowCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.game->name); });

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.game->name) + "_" + info.param.window->name;
                         });

// The questions in a three-, five- and seven-position game.
std::vector<LayoutCase> questionCases()
{
    static const Window filterWindow{"questions", nullptr};
    return threeFiveSevenCases(filterWindow);
}

class WindowPartsLayoutTest : public LayoutTest {};

// The four selection commands of a candidate window stand as a block of two rows
// of two equal buttons: the inversions above the resets, the last step's on the
// left ("上次反选" over "过滤复位", "全部反选" over "全部复位").
TEST_P(WindowPartsLayoutTest, TheSelectionCommandsStandInATwoByTwoBlock)
{
    LayoutContext& c = contextFor(*GetParam().game);
    QWidget* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(showFilterWindow(c, w));
    QCoreApplication::processEvents();
    const auto at = [w](const char* name) {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b ? QRect(b->mapTo(w, QPoint(0, 0)), b->size()) : QRect();
    };
    const QRect topLeft = at("Command3"), topRight = at("Command2"), bottomLeft = at("cmdRetn"), bottomRight = at("Command1");
    // Alike, but for the pixel an odd width leaves over.
    for (const QRect& r : {topRight, bottomLeft, bottomRight}) {
        EXPECT_LE(std::abs(r.width() - topLeft.width()), 1) << "the four buttons are alike";
        EXPECT_EQ(r.height(), topLeft.height()) << "the four buttons are alike";
    }
    EXPECT_EQ(topLeft.top(), topRight.top());
    EXPECT_EQ(bottomLeft.top(), bottomRight.top());
    EXPECT_GT(bottomLeft.top(), topLeft.bottom()) << "the resets stand below the inversions";
    EXPECT_EQ(topLeft.left(), bottomLeft.left());
    EXPECT_EQ(topRight.left(), bottomRight.left());
    EXPECT_GT(topRight.left(), topLeft.right()) << "the whole-table commands stand on the right";
    w->hide();
}

// The template step viewer's strip and the commands above it keep their places
// whether the shown step's description takes one line or two, so that the next
// click on the step bar's arrow finds it where it was.
TEST_P(WindowPartsLayoutTest, TheStepViewerKeepsItsPlaceForOneAndTwoLines)
{
    LayoutContext& c = contextFor(*GetParam().game);
    QWidget* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(showFilterWindow(c, w));
    auto* label = w->findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_NE(label, nullptr);
    const auto placesOf = [w] {
        std::vector<QRect> places;
        for (const char* name : {"HScroll1", "Label3", "Command9", "Command3", "cmdRetn", "Command111"}) {
            auto* control = w->findChild<QWidget*>(QString::fromLatin1(name));
            EXPECT_NE(control, nullptr) << name;
            if (control)
                places.emplace_back(control->mapTo(w, QPoint(0, 0)), control->size());
        }
        return places;
    };
    // A short step and the longest ones: a group step of ten digits, the integrated filter.
    MobanTable::Step inversion{1, 1, {}};
    MobanTable::Step groups{5, 13, {{QStringLiteral("sknum"), 10}, {QStringLiteral("skzu"), 2}}};
    for (int i = 1; i <= 10; ++i)
        groups.values.insert(QStringLiteral("sk%1").arg(i), i - 1);
    MobanTable::Step integrated{5, 0, {}};
    label->clear();
    QCoreApplication::processEvents();
    const std::vector<QRect> empty = placesOf();
    int lines = 1;
    for (const MobanTable::Step& step : {inversion, groups, integrated}) {
        label->setText(StepCaption::shown(step));
        QCoreApplication::processEvents();
        SCOPED_TRACE(label->text().toStdString());
        const int height = label->heightForWidth(label->width());
        const int needed = height / label->fontMetrics().lineSpacing();
        lines = std::max(lines, needed);
        EXPECT_EQ(placesOf(), empty) << "a description of " << needed << " lines moves the strip";
        EXPECT_LE(height, label->height()) << "the description shows whole";
    }
    EXPECT_EQ(lines, 2) << "the longest description takes two lines";
    label->clear();
    w->hide();
}

// The history analysis window opens at the end of its map with the rows under
// it whole in view: the omission, "出现次数" and pick rows.
TEST_P(WindowPartsLayoutTest, TheAnalysisWindowOpensWithItsSummaryRowsWhole)
{
    LayoutContext& c = contextFor(*GetParam().game);
    ASSERT_TRUE(c.started);
    auto* w = c.keep(new Frmpic(c.state.history, c.state.rules, c.wiring->picks()));
    w->fitAndBuildGrid();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    QTableView* view = w->view();
    const AnalysisGrid* grid = w->grid();
    ASSERT_TRUE(view && grid);
    const QRect shown = view->viewport()->rect();
    struct Row {
        const char* what;
        int row;
    } rows[] = {{"the omission row", grid->omissionRow()}, {"the counts row", grid->countsRow()},
                {"the pick row", grid->pickRow()}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Grid row r is model row r - 1; its first digit column is model column 1.
        const QRect cell = view->visualRect(grid->index(r.row - 1, 1));
        EXPECT_TRUE(cell.isValid());
        EXPECT_TRUE(shown.contains(cell)) << "cell " << cell.y() << ".." << cell.bottom() << " in a viewport of "
                                          << shown.height();
    }
    w->hide();
}

// The parts of windows in a three-, five- and seven-position game.
std::vector<LayoutCase> windowPartCases()
{
    static const Window parts{"parts", nullptr};
    return threeFiveSevenCases(parts);
}

INSTANTIATE_TEST_SUITE_P(Parts, WindowPartsLayoutTest, ::testing::ValuesIn(windowPartCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.game->name); });

INSTANTIATE_TEST_SUITE_P(Questions, QuestionsLayoutTest, ::testing::ValuesIn(questionCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.game->name); });

} // namespace
