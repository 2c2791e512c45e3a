#pragma once

#include <functional>

#include <QVariantMap>
#include <QWidget>

#include "filter/templates/TemplateReplay.h"

class FilterSession;
class QLabel;
class QScrollBar;

// The template step viewer ("模板过滤浏览"), the template replay, the deleting
// of steps and the named settings of the window's boxes.
class TemplatePanel : public QWidget {
    Q_OBJECT
public:
    // `windowInputs` gives what the window holds that a template step does not record.
    TemplatePanel(FilterSession& session, std::function<TemplateReplay::WindowInputs()> windowInputs,
                  QWidget* parent = nullptr);
    // At every opening: the first step, none shown, the bar over every step.
    void resetToDesign();
    // The row of the replay, delete and settings buttons, which the window may place elsewhere.
    QWidget* commandRow() const { return m_commandRow; }

    // "过滤模板调用过滤": the template replayed on the window's table, with a
    // progress dialog when it takes long.
    void replayTemplate();
    // "过滤模板清空(&R)" and "过滤模板末次删除": the last step deleted.
    void deleteLastStep();
    // "调用过滤设置(&C)": a setting chosen from the saved ones fills the window's boxes.
    void loadSettings();
    // "保存过滤设置(&S)": the window's boxes saved under a name.
    void saveSettings();

signals:
    // An integrated-filter step was shown: the window fills its boxes from it.
    void integratedStepShown(const QVariantMap& values);
    // A digit-set or group step was shown: "是" (false) or "否" (true) is chosen as it recorded.
    void orderChoiceShown(bool orderFree);
    // A shown same-k history step's "历史同号限连续".
    void consecutiveChoiceShown(bool consecutiveOnly);
    // A replay ended: the window's controls take what its steps restored.
    void replayed(const TemplateReplay::Outcome& outcome);

private:
    void showStep(int idx);
    // After this window added or deleted a step: the bar reaches the last step;
    // a shown step past it gives way to the new last one.
    void followStepCount();

    FilterSession& m_session;
    std::function<TemplateReplay::WindowInputs()> m_windowInputs;
    QScrollBar* m_stepBar = nullptr;  // HScroll1
    QLabel* m_stepLabel = nullptr;    // Label3
    QWidget* m_commandRow = nullptr;
};
