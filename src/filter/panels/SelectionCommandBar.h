#pragma once

#include <QWidget>

class FilterSession;

// "全部反选(&L)", "上次反选(&R)", "全部复位(&U)" and "过滤复位(&T)": each one step of
// the session under the busy cursor. The inversions run on the release of any
// mouse button but the right one, which is kept for the template menu.
class SelectionCommandBar : public QWidget {
    Q_OBJECT
public:
    explicit SelectionCommandBar(FilterSession& session, QWidget* parent = nullptr);

    void resetAll();
    void undoLast();
    void invertAll();
    void invertLast();

private:
    FilterSession& m_session;
};
