/*
 * Draws a year of luck curves from a birth date, a chosen day and a personality type. The two date
 * boxes hold the input as text, and drawChart parses them, has the chart computed and fills the
 * result boxes and the four LuckBox plots. Choosing a type redraws at once, while typed dates wait
 * for the drawing button or a type click. Each plot stores its lines in logical units and scales
 * them when painting, so resizing needs no new computation. The birth date and type are loaded at
 * the end of construction and saved whenever the window is hidden.
 */
#include "frmYunshi.h"

#include <QHideEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frmSplash1.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"

namespace {
const QString kSettings = QStringLiteral("ZOVU");
// The personality type of a first start.
constexpr int kDefaultType = 4;
const QColor kGrid(255, 255, 255);
const QColor kMonth(255, 0, 255);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);

// Becomes null when the window deletes itself on closing, so showOne then builds a new window,
// which loads the saved settings again.
QPointer<frmYunshi>& openWindow()
{
    static QPointer<frmYunshi> w;
    return w;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* textBox(QWidget* parent, const char* name, double points)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    QFont f = t->font();
    f.setPointSizeF(points);
    t->setFont(f);
    t->setMinimumWidth(150);
    return t;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

void inputError(const QString& text)
{
    Prompter::instance().message(text, QStringLiteral("输入错误"), Prompter::Buttons::Ok,
                                 Prompter::Icon::Information);
}
}

// ---------------------------------------------------------------- the boxes

LuckBox::LuckBox(double height, QWidget* parent)
    : QWidget(parent)
    , m_height(height)
{
    // Wide enough for thirteen dates a month apart beneath the fortune box.
    setMinimumSize(1040, height > 100 ? 150 : 60);
    // paintEvent draws nothing but lines; the black background comes from this automatic fill with
    // the palette's window colour.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void LuckBox::clear()
{
    // Lines pile up until they are cleared, so each new drawing has to begin here or the old
    // curves would remain underneath.
    m_lines.clear();
    update();
}

void LuckBox::drawLine(double x1, double y1, double x2, double y2, const QColor& colour)
{
    // Coordinates are logical: x runs from 0 to 360 in days, y from 0 at the top down to the box's
    // logical height. They are stored unscaled.
    m_lines.push_back({QLineF(x1, y1, x2, y2), colour});
    // update() only schedules a repaint, so the hundreds of calls made for one chart are merged
    // instead of painting each time.
    update();
}

void LuckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Subtracting 1 puts x = 360 on the last pixel column instead of just outside. At a width of
    // 1040 the factor is 1039 / 360, about 2.89, and the month line at x = 30 falls near pixel 87.
    // Lines are painted in the order they were added, so later ones cover earlier ones.
    const double sx = (width() - 1) / 360.0;
    const double sy = (height() - 1) / m_height;
    for (const Line& l : m_lines) {
        p.setPen(l.colour);
        p.drawLine(QLineF(l.line.x1() * sx, l.line.y1() * sy, l.line.x2() * sx, l.line.y2() * sy));
    }
}

// ---------------------------------------------------------------- the window

frmYunshi* frmYunshi::showOne()
{
    QPointer<frmYunshi>& w = openWindow();
    if (!w)
        w = new frmYunshi;
    WindowPlacement::bringToFront(w);
    // Shown again, the dates are laid out in the font the desktop has now.
    w->placeDateLabels();
    return w;
}

frmYunshi* frmYunshi::current()
{
    return openWindow();
}

frmYunshi::frmYunshi()
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("frmYunshi"));
    setWindowTitle(QStringLiteral("Skelmi彩票购买个人运势计算预测"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // Top: the two date entries and the two results.
    auto* enterBirth = button(this, "Command1", QStringLiteral("输入生日(&B)"));
    auto* enterChosen = button(this, "Command7", QStringLiteral("输入日期(&I)"));
    auto* birthCaption = label(this, QStringLiteral("Label2"), QStringLiteral("您的生日是(yyyy-mm-dd):"));
    m_chosenCaption = label(this, QStringLiteral("Label5"), QStringLiteral("今天的日期(yyyy-mm-dd):"));
    m_indexCaption = label(this, QStringLiteral("Label3"), QStringLiteral("您今天的运势指数为:"));
    m_ratingCaption = label(this, QStringLiteral("Label4"), QStringLiteral("您今天的人气运势值:"));
    m_birthBox = textBox(this, "Text1", 15);
    m_chosenBox = textBox(this, "Text4", 15);
    m_indexBox = textBox(this, "Text2", 15);
    m_ratingBox = textBox(this, "Text3", 15);
    // The date boxes start locked and are filled by loadSettings. The two entry buttons unlock
    // them, and so does a rejected date.
    m_birthBox->setEnabled(false);
    m_chosenBox->setEnabled(false);
    m_ratingBox->setText(QStringLiteral("很好"));
    auto* top = new QGridLayout;
    top->addWidget(enterBirth, 0, 0);
    top->addWidget(enterChosen, 1, 0);
    top->addWidget(birthCaption, 0, 1);
    top->addWidget(m_chosenCaption, 1, 1);
    top->addWidget(m_birthBox, 0, 2);
    top->addWidget(m_chosenBox, 1, 2);
    top->addWidget(m_indexCaption, 0, 3);
    top->addWidget(m_ratingCaption, 1, 3);
    top->addWidget(m_indexBox, 0, 4);
    top->addWidget(m_ratingBox, 1, 4);
    top->setColumnStretch(5, 1);

    // The four boxes, each with its caption and a line in its curve's colour.
    const std::array<QString, 4> captions = {QStringLiteral("体力曲线"), QStringLiteral("智力曲线"),
                                             QStringLiteral("情绪曲线"), QStringLiteral("运势曲线")};
    const std::array<QColor, 4> colours = {kYellow, kRed, kGreen, kBlue};
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(4);
    for (int i = 0; i < 4; ++i) {
        auto* legend = new QVBoxLayout;
        auto* swatch = new QFrame(this);
        swatch->setObjectName(QStringLiteral("Line1(%1)").arg(i));
        swatch->setFixedSize(48, 3);
        swatch->setStyleSheet(QStringLiteral("background: %1;").arg(colours[size_t(i)].name()));
        legend->addStretch(1);
        legend->addWidget(swatch);
        legend->addWidget(label(this, QStringLiteral("Label6(%1)").arg(i), captions[size_t(i)]));
        legend->addStretch(1);
        // The three cycle plots span 0 to 100 and the fortune plot 0 to 400, the scale of the
        // values drawn into each. The fortune row also gets three times the stretch of a cycle
        // row.
        m_boxes[size_t(i)] = new LuckBox(i < 3 ? 100 : 400, this);
        m_boxes[size_t(i)]->setObjectName(i < 3 ? QStringLiteral("Picture1(%1)").arg(i) : QStringLiteral("Picture2"));
        boxes->addLayout(legend, i, 0);
        boxes->addWidget(m_boxes[size_t(i)], i, 1);
        boxes->setRowStretch(i, i < 3 ? 1 : 3);
    }
    // The highest index stands at the top because y grows downwards: a fortune value of 0 lies on
    // the top edge and 400 on the bottom one.
    auto* topValue = label(this, QStringLiteral("Label10"), QStringLiteral("400000"));
    auto* bottomValue = label(this, QStringLiteral("Label11"), QStringLiteral("0"));
    auto* scale = new QVBoxLayout;
    scale->addWidget(topValue);
    scale->addStretch(1);
    scale->addWidget(bottomValue);
    boxes->addLayout(scale, 3, 2);

    // The dates under the fortune box, a month apart.
    m_dateStrip = new QWidget(this);
    m_dateStrip->setObjectName(QStringLiteral("dateStrip"));
    for (int k = 0; k < 13; ++k) {
        m_dateLabels[size_t(k)] = label(m_dateStrip, QStringLiteral("Label1(%1)").arg(k), QString());
        QFont f = m_dateLabels[size_t(k)]->font();
        f.setPointSizeF(8);
        m_dateLabels[size_t(k)]->setFont(f);
    }
    m_dateStrip->setMinimumHeight(m_dateLabels[0]->sizeHint().height() + 2);
    // The strip gets its width from the layout, so the labels are placed again whenever
    // eventFilter sees it resized.
    m_dateStrip->installEventFilter(this);
    boxes->addWidget(m_dateStrip, 4, 1);

    // Bottom: the personality types and the two buttons.
    auto* frame = new QGroupBox(QStringLiteral("请选择您购买彩票的心理类型"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* types = new QHBoxLayout(frame);
    for (int t : {4, 3, 2, 1}) {
        auto* o = new QRadioButton(LuckIndex::typeCaption(t), frame);
        o->setObjectName(QStringLiteral("Option%1").arg(t));
        // Indexed by the type number itself, not by position in the row, so that loadSettings can
        // check the button for m_type directly.
        m_typeOptions[size_t(t)] = o;
        types->addWidget(o);
        // clicked comes from the user only, not from setChecked. That is why loadSettings has to
        // call chooseType itself after checking a button.
        connect(o, &QRadioButton::clicked, this, [this, t] { chooseType(t); });
    }
    m_drawButton = button(this, "Command2", QStringLiteral("绘运势图(&D)"));
    auto* instructions = button(this, "Command6", QStringLiteral("使用说明(&I)"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(frame);
    bottom->addSpacing(20);
    bottom->addWidget(m_drawButton);
    bottom->addWidget(instructions);
    bottom->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addLayout(boxes, 1);
    page->addLayout(bottom);

    connect(enterBirth, &QPushButton::clicked, this, &frmYunshi::enterBirthDate);
    connect(enterChosen, &QPushButton::clicked, this, &frmYunshi::enterChosenDate);
    connect(m_drawButton, &QPushButton::clicked, this, &frmYunshi::drawChart);
    connect(instructions, &QPushButton::clicked, this, [] { frmSplash1::showOne(); });
    // Enter in a date box only moves on to the drawing button.
    for (QLineEdit* dateBox : {m_birthBox, m_chosenBox})
        connect(dateBox, &QLineEdit::returnPressed, m_drawButton, [this] { m_drawButton->setFocus(); });

    resize(1180, 700);
    // Must stay last: it ends in drawChart, which uses the boxes, captions, date labels and type
    // buttons created above.
    loadSettings();
}

void frmYunshi::loadSettings()
{
    m_type = SettingsStore::getInt(kSettings, QStringLiteral("Select"), QStringLiteral("Option"), kDefaultType);
    // A type the window does not have (the settings file edited by hand) would
    // weigh nothing and promise the best luck: the default type stands instead.
    if (m_type < 1 || m_type > 4)
        m_type = kDefaultType;
    // A stored birth date that cannot be parsed is replaced by 1970-01-01.
    m_birth = LuckIndex::parseDate(SettingsStore::get(kSettings, QStringLiteral("date"), QStringLiteral("Birth")))
                  .value_or(QDate(1970, 1, 1));
    const QDate today = QDate::currentDate();
    m_birthBox->setText(LuckIndex::dateText(m_birth));
    m_chosenBox->setText(LuckIndex::dateText(today));
    setDateLabels(today);
    m_typeOptions[size_t(m_type)]->setChecked(true);
    // Sets the weights and draws the first chart. Both date boxes must be filled by now, because
    // drawChart reads the dates from their text and not from m_birth.
    chooseType(m_type);
}

void frmYunshi::saveSettings()
{
    // What is saved is m_birth, the last birth date drawChart could parse. Text typed into the box
    // but not yet drawn is not stored.
    const QString birth = LuckIndex::dateText(m_birth);
    const QString type = QString::number(m_type);
    // Unchanged settings are not written again: a full disk then has nothing to refuse.
    if (SettingsStore::get(kSettings, QStringLiteral("date"), QStringLiteral("Birth")) == birth
        && SettingsStore::get(kSettings, QStringLiteral("Select"), QStringLiteral("Option")) == type)
        return;
    Database::WriteFailure failure = Database::WriteFailure::None;
    if (SettingsStore::save(kSettings,
                            {{QStringLiteral("date"), QStringLiteral("Birth"), birth},
                             {QStringLiteral("Select"), QStringLiteral("Option"), type}},
                            &failure))
        return;
    QString cause = Database::causeText(failure);
    // The message needs some cause to name, so a failure without a text of its own gets a general
    // one.
    if (cause.isEmpty())
        cause = QStringLiteral("读写出错");
    Prompter::instance().message(QStringLiteral("出生日期和运势类型没有保存：%1。").arg(cause), QStringLiteral("运势设置保存"),
                                 Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

void frmYunshi::hideEvent(QHideEvent* event)
{
    // However the window goes (closed, Esc, hidden), the birth date and type stay.
    saveSettings();
    QDialog::hideEvent(event);
}

void frmYunshi::chooseType(int personalityType)
{
    m_type = personalityType;
    m_weights = LuckIndex::weightsOf(personalityType);
    // Redraws with whatever the date boxes hold now, so an unreadable date is reported here as
    // well.
    drawChart();
}

void frmYunshi::enterBirthDate()
{
    m_birthBox->setEnabled(true);
    m_birthBox->clear();
    m_birthBox->setFocus();
}

void frmYunshi::enterChosenDate()
{
    // The captions change from "today" to "that day" and keep this wording until a new window is
    // built.
    m_chosenCaption->setText(QStringLiteral("输入当日日期(yy-mm-dd):"));
    m_indexCaption->setText(QStringLiteral("您当天的人气指数为:"));
    m_ratingCaption->setText(QStringLiteral("您当天的人气运势值:"));
    // The old results belong to the previous date, so they are emptied until the next drawing.
    m_indexBox->clear();
    m_ratingBox->clear();
    m_chosenBox->setEnabled(true);
    m_chosenBox->clear();
    m_chosenBox->setFocus();
}

// Lays down the background in painting order: white grid, then the month lines over it. The curves
// are added afterwards by drawChart and so end up on top.
void frmYunshi::drawGrid()
{
    for (LuckBox* b : m_boxes)
        b->clear();
    // The white verticals stand at odd x (1, 3 up to 359) and the month lines at multiples of 30,
    // which are even, so the two never coincide.
    for (int x = 1; x <= 359; x += 2)
        for (LuckBox* b : m_boxes)
            b->drawLine(x, 0, x, b->logicalHeight(), kGrid);
    // Both heights are multiples of 4, so the last line lies on the bottom edge: 26 lines for a
    // height of 100 and 101 for 400.
    for (LuckBox* b : m_boxes)
        for (int y = 0; y <= int(b->logicalHeight()); y += 4)
            b->drawLine(0, y, 360, y, kGrid);
    // Thirteen lines from 0 to 360, one for each date label beneath the fortune box.
    for (int x = 0; x <= 360; x += 30)
        for (LuckBox* b : m_boxes)
            b->drawLine(x, 0, x, b->logicalHeight(), kMonth);
}

void frmYunshi::badDate()
{
    inputError(QStringLiteral("输入时间错误,请重新输入"));
    // Both boxes are emptied and unlocked whichever date was wrong, so both have to be entered
    // again.
    for (QLineEdit* dateBox : {m_birthBox, m_chosenBox}) {
        dateBox->clear();
        dateBox->setEnabled(true);
    }
}

void frmYunshi::drawChart()
{
    // Comes before any check, so after a rejected date the plots show the bare grid and not curves
    // of earlier input.
    drawGrid();
    const std::optional<QDate> chosen = LuckIndex::parseDate(m_chosenBox->text());
    if (!chosen) {
        badDate();
        return;
    }
    m_chosen = *chosen;
    // The labels follow the chosen day as soon as it is readable, even if the birth date then
    // turns out to be wrong.
    setDateLabels(m_chosen);
    const std::optional<QDate> birth = LuckIndex::parseDate(m_birthBox->text());
    if (!birth) {
        badDate();
        return;
    }
    m_birth = *birth;
    std::optional<LuckIndex::Chart> chart = LuckIndex::compute(m_birth, m_chosen, m_weights);
    if (!chart) {
        inputError(QStringLiteral("输入时间必须比您的生日大,请重新输入"));
        // Both dates were readable and only their order is wrong, so the birth date stays and the
        // chosen day alone is asked for again.
        m_chosenBox->clear();
        m_chosenBox->setEnabled(true);
        m_chosenBox->setFocus();
        return;
    }
    m_chart = std::move(chart);
    const LuckIndex::Chart& c = *m_chart;
    m_indexBox->setText(QString::number(c.index));
    m_ratingBox->setText(c.rating);
    // The 361 daily values give 360 segments, each joining day i - 1 to day i; the last one ends
    // at x = 360, the right edge.
    for (int i = 1; i < LuckIndex::kDays; ++i) {
        const size_t a = size_t(i - 1), b = size_t(i);
        // The cycle curves are worked out from the phases through cycleValue, which returns a
        // double; the chart's value28 holds whole numbers only. The fortune curve uses its stored
        // values directly.
        m_boxes[0]->drawLine(i - 1, LuckIndex::cycleValue(c.phase23[a], 23), i,
                             LuckIndex::cycleValue(c.phase23[b], 23), kYellow);
        m_boxes[1]->drawLine(i - 1, LuckIndex::cycleValue(c.phase28[a], 28), i,
                             LuckIndex::cycleValue(c.phase28[b], 28), kRed);
        m_boxes[2]->drawLine(i - 1, LuckIndex::cycleValue(c.phase33[a], 33), i,
                             LuckIndex::cycleValue(c.phase33[b], 33), kGreen);
        m_boxes[3]->drawLine(i - 1, c.fortune[a], i, c.fortune[b], kBlue);
    }
}

void frmYunshi::setDateLabels(const QDate& first)
{
    for (int k = 0; k < 13; ++k) {
        // The thirteenth date is 12 * 30 = 360 days after the first, which matches the last day of
        // the chart.
        m_dateLabels[size_t(k)]->setText(LuckIndex::dateText(first.addDays(30 * k)));
        m_dateLabels[size_t(k)]->adjustSize();
    }
    placeDateLabels();
}

void frmYunshi::placeDateLabels()
{
    // The dates follow the month lines, spread so that the first starts at the left
    // edge and the last ends at the right one.
    const int w = m_dateStrip->width();
    for (int k = 0; k < 13; ++k) {
        QLabel* l = m_dateLabels[size_t(k)];
        l->adjustSize(); // in the font the label has now
        // The free width is shared over 12 gaps. With a strip of 1040 and labels of 60, the labels
        // start at 0, 490 for k = 6 and 980 for k = 12, where the last ends at 1040. A strip
        // narrower than a label gives 0 and no negative position.
        l->move(int(double(std::max(0, w - l->width())) * k / 12.0), 0);
    }
}

bool frmYunshi::eventFilter(QObject* watched, QEvent* event)
{
    // The strip already has its new width when the resize event arrives, so the labels can be
    // placed at once. The event is then passed on, not consumed.
    if (watched == m_dateStrip && event->type() == QEvent::Resize)
        placeDateLabels();
    return QDialog::eventFilter(watched, event);
}
