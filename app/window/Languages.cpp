/*
 * Loads Qt's catalogue and the app's own, with the app itself as their parent.
 */
#include "Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installTranslations(QCoreApplication& app, const QLocale& locale) {
    // Found by the object name given below, so translators installed by others stay.
    for (QTranslator* old : app.findChildren<QTranslator*>(QStringLiteral("vuxaCatalogue"))) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    auto install = [&app, &locale](const QString& name, const QString& folder) {
        auto* catalogue = new QTranslator(&app);
        catalogue->setObjectName(QStringLiteral("vuxaCatalogue"));
        if (!catalogue->load(locale, name, QStringLiteral("_"), folder)) {
            delete catalogue;
            return false;
        }
        QCoreApplication::installTranslator(catalogue);
        return true;
    };
    // Its result is not reported. Qt asks the latest translator first, so the app's own, installed
    // next, takes precedence.
    install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return install(QStringLiteral("vuxa-control"), QStringLiteral(":/i18n"));
}
