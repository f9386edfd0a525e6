// The window in the reader's language: the app's own catalogue and Qt's
// (so that standard buttons such as Cancel match), for the session's locale.
// English is the source: with an English or C locale nothing is loaded.
#pragma once

#include <QLocale>

class QCoreApplication;

// Installs the catalogues for `locale` into `app` (replacing any installed
// before); returns whether the app's own was found.
bool installTranslations(QCoreApplication& app, const QLocale& locale = QLocale());
