/*
 * Builds the main window and ties its menu commands, buttons, entry row and history grid together.
 * Commands are created disabled, and wire() connects a handler and enables them, apart from those
 * that depend on the history holding a draw. start() opens the user's databases and then runs
 * load(), which reads the rules, scales the designed layout to the screen and fills the grid.
 * Typed and edited draws both end in afterHistoryChange. The m_ended flag is shared by opening,
 * closing and destruction, so that the databases are closed and the end of the program is
 * announced once at most.
 */
#include "Frmmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QTableWidget>

#include "AppState.h"
#include "DrawEntryRow.h"
#include "GameRulesMenu.h"
#include "GameRulesReader.h"
#include "HistoryGridEditor.h"
#include "Texts.h"
#include "UserFiles.h"
#include "UserQuestions.h"
#include "UserRegistry.h"
#include "UserSession.h"
#include "platform/BusyCursor.h"
#include "platform/Prompter.h"
#include "platform/WindowPlacement.h"

namespace {
struct Item {
    const char* name; // nullptr: a separator line
    const char* caption;
};

// The commands that follow the held draws rather than their wiring.
const QStringList& historyCommands()
{
    static const QStringList names{QStringLiteral("mnuSy"), QStringLiteral("mnuDelast")};
    return names;
}

// Button of the row → the menu command it runs (or is enabled together with).
struct ButtonDef {
    const char* name;
    const char* caption;
    const char* tip;
    // Must name a command that buildMenus adds, because buildControls uses the action it looks up
    // directly.
    const char* action;
};
const ButtonDef kButtons[] = {
    {"CmdSupLst", "超级排列(&I)", "超级排列列表过滤", "mnuSuplst"},
    {"Command53", "历史更新(&W)", "在线更新历史号码数据库", "mnuNewol"},
    {"CmdDellst", "删除上次(&D)", "删除上次输入的历史号码组", "mnuDelast"},
    {"cmdRead", "读取历史(&E)", "从历史号码文本文件中读取历史号", "mnuRed"},
    {"CmdHtyals", "历史分析(&S)", "提供多种历史分析图表供参考", "mnuSy"},
};

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Designed places, in twips: left, top, width, height.
struct Place {
    // Places are kept in design units; placeControls turns them into pixels with the scale of the
    // last load.
    int x, y, w, h;
};
constexpr int kPickPanelTop = 1380; // below the history grid
}

// The order matters: the buttons look up their actions, so the menus come first; placing needs the
// controls; and the rules menu is connected to the entry row, which buildControls creates.
Frmmain::Frmmain(AppState& state, UserRegistry* registry, QWidget* parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_registry(registry)
{
    setObjectName(QStringLiteral("Frmmain"));
    setWindowTitle(Texts::mainCaption());
    buildMenus();
    buildControls();
    resize(qRound(kDesignWidth / kTwipsPerPixel), qRound(kDesignHeight / kTwipsPerPixel));
    placeControls();
    // Without a registry the rename command is never wired here, and so it keeps the disabled
    // state that addCommand gave it.
    if (m_registry)
        wire(QStringLiteral("mnuName"), [this] { renameUser(); });
    m_rulesMenu = new GameRulesMenu(m_state, *this);
    connect(m_rulesMenu, &GameRulesMenu::positionsShown, m_drawEntry, &DrawEntryRow::showPositions);
    connect(m_rulesMenu, &GameRulesMenu::specialNoteShown, m_drawEntry, &DrawEntryRow::setSpecialNoteShown);
    // The grid shows the positions of the game as soon as their number changes.
    connect(m_rulesMenu, &GameRulesMenu::rulesChanged, this, [this] {
        // Two columns stand before the digits, the second of them the period, so a game of seven
        // positions needs nine. The cell editor is hidden first, as the cell it lies over may move
        // or vanish when the grid is filled again.
        if (historyGrid()->columnCount() != m_state.rules.positionCount + 2) {
            m_historyEditor->hideEditor();
            m_historyEditor->fill();
        }
    });
    // Connected after the grid handler above. Slots run in the order they were connected, so
    // listeners to the window's own signal find the grid already refilled.
    connect(m_rulesMenu, &GameRulesMenu::rulesChanged, this, &Frmmain::rulesChanged);
    wireOwnCommands();
}

// Covers a window destroyed without having been closed. databasesClosing goes out first, while the
// databases are still open, so that listeners can finish with them. After closeEvent or a failed
// opening m_ended is set and nothing is done.
Frmmain::~Frmmain()
{
    if (!m_ended) {
        emit databasesClosing();
        UserSession::close(m_state);
    }
}

// The name serves both as object name and as key in m_actions, where action() and wire() find the
// command. It stays disabled until something enables it.
QAction* Frmmain::addCommand(QMenu* menu, const QString& name, const QString& caption)
{
    auto* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setEnabled(false);
    m_actions.insert(name, a);
    return a;
}

// A null parent puts the menu on the menu bar. The menu's own action is recorded too, so action()
// also finds submenus by name; unlike a command, it is not disabled.
QMenu* Frmmain::addSubmenu(QMenu* parent, const QString& name, const QString& caption)
{
    QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    m_actions.insert(name, m->menuAction());
    return m;
}

void Frmmain::buildMenus()
{
    const auto fill = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& it : items) {
            if (!it.name)
                menu->addSeparator();
            else
                addCommand(menu, u(it.name), u(it.caption));
        }
    };
    const Item sep{nullptr, nullptr};

    QMenu* sel = addSubmenu(nullptr, QStringLiteral("mnuSelect"), u("选号管理(&T)"));
    fill(sel, {{"mnuCall", "调用历史选号号码(&C)"}, {"mnuSave", "保存该次选号号码(&S)"},
               {"mnuCallAdd", "添加历史选号号码(&A)"}, sep, {"mnuYHigh", "选择遗漏高次号码(&I)"},
               {"mnuYLow", "选择遗漏低次号码(&W)"}, sep});
    const char* accel[] = {"O", "W", "T", "F", "V", "X", "S"};
    QMenu* high = addSubmenu(sel, QStringLiteral("mnuHihg"), u("选择多个高频号码(&H)"));
    addCommand(high, QStringLiteral("Gaoge"), u("各位高频号码选择(&A)"));
    for (int p = 1; p <= 7; ++p)
        addCommand(high, QStringLiteral("Gao%1").arg(p), QStringLiteral(" %1位高频号码选择(&%2)").arg(p).arg(QLatin1String(accel[p - 1])));
    QMenu* low = addSubmenu(sel, QStringLiteral("mnuLow"), u("选择多个低频号码(&L)"));
    addCommand(low, QStringLiteral("Dige"), u("各位低频号码选择(&A)"));
    for (int p = 1; p <= 7; ++p)
        addCommand(low, QStringLiteral("Di%1").arg(p), QStringLiteral(" %1位低频号码选择(&%2)").arg(p).arg(QLatin1String(accel[p - 1])));
    sel->addSeparator();
    addCommand(sel, QStringLiteral("mnusltmoban"), u("选号模板设置功能(&M)"));

    fill(addSubmenu(nullptr, QStringLiteral("meuWid"), u("功能窗口(&D)")),
         {{"mnuSy", "历史分析(&S)"}, sep, {"mnuSuplst", "超级排列(&T)"}, sep, {"meuYk", "盈亏报告(&R)"}, sep,
          {"mnuzhInq", "超级中奖查询(&I)"}, {"mnuMbInq", "模板中奖查询(&M)"}, sep,
          {"mnuCallfd", "调用上次超级排列(&L)"}, sep, {"mnuCallZhmb", "调用组号模板功能A(&A)"},
          {"mnuCallZhmbB", "调用组号模板功能B(&B)"}, sep, {"mnuRdtxt", "读取组号文本过滤(&E)"},
          {"mnuCatxt", "调用已读文本过滤(&A)"}, sep, {"mnuRdExl", "读取EXCEL组合过滤(&X)"}});

    fill(addSubmenu(nullptr, QStringLiteral("mnuHolmag"), u("历史管理(&H)")),
         {{"mnuNew", "历史号码文本下载更新(&N)"}, {"mnuNewol", "历史号码网上在线更新(&L)"}, sep,
          {"mnuLsApp", "手工追加最新历史号码(&A)"}, {"mnuRed", "整体读取历史号码文本(&R)"},
          {"mnuRead", "追加读取历史号码文本(&D)"}, {"mnuEdit", "选择修改历史号码文本(&E)"}, sep,
          {"mnuDelast", "删除上次历史号码(&D)"}, {"meuCln", "清空历史号码列表(&C)"}});

    QMenu* rules = addSubmenu(nullptr, QStringLiteral("meuT"), u("选号规则(&R)"));
    fill(rules, {{"mnubit7", "7位数[6+1](&S)"}, {"mnubit6", "6位数[5+1](&X)"}, {"mnubit5", "5位数[4+1](&V)"},
                 {"mnubit4", "选4[篮彩](&U)"}, {"mnubit3", "天天彩选3(&T)"}, sep, {"Jbmeu09", "基本号0~9(&Z)"},
                 {"Jbmeu19", "基本号1~9(&O)"}, sep, {"mnuF09", "首位0~9(&N)"}, {"mnuF06", "首位0~6(&I)"}, sep});
    for (int k = 1; k <= 9; ++k)
        addCommand(rules, QStringLiteral("meu0%1").arg(k), QStringLiteral("特别号0~%1(&%1)").arg(k));
    rules->addSeparator();
    addCommand(rules, QStringLiteral("meuFls"), u("无特别号(&F)"));
    // Runs after the last item has been added, so that every command of this menu can carry a
    // check mark. An item added below this loop would miss it.
    for (QAction* a : rules->actions()) {
        if (!a->isSeparator())
            a->setCheckable(true);
    }

    fill(addSubmenu(nullptr, QStringLiteral("mnuUserset"), u("用户设置(&S)")),
         {{"mnuName", "用户名设置(&N)"}, sep, {"meuReg", "中奖规则(&P)"}, sep, {"mnuPtset", "打印设置(&R)"}});

    QMenu* tools = addSubmenu(nullptr, QStringLiteral("mnuBoun"), u("附赠工具(&B)"));
    addCommand(tools, QStringLiteral("mnuYsfx"), u("运势分析(&P)"));
    tools->addSeparator();
    QMenu* series = addSubmenu(tools, QStringLiteral("mnuSerpdt"), u("系列产品(&S)"));
    for (int i = 1; i <= 3; ++i)
        addCommand(series, QStringLiteral("mnuDown(%1)").arg(i), QStringLiteral("软件下载站点%1").arg(i));

    fill(addSubmenu(nullptr, QStringLiteral("meuHlp"), u("帮助说明(&H)")),
         {{"meuHelp", "帮助文档(&H)"}, {"meuDtl", "使用说明(&T)"}, {"meuAbt", "关于软件(&B)"}, sep,
          {"mnuCont", "联系作者(&C)"}, {"mnuMsg", "给我留言(&L)"}, {"mnuPage", "软件服务网站(&P)"},
          {"mnuDmodn", "演示教程下载(&D)"}});
}

void Frmmain::buildControls()
{
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("central"));
    setCentralWidget(m_central);

    for (const ButtonDef& b : kButtons) {
        auto* btn = new QPushButton(u(b.caption), m_central);
        btn->setObjectName(u(b.name));
        btn->setToolTip(u(b.tip));
        // The button takes its state from the menu command now and through the changed signal
        // later, so code enables or disables the command only. A click triggers the action, which
        // means that button and menu item run the same handler.
        QAction* a = m_actions.value(u(b.action));
        btn->setEnabled(a->isEnabled());
        connect(btn, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, btn, [btn, a] { btn->setEnabled(a->isEnabled()); });
        m_buttons.insert(btn->objectName(), btn);
        m_placed.insert(btn->objectName(), btn);
    }

    // The entry row and the grid editor report their changes separately, but both lead to
    // afterHistoryChange, with the kind of change telling them apart.
    m_drawEntry = new DrawEntryRow(m_state, m_central);
    connect(m_drawEntry, &DrawEntryRow::drawTyped, this, [this] { afterHistoryChange(HistoryChange::Typed); });
    m_placed.insert(m_drawEntry->prompt()->objectName(), m_drawEntry->prompt());
    for (int i = 1; i <= 7; ++i)
        m_placed.insert(m_drawEntry->box(i)->objectName(), m_drawEntry->box(i));
    m_placed.insert(m_drawEntry->specialNote()->objectName(), m_drawEntry->specialNote());

    m_historyEditor = new HistoryGridEditor(m_state, m_central);
    connect(m_historyEditor, &HistoryGridEditor::drawEdited, this, [this] { afterHistoryChange(HistoryChange::Edited); });
    m_placed.insert(historyGrid()->objectName(), historyGrid());

    // Not entered in m_placed: its height depends on the window, so placeControls and resizeEvent
    // work out its geometry themselves.
    m_pickPanelArea = new QWidget(m_central);
    m_pickPanelArea->setObjectName(QStringLiteral("pickPanelArea"));
}

void Frmmain::placeControls()
{
    // A name that is not in m_placed is skipped silently. Position and size are scaled separately
    // across and down, so the layout may stretch more in one direction than in the other.
    const auto place = [this](const QString& name, Place p) {
        if (QWidget* w = m_placed.value(name)) {
            const double kx = m_scaleX / kTwipsPerPixel, ky = m_scaleY / kTwipsPerPixel;
            w->setGeometry(qRound(p.x * kx), qRound(p.y * ky), qRound(p.w * kx), qRound(p.h * ky));
        }
    };
    // The five buttons start at 120, 1320, 2520, 3720 and 4920; the last one ends at 6045, just
    // short of the grid at 6120.
    int x = 120;
    for (const ButtonDef& b : kButtons) {
        place(u(b.name), {x, 720, 1125, 495});
        x += 1200;
    }
    // Ends before the first digit box; as high as the boxes, for the two lines
    // its period number may need.
    place(QStringLiteral("Label12(1)"), {240, 120, 1425, 555});
    // Box 1 starts at 1680 and box 7 at 4560, ending at 4890, which leaves the special-number note
    // free to begin at 4920.
    for (int i = 1; i <= 7; ++i)
        place(QStringLiteral("MaskEdBox1(%1)").arg(i), {1680 + 480 * (i - 1), 120, 330, 555});
    // Clear of the grid at its right and of the buttons below it.
    place(QStringLiteral("Label11(0)"), {4920, 240, 1185, 465});
    place(QStringLiteral("MSFlexGrid1"), {6120, 0, 5655, 1335});
    const int top = qRound(kPickPanelTop * m_scaleY / kTwipsPerPixel);
    // When the window is lower than the panel's top edge the difference is negative, so the height
    // is held at zero.
    m_pickPanelArea->setGeometry(0, top, m_central->width(), std::max(0, m_central->height() - top));
}

void Frmmain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The pick panel follows the window; the rest keeps the places of the load.
    const int top = qRound(kPickPanelTop * m_scaleY / kTwipsPerPixel);
    m_pickPanelArea->setGeometry(0, top, m_central->width(), std::max(0, m_central->height() - top));
}

// Takes the name of a command or of a button: "Command53" gives the action of "mnuNewol". Menu
// names are tried first, and an unknown name gives null.
QAction* Frmmain::action(const QString& name) const
{
    if (QAction* a = m_actions.value(name))
        return a;
    for (const ButtonDef& b : kButtons) {
        if (name == QLatin1String(b.name))
            return m_actions.value(u(b.action));
    }
    return nullptr;
}

QAbstractButton* Frmmain::button(const QString& name) const
{
    return m_buttons.value(name);
}

QStringList Frmmain::actionNames() const
{
    return m_actions.keys();
}

QTableWidget* Frmmain::historyGrid() const
{
    return m_historyEditor->grid();
}

QLineEdit* Frmmain::cellEditor() const
{
    return m_historyEditor->cellEditor();
}

QLineEdit* Frmmain::entryBox(int i) const
{
    return m_drawEntry->box(i);
}

// Returns false for an unknown name, which is also logged and stops a debug build, and for an
// empty handler, which leaves the command as it was. Handlers add up: wiring a name twice runs
// both on one click.
bool Frmmain::wire(const QString& name, std::function<void()> handler)
{
    QAction* a = action(name);
    if (!a) {
        qCritical("Frmmain: no command named \"%s\" to wire", qPrintable(name));
        Q_ASSERT_X(false, "Frmmain::wire", "no command of that name");
        return false;
    }
    if (!handler)
        return false;
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    // Compares the action's own name, not the one passed in, because a button name may have been
    // given: "CmdDellst" leads to "mnuDelast".
    if (historyCommands().contains(a->objectName()))
        updateHistoryCommands();
    else
        a->setEnabled(true);
    return true;
}

// Needs to run whenever the history may have become empty or stopped being so. The buttons of
// these commands follow by themselves through the changed signal.
void Frmmain::updateHistoryCommands()
{
    const bool held = m_state.history.drawCount() >= 1;
    for (const QString& n : historyCommands())
        m_actions.value(n)->setEnabled(held);
}

// Only sets the scale and the window's geometry; placeControls has to run afterwards for the
// controls to take their new places.
void Frmmain::fitToScreen()
{
    QRect area;
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    // With no screen to ask, the current size of the window stands in for the work area.
    if (area.isEmpty())
        area = QRect(QPoint(0, 0), size());
    // Every load scales the designed window, so that loading again (after a
    // download of the history database) lays the window out as the first did.
    const QSize window(qRound(kDesignWidth / kTwipsPerPixel), qRound(kDesignHeight / kTwipsPerPixel));
    // The work area holds the whole window, its frame included.
    const QRect client = area.marginsRemoved(WindowPlacement::frameMargins(this));
    // A client area 1.5 times as wide as the design gives m_scaleX 1.5. One side is made a double
    // so that the division keeps its fraction.
    m_scaleX = double(client.width()) / window.width();
    m_scaleY = double(client.height()) / window.height();
    setGeometry(client);
}

// After a fatal result the window counts as ended: programEnd is emitted here, later calls return
// false at once, and neither closeEvent nor the destructor closes the databases or announces the
// end again.
bool Frmmain::openUserDatabases()
{
    if (m_ended)
        return false;
    m_state.rules = readGameRules(m_state.UserName);
    if (UserSession::initialize(m_state) == UserSession::Result::Fatal) {
        m_ended = true;
        emit programEnd();
        return false;
    }
    return true;
}

// Can be run again on an open window. The rules go to the history before its draws are used, and
// fitToScreen comes before placeControls and fillHistoryGrid because both use the scale it sets.
void Frmmain::load()
{
    m_state.rules = readGameRules(m_state.UserName);
    m_state.history.setRules(m_state.rules);
    fitToScreen();
    placeControls();

    HistoryStore& h = m_state.history;
    // An empty history has no draws to count from, so each of the ten digits at all seven
    // positions starts with an omission of 1.
    if (h.drawCount() < 1) {
        for (int p = 1; p <= 7; ++p)
            for (int d = 0; d <= 9; ++d)
                h.setOmission(d, p, 1);
    }
    updateHistoryCommands();

    m_rulesMenu->showFirstPositionMax();
    fillHistoryGrid();
    // The set-up of the stored number of positions, as if its item were chosen.
    m_rulesMenu->choosePositions(m_state.rules.positionCount, GameRulesMenu::Source::Load);
    // Emitted last, so that listeners find the rules, the layout and the grid in their loaded
    // state.
    emit loaded();
}

// load() reads the history, so the databases must have been opened first; if that fails, nothing
// is loaded and the caller gets false.
bool Frmmain::start()
{
    if (!openUserDatabases())
        return false;
    load();
    return true;
}

// The scale is handed over before the filling, so that the grid is filled with the scale of this
// load and not the one before.
void Frmmain::fillHistoryGrid()
{
    m_drawEntry->showLoadPrompt();
    m_historyEditor->setScaleX(m_scaleX);
    m_historyEditor->fill();
}

// Asks for the name and then the password, and changes nothing if no name is given. The outcome is
// reported only when the registry refuses or fails; m_state.UserName is not touched here.
void Frmmain::renameUser()
{
    if (!m_registry)
        return;
    Prompter& p = Prompter::instance();
    const int slot = m_state.userIndex;
    const std::optional<QString> name = UserQuestions::askName(
        m_state.UserName, [this, slot](const QString& n) { return m_registry->isTaken(n, slot); });
    if (!name)
        return;
    const QString password = UserQuestions::askNewPassword();
    QString stored;
    // The lambda writes to stored by reference and the value is used right below, so runAside must
    // not return before the work is done. An empty password skips the hashing and leaves stored
    // empty.
    if (!password.isEmpty())
        BusyCursor::runAside([&] { stored = m_registry->hashFor(password); });
    UserRegistry::Status st;
    {
        // Lives in its own block so that the busy cursor is gone before a message box opens.
        BusyCursor busy;
        st = m_registry->renameStored(slot, *name, stored);
    }
    if (st == UserRegistry::Status::NameInUse) {
        p.message(Texts::userNameInUse(*name, QDir::toNativeSeparators(m_registry->inTheWay())), Texts::appTitle(),
                  Prompter::Buttons::Ok, Prompter::Icon::Warning);
    } else if (st == UserRegistry::Status::FilesFailed || st == UserRegistry::Status::ListFailed) {
        p.message(Texts::userNotRenamed(*name, Database::causeOf(m_registry->lastFailure())), Texts::appTitle(),
                  Prompter::Buttons::Ok, Prompter::Icon::Warning);
    }
}

// The flag is set before the signals go out, so that a listener that closes the window again, or
// the destructor later, does not repeat the shutdown. The databases are closed between the two
// signals: databasesClosing still finds them open, programEnd does not.
void Frmmain::closeEvent(QCloseEvent* event)
{
    if (!m_ended) {
        m_ended = true;
        emit databasesClosing();
        UserSession::close(m_state);
        emit programEnd();
    }
    event->accept();
}
