#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDialog>
#include <QElapsedTimer>

#include "FilterSession.h"
#include "candidates/CandidateListModel.h"

class ConditionBox;
class ConditionButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableView;
class QWidget;

// The six filter windows are one class; an instance is bound to one table.
struct FilterWindowConfig {
    enum class PoolButton { AddToA, AddToB, EmptyA, EmptyB };
    QString name;             // "GAgan", "GAganMb", ...
    CandidateTableName table;
    bool modal = false;
    bool builds = false;      // builds its table from the picks when shown
    PoolButton cmdAdmb = PoolButton::AddToA;
    PoolButton command8 = PoolButton::AddToB;

    static FilterWindowConfig forInstance(const QString& name);
    static QStringList instanceNames();
};

class FilterWindow : public QDialog {
    Q_OBJECT
public:
    FilterWindow(const FilterWindowConfig& config, const FilterEnvironment& env, QWidget* parent = nullptr);
    ~FilterWindow() override;

    const FilterWindowConfig& config() const { return m_config; }
    // Shows the window as its instance is shown: the modal ones run their load
    // step and return when closed; a modeless one already open only comes to the front.
    void showWindow();
    // The load step alone (tests call it without showing).
    void load();

    // The kept candidates with the value column, and without it.
    void xianshi();
    void Xianshijb();

    // The window's session, table and listing.
    FilterSession* session() const { return m_session; }
    std::shared_ptr<CandidateTable> table() const;
    CandidateListModel* listing() const { return m_model; }
    // Keep (true) or exclude, as "保留"/"排除" show now.
    bool keepMode() const;
    int checkedCount() const { return m_checkedCount; }
    bool consecOnly() const { return m_consecOnly; }

    // Runs a parameter condition as a press on its option button does, or in the
    // integrated filter's counting mode with the caller's keep mode.
    ConditionOutcome runCondition(ConditionId id, ConditionRun::Mode mode = ConditionRun::Mode::Normal,
                                  std::optional<bool> keep = std::nullopt);

    // The commands of the buttons, callable by the template replay and tests.
    void resetAll();          // "全部复位(&U)"
    void undoLast();          // "过滤复位(&T)"
    void invertAll();         // "全部反选(&L)"
    void invertLast();        // "上次反选(&R)"
    void toggleListedRow(int modelRow); // a click on a listed row
    void turnPage();          // "翻页(&U)"
    void printCandidates();   // "打印预览(&P)"
    void fullListing();       // "所有组合(含被过滤)显示"
    void poolButton(FilterWindowConfig::PoolButton action);

    // The text the print command hands on (tests read it).
    QString lastPrintText() const { return m_lastPrintText; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    struct ParamControls {
        ConditionButton* option = nullptr;
        ConditionBox* low = nullptr;
        ConditionBox* high = nullptr;
        ConditionBox* count = nullptr;
        ConditionBox* list = nullptr;
        QCheckBox* check = nullptr;
    };

    void buildUi();
    void resetToDesign();
    void buildTable();
    void openTable();
    void applyPositionLimits();
    void setLoadCaption(size_t count);
    void fillSuggestions();
    void fillCombos();
    void comboChosen(int comboIndex);
    void fillRange(int param, int windowStart);
    void fillHot(int param, int windowStart);
    std::vector<double> historyValues(const QString& column, int windowStart) const;
    void recountChecks();
    void toleranceBoxLeft(int which);
    void setListingCaption();
    void listKept(bool withValue);
    void onRelistRequested(FilterSession::Listing listing, const QString& valueTitle);
    void onRowToggled();
    PositionTicks positionTicks() const;
    int positions() const;
    void onTableReplaced();
    void unloadStep();
    QString poolCaption(FilterWindowConfig::PoolButton action) const;

    FilterWindowConfig m_config;
    FilterEnvironment m_env;
    FilterSession* m_session = nullptr;
    CandidateListModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    std::array<ParamControls, 32> m_params;
    std::array<QComboBox*, 33> m_combo{};
    std::array<QCheckBox*, 8> m_chkBt{};
    std::array<QCheckBox*, 18> m_check2{};
    std::array<QRadioButton*, 4> m_option1{};
    std::array<QRadioButton*, 2> m_option37{};
    QRadioButton* m_option22 = nullptr;
    QRadioButton* m_option36 = nullptr;
    QRadioButton* m_option21 = nullptr;
    QComboBox* m_combo2 = nullptr;
    QWidget* m_frame9 = nullptr;
    QWidget* m_frame10 = nullptr;
    std::array<ConditionBox*, 2> m_txtRc{};
    QCheckBox* m_check3 = nullptr;
    QCheckBox* m_check4 = nullptr;
    QRadioButton* m_option29 = nullptr;
    QRadioButton* m_optZzuhe = nullptr;
    ConditionBox* m_text1 = nullptr;
    QPushButton* m_cmdAdmb = nullptr;
    QPushButton* m_command8 = nullptr;
    QScrollBar* m_hScroll1 = nullptr;
    QLabel* m_label3 = nullptr;

    int m_checkedCount = 0;
    bool m_consecOnly = false;
    bool m_loaded = false;
    QString m_lastPrintText;
    // A double click sends two clicks; the second one within the double-click time is dropped.
    QElapsedTimer m_lastClick;
    int m_lastClickRow = -1;
};
