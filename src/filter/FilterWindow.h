#pragma once

#include <optional>

#include <QDialog>

#include "FilterSession.h"
#include "conditions/IntegratedFilter.h"
#include "templates/TemplateReplay.h"
#include "FilterWindowConfig.h"
#include "candidates/CandidateListModel.h"

class CandidateListPanel;
class ExportOption;
class HistoryFilterOptions;
class ConditionPanel;
class ModePanel;
class SelectionCommandBar;
class SuperFilterFrame;
class SuperFilterOptions;
class TemplatePanel;

// A filter window: the candidate list of one table on the left, the mode switches
// and the parameter conditions on the right. What a person does to the table runs
// in the window's FilterSession; the window relists when the session asks.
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
    // The game's rules changed while the window is shown: its position limits,
    // its suggestions from the statistics and its listed positions follow them,
    // as its load would; a window not shown loads afresh when next shown.
    void followRules();

    // The kept candidates with the value column, and without it.
    void listKeptWithValues();
    void listKept();

    // The window's session, table and listing.
    FilterSession* session() const { return m_session; }
    std::shared_ptr<CandidateTable> table() const;
    CandidateListModel* listing() const;
    // Keep (true) or exclude, as "保留"/"排除" show now.
    bool keepMode() const;
    int checkedCount() const;
    bool consecOnly() const;

    // Runs a parameter condition as a press on its option button does, or in the
    // integrated filter's counting mode with the caller's keep mode.
    ConditionOutcome runCondition(ConditionId id, ConditionRun::Mode mode = ConditionRun::Mode::Normal,
                                  std::optional<bool> keep = std::nullopt);

    // The commands of the buttons, callable by tests.
    // "多选(勾选)参数整合过滤": the ticked conditions at once, or, with the right
    // button, its settings recorded as a template step.
    void integratedPress(Qt::MouseButton button);
    IntegratedFilter::Settings integratedSettings() const;
    // "否" chosen: asks before the sorted-digit keys are got ready, once per opening.
    void orderFreeChosen();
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
    QString lastPrintText() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void buildUi();
    void resetToDesign();
    void buildTable();
    void relistRequested(FilterSession::Listing listing, const QString& valueTitle);
    void tableReplacedElsewhere();
    void unloadStep();
    void markIntegratedUsed(const IntegratedFilter::Settings& settings);
    void templateReplayed(const TemplateReplay::Outcome& outcome);

    FilterWindowConfig m_config;
    FilterSession* m_session = nullptr;
    CandidateListPanel* m_candidates = nullptr;
    SelectionCommandBar* m_selectionCommands = nullptr;
    TemplatePanel* m_templates = nullptr;
    ModePanel* m_modes = nullptr;
    SuperFilterFrame* m_superFilters = nullptr;
    HistoryFilterOptions* m_historyFilters = nullptr;
    SuperFilterOptions* m_digitFilters = nullptr;
    ExportOption* m_export = nullptr; // Option42
    ConditionPanel* m_conditions = nullptr;
    bool m_loaded = false;
};
