#pragma once

#include <memory>

#include <QWidget>

#include "candidates/CandidateListModel.h"
#include "filter/FilterSession.h"
#include "filter/FilterWindowConfig.h"

class ConditionBox;
class PrintList;
class LongTableView;
class QPushButton;

// The candidate grid with its listings, the page box and paging, printing and the
// pool buttons. Every listing lists all of its rows; only the paging command and
// the build's first listing show a window of 10000 idx values.
class CandidateListPanel : public QWidget {
    Q_OBJECT
public:
    CandidateListPanel(FilterSession& session, const FilterWindowConfig& config, QWidget* parent = nullptr);

    CandidateListModel* model() const { return m_model; }
    LongTableView* grid() const { return m_grid; }
    // The row of the page box and the paging, printing and pool buttons; it stands
    // under the grid unless the window lays it out elsewhere.
    QWidget* commandRow() const { return m_commandRow; }

    void resetToDesign();
    void setColumnWidths();
    // Right after the build: every row with idx 1 to 10000.
    void listBuildPage(std::shared_ptr<const CandidateTable> table);
    // A window's opening: the kept rows under ordinal headers.
    void listOpened();
    // The kept rows, with the value column (titled `valueTitle` when given) or without.
    void listKept(bool withValue, const QString& valueTitle = {});
    // The kept rows with their removal flag, as the pool-A exclusion lists them.
    void listKeptWithFlag();
    void turnPage();        // "翻页(&U)"
    void fullListing();     // "所有组合(含被过滤)显示"
    void printCandidates(); // "打印预览(&P)"
    // Another command handed out every kept row (the export): printing prints them
    // until the next listing.
    void printKeptUntilRelisted() { m_listingStale = true; }
    void toggleListedRow(int modelRow);
    // The caption with the kept total, as a manual removal leaves it.
    void showKeptTotal();
    void poolButton(FilterWindowConfig::PoolButton action);
    // The text of the last print, as its files hold it (empty when none was made).
    QString lastPrintText() const;
    // As wide as the index and digit columns of the listing.
    QSize sizeHint() const override;

signals:
    void captionChanged(const QString& caption);
    // The grid lists anew: every candidate of the table (`full`), or another listing.
    void listed(bool full);

private:
    void list(CandidateListModel::Listing listing, bool full = false);
    void rowToggled();
    int indexColumnWidth() const;
    QString poolCaption(FilterWindowConfig::PoolButton action) const;

    FilterSession& m_session;
    FilterWindowConfig m_config;
    CandidateListModel* m_model = nullptr;
    LongTableView* m_grid = nullptr;
    QWidget* m_commandRow = nullptr;
    ConditionBox* m_pageBox = nullptr;
    QPushButton* m_firstPoolButton = nullptr;  // cmdAdmb
    QPushButton* m_secondPoolButton = nullptr; // Command8
    // The grid does not show the kept rows as they are (the build's first page, a
    // manual removal since the listing, or the full listing): printing then
    // prints the kept rows.
    bool m_listingStale = false;
    long long m_shownPage = 0; // the page turned to, while it is listed
    std::shared_ptr<const PrintList> m_lastPrint;
    int m_columnsWidth = 0;
};
