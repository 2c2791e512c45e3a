#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

// The rows of a source model from `first`, at most `capacity` of them: what a
// LongTableView shows on screen.
class RowWindowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowWindowModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_source; }
    int first() const { return m_first; }
    int capacity() const { return m_capacity; }
    int sourceRowCount() const;
    // Moves the window (first is kept within the source's rows).
    void setWindow(int first, int capacity);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int rowsFor(int first, int capacity) const;
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void sourceHeaderChanged(Qt::Orientation orientation, int firstSection, int lastSection);

    QPointer<QAbstractItemModel> m_source;
    int m_first = 0;
    int m_capacity = 1;
};

// A table view for lists of millions of rows. QTableView keeps some bytes of
// header state for every row of its model, which for ten million rows costs more
// memory, and more time at every relisting, than the rows themselves. This view
// gives the table only the rows that fit on screen (a RowWindowModel over the
// source) and runs its vertical scroll bar over the whole source: scrolling, the
// wheel and the cursor keys move the window.
//
// Indexes the view hands out (clicked, currentIndex, indexAt, model()) are of the
// window; sourceRow() and the source helpers map them.
class LongTableView : public QTableView {
    Q_OBJECT
public:
    explicit LongTableView(QWidget* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_window->sourceModel(); }
    // The source row shown at the top.
    int firstShownRow() const { return m_window->first(); }
    // The source row of a row of the window (-1 for an invalid row).
    int sourceRow(int windowRow) const;
    int sourceRowAt(int y) const;
    // Where a source cell is drawn; empty when it is not on screen.
    QRect sourceVisualRect(int sourceRow, int column) const;
    // Scrolls as little as needed to show a source row whole.
    void scrollToSourceRow(int sourceRow);
    // The source row of the current cell, or -1.
    int currentSourceRow() const { return m_currentRow; }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    int rowHeight() const;
    int wholeRowsShown() const;
    void fitWindow();
    void showFrom(int first);
    void followCurrent();

    RowWindowModel* m_window;
    bool m_baseGeometry = false; // QTableView is laying out its own (window) rows
    bool m_shifting = false;     // the window is moving; the current cell follows its source row
    int m_currentRow = -1;
    int m_currentColumn = -1;
};
