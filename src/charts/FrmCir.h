#pragma once

#include <QColor>
#include <QDialog>
#include <QList>

class HistoryStore;
class QChartView;
class QWidget;

// The digit frequency pies "历史号码概率饼形图": a pie per position of the game, a slice
// per digit, each slice as large as the number of held draws with that digit
// there.
class FrmCir : public QDialog {
    Q_OBJECT
public:
    explicit FrmCir(const HistoryStore& history, QWidget* parent = nullptr);

    // Counts the held draws as they are now and fills the pies.
    void countAndDrawPies();
    // The pie of a position of the game; nullptr beyond the game.
    QChartView* pie(int position) const { return m_pies.value(position - 1); }
    // The colour of a digit's slice in every pie.
    static QColor sliceColour(int digit);

protected:
    void showEvent(QShowEvent* event) override;

private:
    const HistoryStore& m_history;
    QWidget* m_area = nullptr;
    QList<QChartView*> m_pies;
};
