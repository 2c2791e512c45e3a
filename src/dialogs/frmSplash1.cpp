/*
 * Shows a frameless, non-modal page of instructions that goes away on a key press or a click.
 * showOne keeps at most one window alive through a guarded pointer shared with current(), and the
 * window deletes itself when it closes. All content is laid out once in the constructor.
 * Afterwards only the two input handlers act, and both simply close the window.
 */
#include "frmSplash1.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "VersionText.h"
#include "platform/WindowPlacement.h"

namespace {
// The QPointer turns null by itself when the window is deleted, so showOne can tell an open window
// from a closed one without any clean-up code here.
QPointer<frmSplash1>& openWindow()
{
    static QPointer<frmSplash1> w;
    return w;
}

// The logo: a click on it does nothing.
class Logo : public QWidget {
public:
    explicit Logo(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("imgLogo"));
        setFixedSize(121, 159);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 121 x 159 widget gives an ellipse of 113 x 115, nearly a circle. The gradient radius
        // of 60.5 reaches slightly past its edge, so the outer colour is not quite reached.
        QRadialGradient g(rect().center(), width() / 2.0);
        g.setColorAt(0, QColor(255, 230, 120));
        g.setColorAt(1, QColor(200, 60, 40));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(rect().adjusted(4, 22, -4, -22));
    }
    // Accepting the press stops it from travelling up to the parent window, whose own handler
    // would close the page.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

QLabel* text(QWidget* parent, const char* name, const QString& caption, double points, bool bold, const QColor& colour)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    // The colour goes in as hex text: navy (0, 0, 128) becomes "#000080".
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}
}

frmSplash1* frmSplash1::showOne()
{
    QPointer<frmSplash1>& w = openWindow();
    // A window that is still open is reused as it stands; only after it has been deleted is a new
    // one built.
    if (!w)
        w = new frmSplash1;
    WindowPlacement::bringToFront(w);
    return w;
}

frmSplash1* frmSplash1::current()
{
    return openWindow();
}

frmSplash1::frmSplash1()
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmSplash1"));
    // Closing deletes the window, which also empties the pointer in openWindow(). Without this a
    // closed page would linger and be shown again.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    const QColor navy(0, 0, 128), blue192(0, 0, 192), blue(0, 0, 255);
    auto* logo = new Logo(frame);
    auto* product = text(frame, "lblProductName", QStringLiteral("Skelmi.运势分析"), 32.25, true, navy);
    auto* series = text(frame, "lblCompanyProduct", QStringLiteral("产品系列:Skelmi系列软件"), 18, true, navy);
    auto* platform = text(frame, "lblPlatform", QStringLiteral("平台:WinXP/2000/Win98/95/NT4.0"), 12, true, blue192);
    platform->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* version = text(frame, "lblVersion", programVersionText(), 12, true, blue192);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* warning = text(frame, "lblWarning",
                         QStringLiteral(
                             "本人在参考了大量国内外心理学和人体工程著作后,根据人的周期理论,结合个人心理生理特点,开发出本程序."
                             "根据你在当天所在的生理周期,计算出当天和未来一年的人气和运势情况,运势指数最高为400000点,"
                             "由体力,智力和情绪的分值根据性格权重因素的作用结合计算而来.可根据当天指数来判断运势值."
                             "本软件适用于各地各种彩票,以及麻将等需要预测运势的地方.与Skelmi其他系列产品同时使用效果更加!"
                             "使用方法:进入程序后点'输入生日'输入自己生日,然后选择自己购买彩票的心理类型即可,点'绘运势图'即可,"
                             "电脑会根据已设置的系统日期来绘出当天运势图,也可点'输入日期'来观看指定日期的运势情况."
                             "以后进入后只用点'绘运势图'即可,电脑会自动保存您上次的设置"),
                         9, false, blue);
    warning->setWordWrap(true);
    warning->setMinimumWidth(460);

    auto* texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(series);
    texts->addWidget(platform, 0, Qt::AlignRight);
    texts->addWidget(version, 0, Qt::AlignRight);
    texts->addStretch(1);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(logo, 0, 0, Qt::AlignTop);
    grid->addLayout(texts, 0, 1);
    grid->addWidget(warning, 1, 0, 1, 2);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 4, 8, 8);
    box->addWidget(frame);
    // The labels and the logo take no keyboard focus, so the window itself has to accept it for
    // keyPressEvent to receive the keys.
    setFocusPolicy(Qt::StrongFocus);
}

void frmSplash1::keyPressEvent(QKeyEvent* event)
{
    // Every typed key closes the window, Esc and Enter included.
    event->accept();
    close();
}

// Clicks on the frame and its texts reach the window, which closes.
void frmSplash1::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The deletion that follows close() is deferred to the event loop, so this handler still
    // finishes on a living object.
    close();
}
