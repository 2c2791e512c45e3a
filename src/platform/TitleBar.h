#pragma once

class QWidget;

// The title bar a window manager draws over a window.
namespace TitleBar {

// How wide a window must be for its title to show whole in its title bar,
// beside the icon and the buttons there. A window sized by its contents alone
// (a progress window, a short message) is otherwise often narrower.
int widthForTitle(const QWidget& window);

// Makes the window at least that wide.
void keepTitleWhole(QWidget& window);

} // namespace TitleBar
