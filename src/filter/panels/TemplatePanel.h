#pragma once

#include <functional>

#include <QWidget>

#include "filter/templates/TemplateReplay.h"

class FilterSession;
class QLabel;
class QScrollBar;

// The template step viewer ("模板过滤浏览"), the template replay and the
// saved-settings commands (not available yet).
class TemplatePanel : public QWidget {
    Q_OBJECT
public:
    // `windowInputs` gives what the window holds that a template step does not record.
    TemplatePanel(FilterSession& session, std::function<TemplateReplay::WindowInputs()> windowInputs,
                  QWidget* parent = nullptr);
    void resetToDesign();

    // "过滤模板调用过滤": the template replayed on the window's table, with a
    // progress dialog when it takes long.
    void replayTemplate();

private:
    FilterSession& m_session;
    std::function<TemplateReplay::WindowInputs()> m_windowInputs;
    QScrollBar* m_stepBar = nullptr;  // HScroll1
    QLabel* m_stepLabel = nullptr;    // Label3
};
