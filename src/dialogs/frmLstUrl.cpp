#include "dialogs/frmLstUrl.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/TitleBar.h"

QString frmLstUrl::strPubLst;
qint16 frmLstUrl::intPublst = 0;

frmLstUrl::frmLstUrl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLstUrl"));
    setWindowTitle(QStringLiteral("历史号码系统文件列表(双击选中)"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSortingEnabled(false);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->addItems(HistoryDownload::historyFileNames());
    layout->addWidget(List1);
    resize(260, 380);
    TitleBar::keepTitleWhole(*this);
    // Only a selection chooses: the list may take a current row when it gets the
    // focus, and that must not count as a choice.
    connect(List1, &QListWidget::itemSelectionChanged, this, &frmLstUrl::acceptChosenEntry);
    List1->installEventFilter(this);
}

bool frmLstUrl::eventFilter(QObject* watched, QEvent* event)
{
    // With nothing selected yet, the first arrow key picks the entry under the
    // focus frame (the first one) instead of stepping past it.
    if (watched == List1 && event->type() == QEvent::KeyPress && List1->selectedItems().isEmpty()) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Home:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp: {
            const int row = List1->currentRow() >= 0 ? List1->currentRow() : 0;
            List1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLstUrl::acceptChosenEntry()
{
    const QList<QListWidgetItem*> sel = List1->selectedItems();
    if (sel.isEmpty())
        return;
    strPubLst = sel.first()->text();
    intPublst = qint16(List1->row(sel.first()));
    accept();
}

HistoryDownload::Choice frmLstUrl::choose(QWidget* parent)
{
    frmLstUrl dlg(parent);
    dlg.exec();
    return {strPubLst, intPublst};
}
