/*
 * Builds and runs the dialog in which a user edits the prize levels, one tab per level, for either
 * kind of game. The constructor creates the widgets and files them in vectors by tab index, and
 * loadRules then reads the rules afresh and fills them in. From there the handlers turn a tab
 * index into a level by adding 1 and pass each change to the matching PrizeRules setter.
 * `m_special` decides the number of tabs, the options offered and which tables are used, and some
 * widgets exist for one kind of game only. OK needs a complete amount on every tab before it
 * closes the dialog.
 */
#include "PrizeRulesDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/Prompter.h"
#include "prize/AmountBox.h"

namespace {

// Works on a copy of the widget's own font, so family and weight stay and only the size changes.
void setPointSize(QWidget* w, double size)
{
    QFont f = w->font();
    f.setPointSizeF(size);
    w->setFont(f);
}

// Gives object names such as "Combo1(0)"; the number is the tab index, one less than the level.
QString indexed(const char* name, int i)
{
    return QString::fromLatin1(name) + QLatin1Char('(') + QString::number(i) + QLatin1Char(')');
}

// One tip per tab, indexed by tab, so there must be at least as many as the larger level count. A
// plain game uses the first six.
const char* const kTips[] = {"一等奖设置选项", "二等奖设置选项", "三等奖设置选项", "四等奖设置选项", "五等奖设置选项",
                             "六等奖设置选项", "七等奖设置选项", "八等奖设置选项", "九等奖设置选项", "十等奖设置选项"};

// Stands in the list for an empty name; comboPicked compares with it and stores the empty text
// instead.
const QString kNoPrize = QStringLiteral("无奖");

} // namespace

PrizeRulesDialog::PrizeRulesDialog(bool special, const QString& userName, PrizeRules& rules, QWidget* parent)
    : QDialog(parent)
    , m_special(special)
    , m_user(userName)
    , m_rules(rules)
{
    setObjectName(special ? QStringLiteral("frmPrize") : QStringLiteral("frmPrize1"));
    setWindowTitle(QStringLiteral("中奖规则管理"));
    setModal(true);

    // Laid out rather than placed, so that every text keeps its room in any font:
    // the pages of the prize levels, then the notes beside the commands.
    auto* page = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    page->addWidget(m_tabs, 1);

    // Relies on `m_special`, which the initializer list has already set.
    const int levels = levelCount();
    QStringList names;
    // A special game offers eleven entries (特等, 1等 to 9等, 无奖), a plain one eight.
    names << QStringLiteral("特等");
    for (int k = 1; k <= (special ? 9 : 6); ++k)
        names << QString::number(k) + QStringLiteral("等");
    names << kNoPrize;

    // The runs of the option buttons, down the first column and then the second.
    const std::vector<int> runs = special ? std::vector<int>{6, 5, 4, 3, 2, 1} : std::vector<int>{7, 6, 5, 4, 3, 2};

    // Each round must add exactly one entry to every vector it fills, because loadRules and the
    // handlers look the widgets up by this same index.
    for (int i = 0; i < levels; ++i) {
        auto* panel = new QWidget;
        panel->setObjectName(indexed("Picture1", i));
        panel->setProperty("key", QStringLiteral("pz") + QString::number(i + 1));
        // The caption comes from the default rules and not from the stored ones, so it stays put
        // when the user picks another run. Level 1 reads "6基1特" in a special game and "中7基" in a
        // plain one.
        const QString caption = special
            ? QStringLiteral("%1基%2特").arg(PrizeRules::defaultSpecialRun(i + 1)).arg(PrizeRules::defaultSpecialMatch(i + 1))
            : QStringLiteral("中%1基").arg(PrizeRules::defaultPlainRun(i + 1));
        m_tabs->addTab(panel, caption);
        m_tabs->setTabToolTip(i, QString::fromUtf8(kTips[i]));
        auto* row = new QHBoxLayout(panel);

        auto* frame = new QGroupBox(QStringLiteral("正选号"), panel);
        frame->setObjectName(indexed("Frame1", i));
        auto* options = new QGridLayout(frame);
        options->setHorizontalSpacing(24);
        // The group is owned by the dialog and keeps the options of one tab exclusive.
        auto* group = new QButtonGroup(this);
        for (size_t n = 0; n < runs.size(); ++n) {
            const int run = runs[n];
            auto* option = new QRadioButton(QString::number(run) + QStringLiteral("数选中"), frame);
            option->setObjectName(QStringLiteral("Option%1(%2)").arg(run).arg(i));
            // Three rows to a column: in a special game the fifth option, run 2, has n = 4 and
            // lands in row 1 of column 1.
            options->addWidget(option, int(n % 3), int(n / 3));
            // The run doubles as the button's id, which lets loadRules find the button for a
            // stored run and lets the click signal deliver the run itself.
            group->addButton(option, run);
        }
        // idClicked comes from a click and not from setChecked, so filling the dialog in loadRules
        // writes nothing back. The index is captured by value because `i` moves on.
        connect(group, &QButtonGroup::idClicked, this, [this, i](int run) { optionClicked(i, run); });
        m_runs.push_back(group);
        row->addWidget(frame, 1);

        if (special) {
            auto* frame2 = new QGroupBox(QStringLiteral("特别号"), panel);
            frame2->setObjectName(indexed("Frame2", i));
            auto* inside = new QVBoxLayout(frame2);
            auto* check = new QCheckBox(QStringLiteral("特别号选中"), frame2);
            check->setObjectName(indexed("Check1", i));
            inside->addWidget(check);
            connect(check, &QCheckBox::clicked, this, [this, i](bool on) { checkClicked(i, on); });
            // Filled for special games only; for a plain game this vector stays empty and must not
            // be indexed.
            m_specialChecks.push_back(check);
            row->addWidget(frame2);
        }

        auto* level = new QVBoxLayout;
        level->addStretch(1);
        auto* label3 = new QLabel(QStringLiteral("奖项等级设定:"), panel);
        label3->setObjectName(indexed("Label3", i));
        setPointSize(label3, 12);
        level->addWidget(label3);
        auto* combo = new QComboBox(panel);
        combo->setObjectName(indexed("Combo1", i));
        setPointSize(combo, 12);
        // The default names of a plain game end in 等奖 and match no entry, so they depend on this.
        combo->setEditable(true); // shows names that are not entries of the list
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(names);
        // activated reports the user's choice and not setCurrentText, so loading a name does not
        // store it again.
        connect(combo, &QComboBox::activated, this, [this, i](int item) { comboPicked(i, item); });
        m_names.push_back(combo);
        level->addWidget(combo);
        auto* label1 = new QLabel(QStringLiteral("单注中奖金额:"), panel);
        label1->setObjectName(indexed("Label1", i));
        setPointSize(label1, 12);
        level->addWidget(label1);
        auto* amount = new AmountBox(panel);
        amount->setObjectName(indexed("MaskEdBox1", i));
        setPointSize(amount, 21.75);
        // Room for all seven digits of the largest amount, and one to spare.
        amount->setMinimumWidth(QFontMetrics(amount->font()).horizontalAdvance(QStringLiteral("00000000")) + 12);
        connect(amount, &AmountBox::entryChanged, this, [this, i] { amountEntryChanged(i); });
        m_amounts.push_back(amount);
        level->addWidget(amount);
        level->addStretch(1);
        row->addLayout(level);
    }

    auto* bottom = new QHBoxLayout;
    page->addLayout(bottom);
    auto* notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("Label2"));
    notes->setStyleSheet(QStringLiteral("color: #000080;"));
    notes->setWordWrap(true);
    setPointSize(notes, 10.5);
    notes->setText(QStringLiteral("说明:(1)如果本地奖项少于9种,请将剩余的几种奖金设置为0.\n"
                                  "(2)中奖金额修改时必须输入是7位,不足须用0补齐.\n"
                                  "(3)\u201c特别号选中\u201d选项打勾表示\u201c是\u201d,不打勾表示\u201c非\u201d."));
    bottom->addWidget(notes, 1);

    auto* commands = new QVBoxLayout;
    bottom->addLayout(commands);
    commands->addStretch(1);
    // `m_group` stays null in the special dialog, so code that uses it has to check `m_special`
    // first.
    if (!special) {
        m_group = new QCheckBox(QStringLiteral("是否组选"), this);
        m_group->setObjectName(QStringLiteral("Check1"));
        connect(m_group, &QCheckBox::clicked, this, &PrizeRulesDialog::groupSelectionClicked);
        commands->addWidget(m_group);
    }
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    setPointSize(ok, 10.5);
    ok->setMinimumHeight(495 / 15);
    connect(ok, &QPushButton::clicked, this, &PrizeRulesDialog::acceptRules);
    commands->addWidget(ok);
    // The layout's own wish wins when it is larger than 497 by 415 pixels, which keeps large fonts
    // from being cut off.
    setFixedSize(sizeHint().expandedTo(QSize(7455 / 15, 6225 / 15)));

    // Comes last because it reaches into every widget made above.
    loadRules();
}

// Reads the rules before touching the widgets, so what is shown comes from the store as far as its
// texts convert, and otherwise from what the shared tables held before.
void PrizeRulesDialog::loadRules()
{
    if (!m_special) {
        m_rules.readGroupSelection(m_user);
        m_group->setChecked(m_rules.groupSelection);
        m_rules.readPlain(m_user);
    } else {
        m_rules.readSpecial(m_user);
    }
    for (int i = 0; i < levelCount(); ++i) {
        const int k = i + 1;
        m_names[i]->setCurrentText(m_rules.name[k]);
        const int run = m_special ? m_rules.rule[k][0] : m_rules.ruleSL[k];
        QButtonGroup* group = m_runs[i];
        // button() gives null when no option has this id, for example a stored run of 9.
        if (QAbstractButton* b = group->button(run)) {
            b->setChecked(true);
        } else {
            // A run no option stands for selects none; the stored value stays.
            group->setExclusive(false);
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted around this loop and restored afterwards.
            for (QAbstractButton* other : group->buttons())
                other->setChecked(false);
            group->setExclusive(true);
        }
        if (m_special)
            m_specialChecks[i]->setChecked(m_rules.rule[k][1] == 1);
        m_amounts[i]->showAmount(m_special ? m_rules.money[k] : m_rules.moneySL[k]);
    }
    m_tabs->setCurrentIndex(0);
    if (const QScreen* s = screen()) {
        const QRect g = s->availableGeometry();
        // Centres on the part of the screen that is free for windows. The origin is added because
        // it need not be 0: at x = 0 and 1920 free pixels, a 497 pixel wide dialog starts at 711.
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
}

void PrizeRulesDialog::optionClicked(int panel, int run)
{
    if (m_special)
        m_rules.setSpecialRun(m_user, panel + 1, run);
    else
        m_rules.setPlainRun(m_user, panel + 1, run);
}

void PrizeRulesDialog::checkClicked(int panel, bool ticked)
{
    // A plain game has no special value to store, so the call does nothing there.
    if (m_special)
        m_rules.setSpecialMatch(m_user, panel + 1, ticked);
}

void PrizeRulesDialog::comboPicked(int panel, int item)
{
    // Takes the text of the picked entry by its index, so it does not depend on what the edit
    // field shows at that moment.
    QString text = m_names[panel]->itemText(item);
    if (text == kNoPrize)
        text.clear();
    if (m_special)
        m_rules.setSpecialName(m_user, panel + 1, text);
    else
        m_rules.setPlainName(m_user, panel + 1, text);
}

void PrizeRulesDialog::groupSelectionClicked(bool ticked)
{
    m_rules.setGroupSelection(m_user, ticked);
}

void PrizeRulesDialog::amountEntryChanged(int panel)
{
    // Games with a special number store a complete amount as it is typed; the
    // other dialog stores amounts only at OK.
    if (!m_special)
        return;
    // An amount with an unfilled place yields no value, so half-typed input leaves the last
    // complete amount in the table and the store.
    if (const auto v = m_amounts[panel]->amount())
        m_rules.setSpecialMoney(m_user, panel + 1, *v);
}

QString PrizeRulesDialog::amountErrorMessage(const QString& component)
{
    // `component` is the dialog's object name, so the text tells which of the two dialogs refused
    // the input.
    return QStringLiteral("Error # 13 was generated by ") + component + QStringLiteral(" 类型不匹配\n")
           + QStringLiteral("输入奖金额应为7位,不足应用'0'补齐7位!");
}

void PrizeRulesDialog::acceptRules()
{
    // Levels are checked and stored in one pass. If the third tab is incomplete, the amounts of
    // levels 1 and 2 are already stored when the dialog stays open.
    for (int i = 0; i < levelCount(); ++i) {
        const auto v = m_amounts[i]->amount();
        if (!v) {
            // Brings the incomplete tab to the front before the message, so the user sees the box
            // it speaks of.
            m_tabs->setCurrentIndex(i);
            Prompter::instance().message(amountErrorMessage(objectName()), QStringLiteral("Error"),
                                         Prompter::Buttons::Ok, Prompter::Icon::None);
            return;
        }
        if (m_special)
            m_rules.setSpecialMoney(m_user, i + 1, *v);
        else
            m_rules.setPlainMoney(m_user, i + 1, *v);
    }
    // Reached only when every amount was complete. Leaving the dialog another way does not undo
    // what the handlers have stored.
    accept();
}

// The flag passed on is the whole difference between the two dialogs; the base class derives tabs,
// options and setters from it.
frmPrize::frmPrize(const QString& userName, PrizeRules& rules, QWidget* parent)
    : PrizeRulesDialog(true, userName, rules, parent)
{
}

frmPrize1::frmPrize1(const QString& userName, PrizeRules& rules, QWidget* parent)
    : PrizeRulesDialog(false, userName, rules, parent)
{
}
