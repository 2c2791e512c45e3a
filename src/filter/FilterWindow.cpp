#include "FilterWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "ConditionWidgets.h"
#include "PrintOutput.h"
#include "PrintText.h"
#include "Suggestions.h"
#include "Tolerance.h"
#include "history/HistoryStore.h"
#include "platform/BusyCursor.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"

namespace {

const char* const kDesignCaption = "复选组合情况排列总表（每页至多显示10000注）：";
const QStringList kOrdinalHeaders{QStringLiteral("第一位"), QStringLiteral("第二位"), QStringLiteral("第三位"),
                                  QStringLiteral("第四位"), QStringLiteral("第五位"), QStringLiteral("第六位"),
                                  QStringLiteral("第七位")};

// Greys the index cell of a removed row, as the manual removal marks it.
class RemovedMarkDelegate : public QStyledItemDelegate {
public:
    RemovedMarkDelegate(CandidateListModel* model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == 0) {
            const auto row = m_model->tableRow(index.row());
            const auto table = m_model->table();
            if (row && table && *row < table->rowCount() && table->unslt(*row))
                painter->fillRect(option.rect, QColor(178, 178, 178));
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    CandidateListModel* m_model;
};

// The progress window of the build.
class BuildProgress : public QDialog {
public:
    explicit BuildProgress(QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    {
        setObjectName(QStringLiteral("Dialog"));
        setWindowTitle(QStringLiteral("组合排列进度栏"));
        auto* l = new QVBoxLayout(this);
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("Picture1"));
        m_bar->setRange(0, 64);
        m_bar->setTextVisible(false);
        m_bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: rgb(0,0,255); }"));
        l->addWidget(m_bar);
        resize(794, 33);
    }
    void step(int k)
    {
        m_bar->setMaximum(std::max(64, k));
        m_bar->setValue(k);
        m_bar->repaint();
    }

private:
    QProgressBar* m_bar;
};

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

} // namespace

FilterWindowConfig FilterWindowConfig::forInstance(const QString& name)
{
    FilterWindowConfig c;
    c.name = name;
    if (name == QLatin1String("GAgan")) {
        c.table = CandidateTableName::Zuhe;
        c.modal = true;
        c.builds = true;
    } else if (name == QLatin1String("GAganMb")) {
        c.table = CandidateTableName::Zuhe;
        c.modal = true;
    } else if (name == QLatin1String("GAganRead")) {
        c.table = CandidateTableName::ZuheRead;
    } else if (name == QLatin1String("GAganExl")) {
        c.table = CandidateTableName::ZuheExl;
    } else if (name == QLatin1String("GAganZhMb")) {
        c.table = CandidateTableName::ZuheMoban;
        c.cmdAdmb = PoolButton::EmptyA;
    } else if (name == QLatin1String("GAganZhMbB")) {
        c.table = CandidateTableName::ZuheMobanB;
        // The button naming pool A stands on the left.
        c.cmdAdmb = PoolButton::EmptyB;
        c.command8 = PoolButton::AddToA;
    } else {
        c.table = CandidateTableName::Zuhe;
    }
    return c;
}

QStringList FilterWindowConfig::instanceNames()
{
    return {QStringLiteral("GAgan"), QStringLiteral("GAganMb"), QStringLiteral("GAganRead"),
            QStringLiteral("GAganExl"), QStringLiteral("GAganZhMb"), QStringLiteral("GAganZhMbB")};
}

FilterWindow::FilterWindow(const FilterWindowConfig& config, const FilterEnvironment& env, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , m_config(config)
    , m_env(env)
{
    setObjectName(config.name);
    setWindowTitle(QString::fromUtf8(kDesignCaption));
    setModal(config.modal);
    m_session = new FilterSession(config.table, env, this);
    m_model = new CandidateListModel(this);
    buildUi();
    resize(1180, 760);
    connect(m_session, &FilterSession::relistRequested, this, &FilterWindow::onRelistRequested);
    connect(m_session, &FilterSession::rowToggled, this, &FilterWindow::onRowToggled);
    connect(m_session, &FilterSession::tableReplacedElsewhere, this, &FilterWindow::onTableReplaced);
}

FilterWindow::~FilterWindow() = default;

std::shared_ptr<CandidateTable> FilterWindow::table() const
{
    return m_session->table();
}

int FilterWindow::positions() const
{
    return m_session->positions();
}

bool FilterWindow::keepMode() const
{
    return m_option1[0]->isChecked();
}

void FilterWindow::buildUi()
{
    auto* root = new QHBoxLayout(this);

    // Left: the candidate grid and the commands under it.
    auto* left = new QVBoxLayout;
    root->addLayout(left, 3);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new RemovedMarkDelegate(m_model, m_grid));
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(m_grid, 1);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // A double click arrives as two clicks; it acts once.
        if (m_lastClickRow == i.row() && m_lastClick.isValid()
            && m_lastClick.elapsed() < QApplication::doubleClickInterval()) {
            m_lastClick.invalidate();
            return;
        }
        m_lastClickRow = i.row();
        m_lastClick.start();
        toggleListedRow(i.row());
    });

    auto* pageRow = new QHBoxLayout;
    m_text1 = new ConditionBox(ConditionBox::Rule::Page, this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setMaximumWidth(80);
    pageRow->addWidget(m_text1);
    auto* cmdPage = button(this, "Command111", QStringLiteral("翻页(&U)"));
    connect(cmdPage, &QPushButton::clicked, this, &FilterWindow::turnPage);
    pageRow->addWidget(cmdPage);
    auto* cmdPrint = button(this, "CmdPrint", QStringLiteral("打印预览(&P)"));
    connect(cmdPrint, &QPushButton::clicked, this, &FilterWindow::printCandidates);
    pageRow->addWidget(cmdPrint);
    const QString poolTip = QStringLiteral("添加到组号模板供调用");
    m_cmdAdmb = button(this, "cmdAdmb", poolCaption(m_config.cmdAdmb), poolTip);
    m_command8 = button(this, "Command8", poolCaption(m_config.command8), poolTip);
    connect(m_cmdAdmb, &QPushButton::clicked, this, [this] { poolButton(m_config.cmdAdmb); });
    connect(m_command8, &QPushButton::clicked, this, [this] { poolButton(m_config.command8); });
    // The button naming pool A stands left of the one naming pool B.
    const bool cmdAdmbNamesA = m_config.cmdAdmb == FilterWindowConfig::PoolButton::AddToA
        || m_config.cmdAdmb == FilterWindowConfig::PoolButton::EmptyA;
    pageRow->addWidget(cmdAdmbNamesA ? m_cmdAdmb : m_command8);
    pageRow->addWidget(cmdAdmbNamesA ? m_command8 : m_cmdAdmb);
    left->addLayout(pageRow);

    auto* selRow = new QHBoxLayout;
    const QString blue = QStringLiteral("background: rgb(192,192,255);");
    const QString green = QStringLiteral("background: rgb(192,255,192);");
    auto* cmdReset = button(this, "Command1", QStringLiteral("全部复位(&U)"), QStringLiteral("回收所有被滤掉的组合"));
    auto* cmdUndo = button(this, "cmdRetn", QStringLiteral("过滤复位(&T)"), QStringLiteral("回收上次过滤被滤掉的组合"));
    auto* cmdInvAll = new ReleaseButton(QStringLiteral("全部反选(&L)"), this);
    cmdInvAll->setObjectName(QStringLiteral("Command2"));
    cmdInvAll->setToolTip(QStringLiteral("反选所有被滤掉的组合"));
    auto* cmdInvLast = new ReleaseButton(QStringLiteral("上次反选(&R)"), this);
    cmdInvLast->setObjectName(QStringLiteral("Command3"));
    cmdInvLast->setToolTip(QStringLiteral("反选上次被滤掉的组合"));
    cmdReset->setStyleSheet(blue);
    cmdUndo->setStyleSheet(blue);
    cmdInvAll->setStyleSheet(green);
    cmdInvLast->setStyleSheet(green);
    connect(cmdReset, &QPushButton::clicked, this, &FilterWindow::resetAll);
    connect(cmdUndo, &QPushButton::clicked, this, &FilterWindow::undoLast);
    // The inversions run on the release of any button but the right one.
    connect(cmdInvAll, &ReleaseButton::activatedBy, this, &FilterWindow::invertAll);
    connect(cmdInvLast, &ReleaseButton::activatedBy, this, &FilterWindow::invertLast);
    for (QPushButton* b : std::initializer_list<QPushButton*>{cmdInvAll, cmdInvLast, cmdReset, cmdUndo})
        selRow->addWidget(b);
    left->addLayout(selRow);

    auto* templRow = new QHBoxLayout;
    auto* templFrame = new QGroupBox(QStringLiteral("模板过滤浏览（绿色按钮和超级过滤选项都可以右键添加入模板）"), this);
    auto* templLayout = new QHBoxLayout(templFrame);
    m_hScroll1 = new QScrollBar(Qt::Horizontal, templFrame);
    m_hScroll1->setObjectName(QStringLiteral("HScroll1"));
    m_hScroll1->setRange(1, 1);
    m_label3 = new QLabel(templFrame);
    m_label3->setObjectName(QStringLiteral("Label3"));
    templLayout->addWidget(m_hScroll1, 1);
    templLayout->addWidget(m_label3, 1);
    templRow->addWidget(templFrame, 1);
    for (auto [name, text] : {std::pair{"Command9", "过滤模板调用过滤"}, std::pair{"Command6", "调用过滤设置(&C)"},
                              std::pair{"Command7", "保存过滤设置(&S)"}}) {
        auto* b = button(this, name, QString::fromUtf8(text));
        b->setEnabled(false); // the template and saved-settings commands are not available yet
        templRow->addWidget(b);
    }
    left->addLayout(templRow);

    // Right: the modes and the parameter conditions.
    auto* right = new QVBoxLayout;
    root->addLayout(right, 2);

    auto* modes = new QHBoxLayout;
    auto* frame4a = new QGroupBox(QStringLiteral("参数过滤设置方式"), this);
    frame4a->setObjectName(QStringLiteral("Frame4(0)"));
    auto* f4a = new QHBoxLayout(frame4a);
    m_option1[0] = new QRadioButton(QStringLiteral("保留"), frame4a);
    m_option1[1] = new QRadioButton(QStringLiteral("排除"), frame4a);
    f4a->addWidget(m_option1[0]);
    f4a->addWidget(m_option1[1]);
    auto* frame4b = new QGroupBox(QStringLiteral("生克过滤是否顺序对应"), this);
    frame4b->setObjectName(QStringLiteral("Frame4(1)"));
    frame4b->setStyleSheet(QStringLiteral("QGroupBox { color: red; }"));
    frame4b->setToolTip(QStringLiteral("生克号过滤是否按照输入顺序先后对应"));
    auto* f4b = new QHBoxLayout(frame4b);
    m_option1[2] = new QRadioButton(QStringLiteral("是"), frame4b);
    m_option1[3] = new QRadioButton(QStringLiteral("否"), frame4b);
    f4b->addWidget(m_option1[2]);
    f4b->addWidget(m_option1[3]);
    for (int i = 0; i < 4; ++i)
        m_option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    modes->addWidget(frame4a);
    modes->addWidget(frame4b);
    right->addLayout(modes);

    auto* frame1 = new QGroupBox(QStringLiteral("参数检索设置方式"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QHBoxLayout(frame1);
    m_option22 = new QRadioButton(QStringLiteral("范围查询"), frame1);
    m_option22->setObjectName(QStringLiteral("Option22"));
    m_option36 = new QRadioButton(QStringLiteral("最值查询"), frame1);
    m_option36->setObjectName(QStringLiteral("Option36"));
    m_option36->setToolTip(QStringLiteral("出现概率最大的若干个参数"));
    m_option21 = new QRadioButton(QStringLiteral("均差幅"), frame1);
    m_option21->setObjectName(QStringLiteral("Option21"));
    m_combo2 = new QComboBox(frame1);
    m_combo2->setObjectName(QStringLiteral("Combo2"));
    m_combo2->setEditable(true);
    m_combo2->addItems({"100", "90", "80", "75", "70", "66", "60", "50", "40", "33", "30", "25", "20", "16", "12",
                        "10", "05"});
    for (QWidget* w : std::initializer_list<QWidget*>{m_option22, m_option36, m_option21, m_combo2})
        f1->addWidget(w);
    right->addWidget(frame1);

    auto* frameInt = new QGroupBox(QStringLiteral("多参数整合过滤"), this);
    auto* fi = new QHBoxLayout(frameInt);
    m_option37[0] = new QRadioButton(QStringLiteral("逻辑和"), frameInt);
    m_option37[1] = new QRadioButton(QStringLiteral("逻辑或"), frameInt);
    m_option37[0]->setObjectName(QStringLiteral("Option37(0)"));
    m_option37[1]->setObjectName(QStringLiteral("Option37(1)"));
    fi->addWidget(m_option37[0]);
    fi->addWidget(m_option37[1]);
    m_txtRc[0] = new ConditionBox(ConditionBox::Rule::Number, frameInt);
    m_txtRc[1] = new ConditionBox(ConditionBox::Rule::Number, frameInt);
    for (int i = 0; i < 2; ++i) {
        m_txtRc[size_t(i)]->setObjectName(QStringLiteral("TxtRc(%1)").arg(i));
        m_txtRc[size_t(i)]->setMaximumWidth(50);
        connect(m_txtRc[size_t(i)], &ConditionBox::focusLost, this, [this, i] { toleranceBoxLeft(i); });
    }
    m_check3 = new QCheckBox(QStringLiteral("整合过滤容错比"), frameInt);
    m_check3->setObjectName(QStringLiteral("Check3"));
    fi->addWidget(m_check3);
    fi->addWidget(m_txtRc[0]);
    fi->addWidget(m_txtRc[1]);
    right->addWidget(frameInt);

    auto* optRow = new QHBoxLayout;
    m_option29 = new QRadioButton(QStringLiteral("多选(勾选)参数整合过滤"), this);
    m_option29->setObjectName(QStringLiteral("Option29"));
    m_option29->setEnabled(false); // the integrated filter is not available yet
    m_optZzuhe = new QRadioButton(QStringLiteral("所有组合(含被过滤)显示"), this);
    m_optZzuhe->setObjectName(QStringLiteral("optZzuhe(1)"));
    m_optZzuhe->setStyleSheet(QStringLiteral("background: rgb(192,192,0);"));
    auto* fullGroup = new QButtonGroup(this);
    fullGroup->addButton(m_option29);
    fullGroup->addButton(m_optZzuhe);
    connect(m_optZzuhe, &QRadioButton::clicked, this, &FilterWindow::fullListing);
    m_check4 = new QCheckBox(QStringLiteral("历史同号限连续"), this);
    m_check4->setObjectName(QStringLiteral("Check4"));
    connect(m_check4, &QCheckBox::stateChanged, this, [this] { m_consecOnly = m_check4->isChecked(); });
    optRow->addWidget(m_option29);
    optRow->addWidget(m_optZzuhe);
    optRow->addWidget(m_check4);
    right->addLayout(optRow);

    auto* posFrame = new QGroupBox(QStringLiteral("参数过滤选择"), this);
    auto* pf = new QHBoxLayout(posFrame);
    for (int p = 1; p <= 7; ++p) {
        auto* c = new QCheckBox(QStringLiteral("%1位").arg(p), posFrame);
        c->setObjectName(QStringLiteral("ChkBt(%1)").arg(p));
        c->setStyleSheet(QStringLiteral("color: green;"));
        c->setToolTip(QStringLiteral("彩色参数是否按照所选位计算过滤"));
        m_chkBt[size_t(p)] = c;
        pf->addWidget(c);
    }
    right->addWidget(posFrame);

    // The parameters: tick box, option button, range boxes (Frame9) or count and
    // list boxes (Frame10, list mode), history-window chooser.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* panel = new QWidget(scroll);
    auto* grid = new QGridLayout(panel);
    grid->setVerticalSpacing(2);
    m_frame9 = new QWidget(panel);
    m_frame9->setObjectName(QStringLiteral("Frame9"));
    m_frame10 = new QWidget(panel);
    m_frame10->setObjectName(QStringLiteral("Frame10"));
    auto* g9 = new QGridLayout(m_frame9);
    auto* g10 = new QGridLayout(m_frame10);
    g9->setContentsMargins(0, 0, 0, 0);
    g10->setContentsMargins(0, 0, 0, 0);
    g9->setVerticalSpacing(2);
    g10->setVerticalSpacing(2);
    const int rowHeight = 24;
    for (int i = 0; i < ConditionRegistry::kCount; ++i) {
        const ConditionDescriptor& p = ConditionRegistry::at(i);
        ParamControls& c = m_params[size_t(i)];
        c.check = new QCheckBox(panel);
        c.check->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        c.check->setToolTip(p.caption);
        connect(c.check, &QCheckBox::stateChanged, this, &FilterWindow::recountChecks);
        c.option = new ConditionButton(p.caption, panel);
        c.option->setObjectName(p.optionName);
        c.option->setAutoExclusive(false);
        c.option->setFixedHeight(rowHeight);
        if (!ConditionRegistry::available(p.id))
            c.option->setEnabled(false);
        connect(c.option, &ConditionButton::pressedWith, this,
                [this, id = p.id](Qt::MouseButton) { runCondition(id); });
        const ConditionBox::Rule rule = p.numberKeys ? ConditionBox::Rule::Number : ConditionBox::Rule::None;
        c.low = new ConditionBox(rule, m_frame9);
        c.high = new ConditionBox(rule, m_frame9);
        c.count = new ConditionBox(rule, m_frame10);
        c.list = new ConditionBox(rule, m_frame10);
        c.low->setObjectName(p.lowBoxName());
        c.high->setObjectName(p.highBoxName());
        c.count->setObjectName(p.countBoxName());
        c.list->setObjectName(p.listBoxName());
        for (ConditionBox* b : {c.low, c.high, c.count, c.list})
            b->setFixedHeight(rowHeight);
        c.low->setMaximumWidth(70);
        c.high->setMaximumWidth(70);
        c.count->setMaximumWidth(40);
        g9->addWidget(c.low, i, 0);
        g9->addWidget(c.high, i, 1);
        g10->addWidget(c.count, i, 0);
        g10->addWidget(c.list, i, 1);
        if (i >= 6 && i <= 12) {
            const int pos = i - 5;
            for (int k = 0; k < 2; ++k) {
                auto* t = new QCheckBox(k == 0 ? QStringLiteral("奇") : QStringLiteral("偶"), m_frame9);
                t->setObjectName(QStringLiteral("Check2(%1)").arg(2 * pos + 2 + k));
                m_check2[size_t(2 * pos + 2 + k)] = t;
                g9->addWidget(t, i, 2 + k);
            }
        }
        grid->addWidget(c.check, i, 0);
        grid->addWidget(c.option, i, 1);
    }
    grid->addWidget(m_frame9, 0, 2, ConditionRegistry::kCount, 1);
    grid->addWidget(m_frame10, 0, 2, ConditionRegistry::kCount, 1);
    for (int k = 0; k <= 32; ++k) {
        auto* combo = new QComboBox(panel);
        combo->setObjectName(QStringLiteral("Combo1(%1)").arg(k));
        combo->setEditable(true);
        combo->setFixedHeight(rowHeight);
        m_combo[size_t(k)] = combo;
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, k](int) { comboChosen(k); });
        if (const auto served = ConditionRegistry::forChooser(k))
            grid->addWidget(combo, int(*served), 3);
    }
    auto* allLabel = new QLabel(QStringLiteral("全部参数"), panel);
    grid->addWidget(allLabel, ConditionRegistry::kCount, 1);
    grid->addWidget(m_combo[20], ConditionRegistry::kCount, 3);
    scroll->setWidget(panel);
    right->addWidget(scroll, 1);

    connect(m_option36, &QRadioButton::toggled, this, [this](bool on) {
        m_frame10->setVisible(on);
        m_frame9->setVisible(!on);
    });
    resetToDesign();
}

QString FilterWindow::poolCaption(FilterWindowConfig::PoolButton action) const
{
    switch (action) {
    case FilterWindowConfig::PoolButton::AddToA: return QStringLiteral("添加到组号模板A");
    case FilterWindowConfig::PoolButton::AddToB: return QStringLiteral("添加到组号模板B");
    case FilterWindowConfig::PoolButton::EmptyA: return QStringLiteral("清空组号模板A");
    case FilterWindowConfig::PoolButton::EmptyB: return QStringLiteral("清空组号模板B");
    }
    return QString();
}

// Every showing starts from the designed values of the controls.
void FilterWindow::resetToDesign()
{
    setWindowTitle(QString::fromUtf8(kDesignCaption));
    m_option1[0]->setChecked(true);
    m_option1[3]->setChecked(true);
    m_option37[0]->setChecked(true);
    m_option22->setChecked(true);
    m_frame9->setVisible(true);
    m_frame10->setVisible(false);
    m_combo2->setEditText(QStringLiteral("100"));
    for (int i = 0; i < ConditionRegistry::kCount; ++i) {
        const ConditionDescriptor& p = ConditionRegistry::at(i);
        ParamControls& c = m_params[size_t(i)];
        c.option->setChecked(false);
        c.option->setStyleSheet(i == 0 ? QStringLiteral("color: rgb(255,128,0);") : QString());
        c.low->setText(p.lowDefault);
        c.high->setText(p.highDefault);
        c.count->setText(p.countDefault);
        c.list->clear();
        c.check->blockSignals(true);
        c.check->setChecked(false);
        c.check->setEnabled(true);
        c.check->blockSignals(false);
        c.option->setEnabled(ConditionRegistry::available(p.id));
    }
    for (int p = 1; p <= 7; ++p) {
        m_chkBt[size_t(p)]->setChecked(true);
        m_chkBt[size_t(p)]->setEnabled(true);
    }
    for (QCheckBox* t : m_check2)
        if (t)
            t->setChecked(true);
    for (QComboBox* c : m_combo) {
        c->clear();
        c->setEditText(QStringLiteral("所有期"));
    }
    m_txtRc[0]->setText(QStringLiteral("1"));
    m_txtRc[1]->setText(QStringLiteral("10"));
    m_check3->setChecked(false);
    m_check4->setChecked(false);
    m_optZzuhe->setAutoExclusive(false);
    m_optZzuhe->setChecked(false);
    m_option29->setChecked(false);
    m_optZzuhe->setAutoExclusive(true);
    m_text1->setText(QStringLiteral("1"));
    m_hScroll1->setValue(1);
    m_label3->clear();
    m_checkedCount = 0;
    m_consecOnly = false;
    m_model->clearHeaderTexts();
}

void FilterWindow::showWindow()
{
    if (!m_config.modal && isVisible()) {
        raise();
        activateWindow();
        return;
    }
    load();
    if (m_config.modal) {
        exec();
    } else {
        show();
        raise();
        activateWindow();
    }
}

void FilterWindow::load()
{
    BusyCursor busy;
    resetToDesign();
    if (m_config.builds)
        buildTable();
    else
        openTable();
    applyPositionLimits();
    fillCombos();
    fillSuggestions();
    m_loaded = true;
}

void FilterWindow::buildTable()
{
    const int n = positions();
    std::array<std::vector<int>, 7> picks;
    if (m_env.picks)
        picks = m_env.picks();
    BuildProgress progress(this);
    progress.show();
    int k = 0;
    auto t = m_session->build(picks, n, [&](int64_t, int64_t) { progress.step(++k); });
    progress.hide();
    // The first page right after the build: idx 1 to 10000.
    m_model->setTable(t);
    m_model->setPositions(n);
    m_model->setShowCanshu(false);
    m_model->setShowFliter(false);
    m_model->setAllRows(true);
    m_model->setIdxWindow(1, CandidateListModel::kPageSize);
    m_model->clearHeaderTexts();
    setLoadCaption(m_model->totalRows());
}

void FilterWindow::openTable()
{
    const int n = positions();
    auto t = table();
    m_model->setTable(t);
    m_model->setPositions(n);
    m_model->setShowCanshu(false);
    m_model->setShowFliter(false);
    m_model->setAllRows(false);
    m_model->clearIdxWindow();
    m_model->clearHeaderTexts();
    m_model->setHeaderText(0, QStringLiteral("号码索引"));
    for (int p = 1; p <= n; ++p)
        m_model->setHeaderText(p, kOrdinalHeaders[p - 1]);
    setLoadCaption(m_model->totalRows());
}

void FilterWindow::setLoadCaption(size_t count)
{
    setWindowTitle(QStringLiteral("复选组合情况排列总表（双击任意注可删除）   合计：%1注（每页至多显示10000注）：").arg(count));
}

void FilterWindow::applyPositionLimits()
{
    const int n = positions();
    m_grid->setColumnWidth(0, 53);
    for (int p = 1; p <= 7; ++p)
        m_grid->setColumnWidth(p, 33);
    for (int p = n + 1; p <= 7; ++p) {
        m_chkBt[size_t(p)]->setChecked(false);
        m_chkBt[size_t(p)]->setEnabled(false);
        m_params[size_t(p + 5)].option->setEnabled(false);
        m_params[size_t(p + 5)].check->setEnabled(false);
    }
}

void FilterWindow::fillCombos()
{
    for (QComboBox* c : m_combo) {
        c->clear();
        c->addItem(QStringLiteral("前所有期"), 0);
        for (int j = 1; j <= 25; ++j)
            c->addItem(QStringLiteral("前%1期").arg(10 * j), 10 * j);
        c->setCurrentIndex(-1);
        c->setEditText(QStringLiteral("所有期"));
    }
}

std::vector<double> FilterWindow::historyValues(const QString& column, int windowStart) const
{
    std::vector<double> out;
    const HistoryStore* h = m_env.history;
    if (!h)
        return out;
    const int count = h->drawCount();
    const int from = std::max(0, windowStart) + 1;
    if (column.startsWith(QLatin1String("fig"))) {
        const int pos = column.mid(3).toInt();
        for (int row = from; row <= count; ++row)
            out.push_back(h->digit(row, pos));
        return out;
    }
    if (Stat::columnOf(column) < 0)
        return out;
    for (int row = from; row <= count; ++row)
        out.push_back(h->stat(row, column));
    return out;
}

void FilterWindow::fillRange(int param, int windowStart)
{
    ParamControls& c = m_params[size_t(param)];
    if (!c.low->isEnabled())
        return;
    const auto bounds = Suggestions::rangeBounds(historyValues(ConditionRegistry::at(param).historyColumn, windowStart),
                                                 m_option21->isChecked(), m_combo2->currentText());
    if (!bounds)
        return;
    c.low->setText(bounds->first);
    c.high->setText(bounds->second);
}

void FilterWindow::fillHot(int param, int windowStart)
{
    ParamControls& c = m_params[size_t(param)];
    const auto count = Numbers::roundToInt16(Numbers::leadingNumber(c.count->text()));
    if (!count)
        return;
    c.list->setText(Suggestions::hotValues(historyValues(ConditionRegistry::at(param).historyColumn, windowStart), *count));
}

void FilterWindow::fillSuggestions()
{
    for (ConditionId id : ConditionRegistry::suggestionOrder())
        fillRange(int(id), 0);
    for (ConditionId id : ConditionRegistry::suggestionOrder())
        fillHot(int(id), 0);
}

void FilterWindow::comboChosen(int comboIndex)
{
    QComboBox* combo = m_combo[size_t(comboIndex)];
    const int data = combo->currentData().toInt();
    const int drawCount = m_env.history ? m_env.history->drawCount() : 0;
    const int start = Suggestions::windowStart(drawCount, data);
    const auto served = ConditionRegistry::forChooser(comboIndex);
    const QList<ConditionId> ids = served ? QList<ConditionId>{*served} : ConditionRegistry::suggestionOrder();
    for (ConditionId id : ids) {
        if (m_option36->isChecked())
            fillHot(int(id), start);
        else
            fillRange(int(id), start);
    }
}

void FilterWindow::recountChecks()
{
    int c = 0;
    for (const ParamControls& p : m_params)
        if (p.check->checkState() == Qt::Checked)
            ++c;
    m_checkedCount = c;
    if (const auto t = Tolerance::recount(c, m_txtRc[1]->text()))
        m_txtRc[0]->setText(QString::number(*t));
}

void FilterWindow::toleranceBoxLeft(int which)
{
    if (which == 0) {
        if (const auto p = Tolerance::percentFromCount(m_checkedCount, m_txtRc[0]->text()))
            m_txtRc[1]->setText(*p);
    } else {
        if (const auto c = Tolerance::countFromPercent(m_checkedCount, m_txtRc[1]->text()))
            m_txtRc[0]->setText(*c);
    }
}

PositionTicks FilterWindow::positionTicks() const
{
    PositionTicks ticked{};
    for (int p = 1; p <= 7; ++p)
        ticked[size_t(p)] = m_chkBt[size_t(p)]->isChecked();
    return ticked;
}

ConditionOutcome FilterWindow::runCondition(ConditionId id, ConditionRun::Mode mode, std::optional<bool> keep)
{
    ParamControls& c = m_params[size_t(id)];
    std::optional<BusyCursor> busy;
    if (mode == ConditionRun::Mode::Normal)
        busy.emplace();
    c.option->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));

    ConditionRun run;
    run.mode = mode;
    run.keep = keep.value_or(keepMode());
    run.listMode = m_option36->isChecked();
    run.caption = c.option->text();
    run.lowText = c.low->text();
    run.highText = c.high->text();
    run.listText = c.list->text();
    return m_session->runCondition(id, run, positionTicks());
}

void FilterWindow::onRelistRequested(FilterSession::Listing listing, const QString& valueTitle)
{
    listKept(listing == FilterSession::Listing::KeptWithValue);
    // The title goes on after the relisting.
    if (!valueTitle.isEmpty())
        m_model->setHeaderText(positions() + 1, valueTitle);
}

void FilterWindow::setListingCaption()
{
    setWindowTitle(QStringLiteral("合计：%1注（每页至多显示10000注）：").arg(m_model->totalRows()));
}

void FilterWindow::listKept(bool withValue)
{
    m_model->setTable(table());
    m_model->setPositions(positions());
    m_model->setShowCanshu(withValue);
    m_model->setShowFliter(false);
    m_model->setAllRows(false);
    m_model->clearIdxWindow();
    m_model->clearHeaderTexts();
    setListingCaption();
}

void FilterWindow::xianshi()
{
    listKept(true);
}

void FilterWindow::Xianshijb()
{
    listKept(false);
}

void FilterWindow::resetAll()
{
    BusyCursor busy;
    m_session->resetAll();
}

void FilterWindow::undoLast()
{
    BusyCursor busy;
    m_session->undoLast();
}

void FilterWindow::invertAll()
{
    BusyCursor busy;
    m_session->invertAll();
}

void FilterWindow::invertLast()
{
    BusyCursor busy;
    m_session->invertLast();
}

void FilterWindow::toggleListedRow(int modelRow)
{
    m_session->toggleRow(m_model->idxAt(modelRow));
}

void FilterWindow::onRowToggled()
{
    m_grid->viewport()->update();
    setWindowTitle(QStringLiteral("复选组合情况排列总表（每页至多显示10000注，双击任意注可删除）   合计：%1注")
                       .arg(table()->keptCount()));
}

void FilterWindow::turnPage()
{
    // Page m lists the kept rows with idx from (m-1)*10000+1 to m*10000.
    const double page = Numbers::leadingNumber(m_text1->text());
    const long long m = Numbers::roundHalfEven(page - 1);
    const long long low = m * CandidateListModel::kPageSize + 1;
    const long long high = (m + 1) * CandidateListModel::kPageSize;
    m_model->setTable(table());
    m_model->setPositions(7);
    m_model->setShowCanshu(false);
    m_model->setShowFliter(false);
    m_model->setAllRows(false);
    m_model->setIdxWindow(low, high);
    m_model->clearHeaderTexts();
}

void FilterWindow::fullListing()
{
    m_model->setTable(table());
    m_model->setPositions(positions());
    m_model->setShowCanshu(true);
    m_model->setShowFliter(true);
    m_model->setAllRows(true);
    m_model->clearIdxWindow();
    m_model->clearHeaderTexts();
    m_grid->setColumnWidth(positions() + 2, 853);
}

void FilterWindow::printCandidates()
{
    const int n = positions();
    std::vector<std::array<signed char, 7>> rows;
    if (auto t = m_model->table()) {
        m_model->forEachListed([&](size_t row) {
            std::array<signed char, 7> r{};
            for (int p = 1; p <= 7; ++p) {
                const uint8_t d = t->digit(row, p);
                r[size_t(p - 1)] = d == RowDigits::kEmpty ? static_cast<signed char>(-1) : static_cast<signed char>(d);
            }
            rows.push_back(r);
        });
    }
    const int perLine = m_env.rules ? m_env.rules->picksPerLine : 6;
    const long long lastPeriod = (m_env.history && m_env.history->drawCount() > 0)
        ? m_env.history->period(m_env.history->drawCount())
        : 0;
    m_lastPrintText = printCandidateList(rows, n, perLine, lastPeriod, m_env.userFolder, this);
}

void FilterWindow::poolButton(FilterWindowConfig::PoolButton action)
{
    using PoolButton = FilterWindowConfig::PoolButton;
    const bool empty = action == PoolButton::EmptyA || action == PoolButton::EmptyB;
    const bool poolA = action == PoolButton::AddToA || action == PoolButton::EmptyA;
    const CandidateTableName pool = poolA ? CandidateTableName::ZuheMoban : CandidateTableName::ZuheMobanB;
    if (empty) {
        if (Prompter::instance().message(QStringLiteral("是否把目前组号模板清空？清空后可以重新添加新的组号模板。)"),
                                         QStringLiteral("清空组号模板"), Prompter::Buttons::OkCancel)
            == Prompter::Answer::Ok)
            m_session->emptyPool(pool);
        return;
    }
    if (Prompter::instance().message(
            QStringLiteral("是否把目前组合缩水后的号码加入组号模板里面，以后可以多次加入模板，并通过调用组号模板在模板基础上进行缩水过滤（加入到模板的组号如果有与模板相重复的会自动滤除）"),
            QStringLiteral("添加组号模板"), Prompter::Buttons::OkCancel)
        == Prompter::Answer::Ok)
        m_session->addToPool(pool);
}

void FilterWindow::onTableReplaced()
{
    // An open window bound to a table replaced elsewhere lists the new one.
    if (m_loaded && m_model->table() != table())
        Xianshijb();
}

void FilterWindow::unloadStep()
{
    m_checkedCount = 0;
    m_consecOnly = false;
    m_loaded = false;
}

void FilterWindow::closeEvent(QCloseEvent* e)
{
    unloadStep();
    QDialog::closeEvent(e);
}

void FilterWindow::reject()
{
    unloadStep();
    QDialog::reject();
}
