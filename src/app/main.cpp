#include <QApplication>
#include <QLabel>

#include "platform/QtPrompter.h"
#include "platform/Templates.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane"));
    QtPrompter prompter;
    Prompter::install(&prompter);
    Templates::ensureTemplates();
    QLabel label(QStringLiteral("Skelmi-Orvane数字彩票助理"));
    label.show();
    return app.exec();
}
