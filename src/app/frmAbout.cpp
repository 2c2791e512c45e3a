#include "frmAbout.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    setModal(false);

    const auto label = [this](const char* name, const QString& text, int points) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setPointSizeF(points);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
        return l;
    };
    auto* box = new QVBoxLayout(this);
    box->addWidget(label("Label1", QStringLiteral("Skelmi系列彩票软件"), 20));
    box->addWidget(label("Label2", QStringLiteral("Orvane数字彩票助理"), 16));
    box->addWidget(label("lblVersion", versionText(), 10));
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    box->addWidget(ok, 0, Qt::AlignRight);
    ok->setFocus();
}

QString frmAbout::versionText()
{
    const QString v = QCoreApplication::applicationVersion();
    return QStringLiteral("版本 ") + (v.isEmpty() ? QStringLiteral("1.0.0") : v);
}
