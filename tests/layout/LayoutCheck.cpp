#include "LayoutCheck.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace LayoutCheck {

namespace {

QString describe(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QStringLiteral("<unnamed>") : w->objectName();
    return name + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
}

QString sizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Children that Qt's own composite widgets make and place themselves (the line
// edit of a spin box, the viewport and bars of a table): not ours to check.
bool isInsideCompositeWidget(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QComboBox*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    }
    return w->objectName().startsWith(QLatin1String("qt_"));
}

bool isHelperWidget(const QWidget* w)
{
    return qobject_cast<const QRubberBand*>(w) || qobject_cast<const QSizeGrip*>(w)
           || qobject_cast<const QFocusFrame*>(w) || w->objectName().startsWith(QLatin1String("qt_"));
}

// Space the text needs as Qt lays it out: the widest line, the mnemonic marks
// hidden when shown. In height, the last line needs only its ascent: the descent
// below it holds no ink of Chinese text or digits.
QSize textSize(const QFont& font, const QString& text, bool mnemonic)
{
    const QFontMetrics fm(font);
    const QSize s = fm.size(mnemonic ? Qt::TextShowMnemonic : 0, text);
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    return {s.width(), (lines - 1) * fm.lineSpacing() + fm.ascent()};
}

void checkLabel(const QLabel* label, QStringList& out)
{
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return;
    QRect r = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (label->indent() > 0)
        r.adjust(label->indent(), 0, 0, 0); // only one side of the text is indented
    if (label->wordWrap()) {
        const QFontMetrics fm(label->font());
        const int needed = label->heightForWidth(label->width()) - fm.height() + fm.ascent();
        if (needed > label->height())
            out << QStringLiteral("%1: wrapped text \"%2\" needs %3 px of height, has %4")
                       .arg(describe(label), label->text()).arg(needed).arg(label->height());
        return;
    }
    const QSize need = textSize(label->font(), label->text(), label->buddy() != nullptr);
    if (need.width() > r.width() || need.height() > r.height())
        out << QStringLiteral("%1: text \"%2\" needs %3, has %4")
                   .arg(describe(label), label->text(), sizeText(need), sizeText(r.size()));
}

void checkPushButton(const QPushButton* button, QStringList& out)
{
    if (button->text().isEmpty())
        return;
    const QStyle* style = button->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    QSize need = textSize(button->font(), button->text(), true);
    if (!button->icon().isNull())
        need.rwidth() += button->iconSize().width() + 4;
    need += QSize(margin + 2 * frame, 2 * frame);
    if (need.width() > button->width() || need.height() > button->height())
        out << QStringLiteral("%1: text \"%2\" needs %3, has %4")
                   .arg(describe(button), button->text(), sizeText(need), sizeText(button->size()));
}

void checkIndicatorButton(const QAbstractButton* button, QStringList& out)
{
    if (button->text().isEmpty())
        return;
    // The hint of a check or option box is exactly its indicator, the gap and the text.
    const QSize need = button->sizeHint();
    if (need.width() > button->width() || textSize(button->font(), button->text(), true).height() > button->height())
        out << QStringLiteral("%1: text \"%2\" needs %3, has %4")
                   .arg(describe(button), button->text(), sizeText(need), sizeText(button->size()));
}

void checkLineEdit(const QLineEdit* edit, QStringList& out)
{
    if (edit->echoMode() != QLineEdit::Normal)
        return;
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const QMargins tm = edit->textMargins();
    const QFontMetrics fm(edit->font());
    // QLineEdit keeps two pixels beside the text and one above and below it.
    const int roomWidth = edit->width() - 2 * frame - 4 - tm.left() - tm.right();
    const int roomHeight = edit->height() - 2 * frame - tm.top() - tm.bottom();
    const int width = fm.horizontalAdvance(edit->text());
    if (width > roomWidth)
        out << QStringLiteral("%1: text \"%2\" needs %3 px, has %4")
                   .arg(describe(edit), edit->text()).arg(width).arg(roomWidth);
    if (fm.ascent() > roomHeight)
        out << QStringLiteral("%1: a line of text needs %2 px of height, has %3")
                   .arg(describe(edit)).arg(fm.ascent()).arg(roomHeight);
}

void checkComboBox(const QComboBox* combo, QStringList& out)
{
    if (combo->currentText().isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.currentText = combo->currentText();
    opt.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    const int width = QFontMetrics(combo->font()).horizontalAdvance(combo->currentText());
    if (width > field.width())
        out << QStringLiteral("%1: text \"%2\" needs %3 px, has %4")
                   .arg(describe(combo), combo->currentText()).arg(width).arg(field.width());
}

void checkGroupBox(const QGroupBox* box, QStringList& out)
{
    if (box->title().isEmpty())
        return;
    // The title sits after a small indent and needs room for its check box when it has one.
    int need = textSize(box->font(), box->title(), true).width() + 12;
    if (box->isCheckable())
        need += box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) + 4;
    if (need > box->width())
        out << QStringLiteral("%1: title \"%2\" needs %3 px, has %4")
                   .arg(describe(box), box->title()).arg(need).arg(box->width());
}

void checkText(const QWidget* w, QStringList& out)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        checkLabel(label, out);
    else if (auto* button = qobject_cast<const QPushButton*>(w))
        checkPushButton(button, out);
    else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        checkIndicatorButton(static_cast<const QAbstractButton*>(w), out);
    else if (auto* edit = qobject_cast<const QLineEdit*>(w))
        checkLineEdit(edit, out);
    else if (auto* combo = qobject_cast<const QComboBox*>(w))
        checkComboBox(combo, out);
    else if (auto* box = qobject_cast<const QGroupBox*>(w))
        checkGroupBox(box, out);
}

// Visible child controls of `parent` that belong to this window.
QList<QWidget*> shownChildren(const QWidget* parent)
{
    QList<QWidget*> out;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isVisible() && !isHelperWidget(w))
            out << w;
    }
    return out;
}

void checkSiblings(const QWidget* parent, QStringList& out)
{
    const QList<QWidget*> kids = shownChildren(parent);
    const QRect inside = parent->rect();
    for (qsizetype i = 0; i < kids.size(); ++i) {
        const QRect a = kids[i]->geometry();
        if (!inside.contains(a) && a.intersects(inside))
            out << QStringLiteral("%1 lies partly outside %2 (%3 at %4,%5 in %6)")
                       .arg(describe(kids[i]), describe(parent), sizeText(a.size()))
                       .arg(a.x())
                       .arg(a.y())
                       .arg(sizeText(inside.size()));
        for (qsizetype j = i + 1; j < kids.size(); ++j) {
            const QRect b = kids[j]->geometry();
            if (a.intersects(b))
                out << QStringLiteral("%1 and %2 overlap (%3,%4 %5 and %6,%7 %8)")
                           .arg(describe(kids[i]), describe(kids[j]))
                           .arg(a.x())
                           .arg(a.y())
                           .arg(sizeText(a.size()))
                           .arg(b.x())
                           .arg(b.y())
                           .arg(sizeText(b.size()));
        }
    }
}

// The section texts of a grid's or list's header: each must fit in its section as
// the style draws it (the header margin on both sides). A vertical header's texts
// must fit in its width.
void checkHeaderSections(const QHeaderView* header, QStringList& out)
{
    const QAbstractItemModel* model = header->model();
    if (!model || !header->isVisible())
        return;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const bool across = header->orientation() == Qt::Horizontal;
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const int room = across ? header->sectionSize(logical) : header->width();
        if (room <= 0)
            continue;
        const QString text = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        QFont font = header->font();
        const QVariant f = model->headerData(logical, header->orientation(), Qt::FontRole);
        if (f.canConvert<QFont>())
            font = f.value<QFont>();
        int need = textSize(font, text, false).width() + 2 * margin;
        if (across && header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
            need += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
        if (need > room)
            out << QStringLiteral("%1: header section %2 \"%3\" needs %4 px, has %5")
                       .arg(describe(header->parentWidget() ? header->parentWidget() : header))
                       .arg(logical)
                       .arg(text)
                       .arg(need)
                       .arg(room);
    }
}

// How many pixels a grid's columns reach past its view (0 when they fit).
int columnsBeyondView(const QTableView* view)
{
    const QAbstractItemModel* model = view->model();
    if (!model || model->columnCount() == 0 || view->viewport()->width() <= 0)
        return 0;
    return std::max(0, view->horizontalHeader()->length() - view->viewport()->width());
}

// The columns of a grid show whole at the size the window opens with: a column
// lying under the grid's vertical scroll bar is cut, and so is one reaching
// past the grid's view when the window, made wider by what all its grids lack,
// would still fit the screen. A grid of more columns than the screen shows
// scrolls, as it must.
void checkColumnsShown(const QTableView* view, const QWidget* window, int lackingInWindow, QStringList& out)
{
    const int beyond = columnsBeyondView(view);
    if (beyond == 0)
        return;
    const QScrollBar* bar = view->verticalScrollBar();
    const bool underBar = bar && bar->isVisible() && beyond <= bar->width();
    const QScreen* screen = window->screen();
    const bool screenHasRoom =
        screen && framedGeometry(window).width() + lackingInWindow <= screen->availableGeometry().width();
    if (!underBar && !screenHasRoom)
        return;
    const QAbstractItemModel* model = view->model();
    const int room = view->viewport()->width();
    const int cut = view->horizontalHeader()->logicalIndexAt(room - 1);
    const QString title = model->headerData(cut, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString cell = model->rowCount() > 0 ? model->index(0, cut).data(Qt::DisplayRole).toString() : QString();
    out << QStringLiteral("%1: column %2 (\"%3\") is cut at the grid's edge%4: the columns need %5 px, the view has %6")
               .arg(describe(view))
               .arg(cut)
               .arg(title.isEmpty() || view->horizontalHeader()->isHidden() ? cell : title)
               .arg(underBar ? QStringLiteral(", under its scroll bar") : QString())
               .arg(room + beyond)
               .arg(room);
}

// The texts of a grid's cells on screen show whole: the style cuts a text wider,
// by any fraction of a pixel, than its cell inside the grid line and the margins
// it keeps on both sides, and writes "…" instead. A text is measured as the view
// writes it (numbers in the locale's form). A column the grid's view cannot
// show whole anyway (wider than the view) scrolls, and is left out.
void checkCellTexts(const QTableView* view, QStringList& out)
{
    const QAbstractItemModel* model = view->model();
    if (!model || view->viewport()->width() <= 0)
        return;
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view->itemDelegate());
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int grid = view->showGrid() ? 1 : 0;
    const bool wraps = view->wordWrap();
    for (int c = 0; c < model->columnCount(); ++c) {
        const int width = view->columnWidth(c);
        if (view->isColumnHidden(c) || width <= 0 || width > view->viewport()->width())
            continue;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (view->isRowHidden(r))
                continue;
            const QModelIndex index = model->index(r, c);
            const QVariant value = index.data(Qt::DisplayRole);
            const QString text = delegate ? delegate->displayText(value, view->locale()) : value.toString();
            if (text.isEmpty() || (wraps && text.contains(QLatin1Char(' '))))
                continue;
            QFont font = view->font();
            const QVariant f = index.data(Qt::FontRole);
            if (f.canConvert<QFont>())
                font = f.value<QFont>();
            const qreal need = QFontMetricsF(font).horizontalAdvance(text) + 2 * margin + grid;
            if (need > width) {
                out << QStringLiteral("%1: cell %2,%3 \"%4\" needs %5 px, has %6")
                           .arg(describe(view))
                           .arg(r)
                           .arg(c)
                           .arg(text)
                           .arg(need, 0, 'f', 1)
                           .arg(width);
                break; // one a column is enough to tell
            }
        }
    }
}

// A box that does not wrap its lines shows each of them whole when the screen
// has room for it: a wider line is cut at the box's edge until scrolled to.
void checkUnwrappedLines(const QTextEdit* edit, const QWidget* window, QStringList& out)
{
    if (edit->lineWrapMode() != QTextEdit::NoWrap)
        return;
    const QFontMetricsF metrics(edit->font());
    qreal widest = 0;
    QString widestLine;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        QString line = b.text();
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        const qreal width = metrics.horizontalAdvance(line);
        if (width > widest) {
            widest = width;
            widestLine = line;
        }
    }
    const qreal room = edit->viewport()->width() - 2 * edit->document()->documentMargin();
    if (widest <= room)
        return;
    const QScreen* screen = window->screen();
    if (screen && framedGeometry(window).width() + (widest - room) > screen->availableGeometry().width())
        return;
    out << QStringLiteral("%1: line \"%2\" needs %3 px, has %4")
               .arg(describe(edit), widestLine.left(40) + QStringLiteral("…"))
               .arg(widest, 0, 'f', 1)
               .arg(room, 0, 'f', 1);
}

// A chart's texts (axis labels, titles) are shown whole: the chart shortens a
// text that has no room to "...".
void checkChartTexts(const QGraphicsView* view, QStringList& out)
{
    const QGraphicsScene* scene = view->scene();
    if (!scene)
        return;
    QStringList shortened;
    for (const QGraphicsItem* item : scene->items()) {
        if (!item->isVisible())
            continue;
        QString text;
        if (auto* t = dynamic_cast<const QGraphicsTextItem*>(item))
            text = t->toPlainText();
        else if (auto* t = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
            text = t->text();
        if (text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026)))
            shortened << text;
    }
    if (!shortened.isEmpty())
        out << QStringLiteral("%1: %2 chart text(s) shortened: %3")
                   .arg(describe(view))
                   .arg(shortened.size())
                   .arg(shortened.mid(0, 5).join(QStringLiteral(", ")));
}

// A caption drawn as a picture of its text (a column of characters) names its
// text as the label's accessible name: every character must stand inside the
// label, none cut by its edges.
void checkPictureCaption(const QLabel* label, QStringList& out)
{
    const QString text = label->accessibleName();
    if (text.isEmpty() || label->pixmap().isNull())
        return;
    const QImage image = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = image.devicePixelRatio();
    const QSize shown = (QSizeF(label->contentsRect().size()) * ratio).toSize();
    // Ink on the picture's outermost row or column, or beyond what the label shows, is cut.
    const int w = std::min(image.width(), shown.width());
    const int h = std::min(image.height(), shown.height());
    bool cut = image.width() > shown.width() + 1 || image.height() > shown.height() + 1;
    const auto ink = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 0; };
    for (int x = 0; x < w && !cut; ++x)
        cut = ink(x, 0) || ink(x, h - 1);
    for (int y = 0; y < h && !cut; ++y)
        cut = ink(0, y) || ink(w - 1, y);
    if (cut)
        out << QStringLiteral("%1: caption \"%2\" is cut at the label's edge (%3)")
                   .arg(describe(label), text, sizeText(label->size()));
}

// The caption fits in the title bar beside the icon and buttons a window manager
// draws there, in the bold text title bars commonly use.
void checkTitle(const QWidget* window, QStringList& out)
{
    if (window->windowTitle().isEmpty() || window->windowFlags() & Qt::FramelessWindowHint
        || (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog))
        return;
    QFont font = window->font();
    font.setBold(true);
    const int need = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 100;
    const int has = framedGeometry(window).width();
    if (has < need)
        out << QStringLiteral("%1: title \"%2\" needs %3 px, the window is %4")
                   .arg(describe(window), window->windowTitle())
                   .arg(need)
                   .arg(has);
}

} // namespace

QRect framedGeometry(const QWidget* window)
{
    const QRect inside = window->geometry();
    const QRect frame = window->frameGeometry();
    if (frame != inside || (window->windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint))
        || (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog))
        return frame;
    // A title bar and borders as a common desktop's window manager draws them.
    return inside.marginsAdded(QMargins(4, 30, 4, 4));
}

QStringList problems(QWidget* window)
{
    QStringList out;
    checkTitle(window, out);
    if (QScreen* screen = window->screen()) {
        const QSize room = screen->availableGeometry().size();
        const QSize size = framedGeometry(window).size();
        if (size.width() > room.width() || size.height() > room.height())
            out << QStringLiteral("%1 is %2, the screen has %3").arg(describe(window), sizeText(size), sizeText(room));
    }
    QList<QWidget*> parents{window};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || isInsideCompositeWidget(w, window))
            continue;
        checkText(w, out);
        if (auto* label = qobject_cast<const QLabel*>(w))
            checkPictureCaption(label, out);
        parents << w;
    }
    for (const QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (header->window() == window && header->isVisible())
            checkHeaderSections(header, out);
    }
    QList<const QTableView*> grids;
    int lacking = 0;
    for (const QTableView* view : window->findChildren<QTableView*>()) {
        if (view->window() == window && view->isVisible()) {
            grids << view;
            lacking += columnsBeyondView(view);
        }
    }
    for (const QTableView* view : grids) {
        checkColumnsShown(view, window, lacking, out);
        checkCellTexts(view, out);
    }
    for (const QTextEdit* edit : window->findChildren<QTextEdit*>()) {
        if (edit->window() == window && edit->isVisible())
            checkUnwrappedLines(edit, window, out);
    }
    for (const QGraphicsView* view : window->findChildren<QGraphicsView*>()) {
        if (view->window() == window && view->isVisible())
            checkChartTexts(view, out);
    }
    for (const QWidget* p : parents) {
        if (!qobject_cast<const QAbstractItemView*>(p) && !qobject_cast<const QAbstractSpinBox*>(p)
            && !qobject_cast<const QComboBox*>(p) && !qobject_cast<const QTabBar*>(p))
            checkSiblings(p, out);
    }
    return out;
}

QStringList placementProblems(QWidget* window)
{
    QStringList out;
    const QScreen* screen = window->screen();
    if (!screen)
        return out;
    const QRect room = screen->availableGeometry();
    const QRect placed = framedGeometry(window);
    if (!room.contains(placed))
        out << QStringLiteral("%1 opens at %2,%3 %4, outside the work area %5,%6 %7")
                   .arg(describe(window))
                   .arg(placed.x())
                   .arg(placed.y())
                   .arg(sizeText(placed.size()))
                   .arg(room.x())
                   .arg(room.y())
                   .arg(sizeText(room.size()));
    return out;
}

} // namespace LayoutCheck
