#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslations(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    auto* translator = new QTranslator(&app);
    // "qt" gathers the translations of every Qt module; "qtbase" alone is enough
    // for the dialogs when the gathering file is missing.
    if (translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), folder)
        || translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        app.installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

void useProgramNumberFormat()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}
