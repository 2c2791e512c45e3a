#pragma once

#include <QWidget>

class QLabel;
class QScrollBar;

// The template step viewer ("模板过滤浏览") and the template and saved-settings
// commands, which are not available yet.
class TemplatePanel : public QWidget {
    Q_OBJECT
public:
    explicit TemplatePanel(QWidget* parent = nullptr);
    void resetToDesign();

private:
    QScrollBar* m_stepBar = nullptr;  // HScroll1
    QLabel* m_stepLabel = nullptr;    // Label3
};
