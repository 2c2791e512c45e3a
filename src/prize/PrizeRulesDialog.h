#pragma once

#include <vector>

#include <QDialog>
#include <QString>

#include "prize/PrizeRules.h"

class AmountBox;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QTabWidget;

// What the two prize rules dialogs share: one tab per level with the run options,
// the level's name and its amount. Runs, special values, names and the group flag
// are stored the moment they change; amounts at OK.
class PrizeRulesDialog : public QDialog {
    Q_OBJECT
public:
    PrizeRulesDialog(bool special, const QString& userName, PrizeRules& rules, QWidget* parent);

    int levelCount() const { return m_special ? PrizeRules::SpecialLevels : PrizeRules::PlainLevels; }

    // Handlers, public so that the opener's tests can drive them like the person.
    void optionClicked(int panel, int run);
    void checkClicked(int panel, bool ticked);
    void comboPicked(int panel, int item);
    void groupSelectionClicked(bool ticked);
    void acceptRules();

    // The message OK shows when an amount box holds an unfilled place.
    static QString amountErrorMessage(const QString& component);

protected:
    void loadRules();
    void amountEntryChanged(int panel);

    bool m_special;
    QString m_user;
    PrizeRules& m_rules;
    QTabWidget* m_tabs = nullptr;
    std::vector<QButtonGroup*> m_runs;
    std::vector<QCheckBox*> m_specialChecks;
    std::vector<QComboBox*> m_names;
    std::vector<AmountBox*> m_amounts;
    QCheckBox* m_group = nullptr;
};

// The ten levels of a game whose last position is a special number.
class frmPrize : public PrizeRulesDialog {
    Q_OBJECT
public:
    explicit frmPrize(const QString& userName, PrizeRules& rules = PrizeRules::shared(), QWidget* parent = nullptr);
};

// The six levels of a game without a special number, with the group-selection flag.
class frmPrize1 : public PrizeRulesDialog {
    Q_OBJECT
public:
    explicit frmPrize1(const QString& userName, PrizeRules& rules = PrizeRules::shared(), QWidget* parent = nullptr);
};
