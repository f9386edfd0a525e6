// The window in the reader's language: the session's locale picks the app's
// catalogue and Qt's own, numbers follow the locale, the tool's known
// failures are translated by their codes, counted texts take their plural; and, in a
// pseudo-locale where every text is marked, no visible text escaped
// translation.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include "Format.h"
#include "Languages.h"
#include "ToolFailures.h"
#include "ViewSupport.h"

using model_support::Rig;

class LanguagesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { view_support::useOwnSettings(config_); }
    void cleanup();
    void sessionLocalePicksTheCatalogues_data();
    void sessionLocalePicksTheCatalogues();
    void countedTextsTakeTheirPlural_data();
    void countedTextsTakeTheirPlural();
    void everyVisibleTextIsTranslated();

  private:
    QTemporaryDir config_;
};

void LanguagesTest::cleanup() {
    QLocale::setDefault(QLocale::c());
    installTranslations(*qApp, QLocale::c());
    for (QTranslator* t : qApp->findChildren<QTranslator*>(QStringLiteral("pseudo"))) delete t;
}

static QStringList menuTitles(QMainWindow& main) {
    QStringList out;
    for (QAction* action : main.menuBar()->actions()) out << action->text();
    return out;
}

static QString standardCancel() {
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

void LanguagesTest::sessionLocalePicksTheCatalogues_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QString>("cancel");  // Qt's own button, from Qt's catalogue
    QTest::addColumn<QString>("lens");
    QTest::addColumn<QString>("failure");
    const QStringList english{"&File", "&View", "&Help"};
    QTest::newRow("German") << "de_DE" << true << QStringList{"&Datei", "&Ansicht", "&Hilfe"}
                            << "&Abbrechen"
                            << "12,3 mm"
                            << "Die Kamera hat Digitalzoom abgelehnt.";
    QTest::newRow("French") << "fr_FR" << true << QStringList{"&Fichier", "&Affichage", "&Aide"}
                            << "&Annuler"
                            << "12,3 mm"
                            << "La caméra a refusé Zoom numérique.";
    QTest::newRow("Spanish") << "es_ES" << true << QStringList{"&Archivo", "&Ver", "Ay&uda"}
                             << "&Cancelar"
                             << "12,3 mm"
                             << "La cámara rechazó Zoom digital.";
    QTest::newRow("English") << "en_US" << false << english << "&Cancel"
                             << "12.3 mm"
                             << "The camera refused Digital Zoom.";
    QTest::newRow("C") << "C" << false << english << "&Cancel"
                       << "12.3 mm"
                       << "The camera refused Digital Zoom.";
}

// Everything a person reads in the window is in the session's language;
// English (and C) is exactly the source.
void LanguagesTest::sessionLocalePicksTheCatalogues() {
    QFETCH(QString, locale);
    QFETCH(bool, catalogue);
    QFETCH(QStringList, menus);
    QFETCH(QString, cancel);
    QFETCH(QString, lens);
    QFETCH(QString, failure);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(installTranslations(*qApp, QLocale(locale)), catalogue);
    Rig rig;
    std::unique_ptr<VuxaControlApp> app = view_support::appOn(rig);
    app->launch();
    QTRY_VERIFY_WITH_TIMEOUT(app->camera().status().kind == Camera::Status::connected, 20000);
    QCOMPARE(menuTitles(app->window()), menus);
    QCOMPARE(standardCancel().remove('&'), cancel.remove('&'));
    QCOMPARE(Format::lens(123), lens);
    QCOMPARE(failureMessage({failures::Code::rejected, {{"control", "zoom"}, {"status", 5}}, {}}),
             failure);
}

void LanguagesTest::countedTextsTakeTheirPlural_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("two");
    QTest::newRow("German") << "de_DE"
                            << "zoom konnte nicht wiederhergestellt werden"
                            << "zoom, focus konnten nicht wiederhergestellt werden";
    QTest::newRow("Spanish") << "es_ES"
                             << "No se pudo restaurar zoom"
                             << "No se pudieron restaurar zoom, focus";
    QTest::newRow("English") << "en_US"
                             << "Couldn't restore zoom"
                             << "Couldn't restore zoom, focus";
}

// The controls a restore could not give back: the verb agrees with how many.
void LanguagesTest::countedTextsTakeTheirPlural() {
    QFETCH(QString, locale);
    QFETCH(QString, one);
    QFETCH(QString, two);
    installTranslations(*qApp, QLocale(locale));
    auto couldNotRestore = [](const QStringList& names) {
        return QCoreApplication::translate("KeptRestore", "Couldn't restore %1", nullptr,
                                           int(names.size()))
            .arg(names.join(", "));
    };
    QCOMPARE(couldNotRestore({"zoom"}), one);
    QCOMPARE(couldNotRestore({"zoom", "focus"}), two);
}

// What a person reads: the texts, tool tips and names of every widget shown,
// the picker's choices, and the menus' items.
static QStringList shownTexts(QMainWindow& main) {
    QStringList out{main.windowTitle()};
    for (QWidget* w : main.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        out << w->toolTip() << w->accessibleName() << w->accessibleDescription();
        if (auto* label = qobject_cast<QLabel*>(w)) out << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) out << button->text();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    }
    std::function<void(const QList<QAction*>&)> actions = [&](const QList<QAction*>& list) {
        for (QAction* action : list) {
            out << action->text() << action->toolTip();
            if (action->menu()) actions(action->menu()->actions());
        }
    };
    actions(main.menuBar()->actions());
    return out;
}

// In the pseudo-locale every text of ours is marked: an unmarked one with
// words in it escaped translation. Values ("24 mm", "f/2.8") and the
// camera's own name are not texts of ours; a text with a value in it is.
void LanguagesTest::everyVisibleTextIsTranslated() {
    auto* pseudo = new QTranslator(qApp);
    pseudo->setObjectName(QStringLiteral("pseudo"));
    QVERIFY(pseudo->load(QStringLiteral(PSEUDO_CATALOGUE)));
    QCoreApplication::installTranslator(pseudo);
    Rig rig;
    std::unique_ptr<VuxaControlApp> app = view_support::appOn(rig);
    app->launch();
    QMainWindow& main = app->window();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY_WITH_TIMEOUT(app->camera().status().kind == Camera::Status::connected, 20000);
    QTRY_VERIFY(main.findChild<QComboBox*>() != nullptr);
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{2,}"));
    QStringList escaped;
    for (QString text : shownTexts(main)) {
        // Innermost first: a marked text may hold another ("Reset ⟦Zoom⟧ to Default").
        static const QRegularExpression marked(QStringLiteral("⟦[^⟦⟧]*⟧"));
        for (qsizetype was = -1; was != text.size();) {
            was = text.size();
            text.remove(marked);
        }
        // A value is its numbers and units ("1/30 s", "f/2.8", "5000 K").
        static const QRegularExpression value(
            QStringLiteral("\\d+([.,]\\d+)?|\\b(mm|Hz|K|s|f)\\b"));
        QString rest = QString(text).remove(value);
        if (!words.match(rest).hasMatch() || text == QLatin1String("Vuxa Core")) continue;
        if (!escaped.contains(text)) escaped << text;
    }
    QVERIFY2(escaped.isEmpty(), qPrintable("not translated: " + escaped.join(" | ")));
}

QTEST_MAIN(LanguagesTest)
#include "languages_test.moc"
