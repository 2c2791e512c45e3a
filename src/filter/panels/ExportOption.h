#pragma once

#include <QRadioButton>

class FilterSession;
class SuperFilterFrame;

// "多选参数导出" in the "超级过滤" frame: the kept candidates of the window's table
// to a workbook in the data folder, opened with the desktop's spreadsheet program.
class ExportOption : public QRadioButton {
    Q_OBJECT
public:
    ExportOption(FilterSession& session, SuperFilterFrame& frame);

    // The export; tests call it directly.
    void exportCandidates();

signals:
    // The export read every kept row: until the next listing, printing prints them.
    void keptRowsHandedOut();

private:
    FilterSession& m_session;
};
