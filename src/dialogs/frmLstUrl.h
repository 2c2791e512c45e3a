#pragma once

#include <QDialog>
#include <QString>

#include "history/HistoryDownload.h"

class QListWidget;

// The list of the history files the download service offers. Choosing an entry
// (a click, the first click of a double click, or moving the selection with the
// keyboard) sets the two members below and closes the list at once; the close
// box closes it without a choice. The members keep the last choice of the run.
class frmLstUrl : public QDialog {
    Q_OBJECT
public:
    explicit frmLstUrl(QWidget* parent = nullptr);

    // Shows a new list modally and returns the members as they stand after it
    // has closed.
    static HistoryDownload::Choice choose(QWidget* parent = nullptr);

    static QString strPubLst;
    static qint16 intPublst;

    QListWidget* List1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void acceptChosenEntry();
};
