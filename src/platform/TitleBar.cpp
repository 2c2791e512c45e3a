#include "platform/TitleBar.h"

#include <algorithm>

#include <QFontMetrics>
#include <QWidget>

namespace TitleBar {

int widthForTitle(const QWidget& window)
{
    // Title bars draw their text in bold, often larger than the window's own
    // font; the icon and three buttons take about 130 px on common desktops.
    QFont font = window.font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.1);
    else if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * 11 / 10);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + 130;
}

void keepTitleWhole(QWidget& window)
{
    window.setMinimumWidth(std::max(window.minimumWidth(), widthForTitle(window)));
}

} // namespace TitleBar
