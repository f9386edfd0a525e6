#include "ToolFailures.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <vector>

#include "messages.h"

namespace {

// One failure as the tool words it (a pattern over the shared texts, its
// parts captured) and its sentence for the reader (%1… the parts).
struct Form {
    QRegularExpression pattern;
    const char* text;
};

QString quoted(const char* text) {
    return QRegularExpression::escape(QString::fromUtf8(text));
}

const std::vector<Form>& forms() {
    const QString name = QStringLiteral("(\\S+)"), number = QStringLiteral("(-?\\d+)");
    auto form = [](const QString& pattern, const char* text) {
        return Form{QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')), text};
    };
    static const std::vector<Form> all = {
        form(quoted(messages::NO_VUXA),
             QT_TRANSLATE_NOOP("ToolFailures",
                               "no Vuxa found on USB (is it in wired webcam mode?)")),
        form(quoted(messages::NOT_ANSWERING),
             QT_TRANSLATE_NOOP("ToolFailures", "camera did not answer in time")),
        form(quoted(messages::NOT_ANSWERING) + QStringLiteral(" \\(writing ") + name + "\\)",
             QT_TRANSLATE_NOOP("ToolFailures", "camera did not answer in time (writing %1)")),
        form(quoted(messages::NOT_ANSWERING) + QStringLiteral(" \\(reading ") + name + "\\)",
             QT_TRANSLATE_NOOP("ToolFailures", "camera did not answer in time (reading %1)")),
        form(quoted(messages::NOTHING_READ),
             QT_TRANSLATE_NOOP("ToolFailures", "could not read any control")),
        form(quoted(messages::CAMERA_REJECTED) + name + QStringLiteral(" \\((0x[0-9a-fA-F]+)\\)"),
             QT_TRANSLATE_NOOP("ToolFailures", "camera rejected %1 (%2)")),
        form(quoted(messages::DRIVER_REFUSED) + name + QStringLiteral(" = (.+)"),
             QT_TRANSLATE_NOOP("ToolFailures", "the video driver does not accept %1 = %2")),
        form(quoted(messages::EMPTY_RANGE) + name,
             QT_TRANSLATE_NOOP("ToolFailures", "the camera reports an empty range for %1")),
        form(name + quoted(messages::LOCKED_WHILE) + name + QStringLiteral(" is on; set \\2 to ") +
                 name + QStringLiteral(" first"),
             QT_TRANSLATE_NOOP("ToolFailures", "%1 is locked while %2 is on; set %2 to %3 first")),
        form(number + quoted(messages::OUT_OF_RANGE) + name + QStringLiteral(" \\(") + number +
                 QStringLiteral(" to ") + number + QStringLiteral("\\)"),
             QT_TRANSLATE_NOOP("ToolFailures", "%1 is out of range for %2 (%3 to %4)")),
        form(quoted(messages::NOT_READY) + name + QStringLiteral("; try again"),
             QT_TRANSLATE_NOOP("ToolFailures", "the camera was not ready for %1; try again")),
        form(quoted(messages::CANNOT_TAKE) + name + QStringLiteral(" in its present state"),
             QT_TRANSLATE_NOOP("ToolFailures", "the camera cannot take %1 in its present state")),
        form(
            quoted(messages::CAMERA_REFUSED) + name + QStringLiteral(" = (.+) as out of its range"),
            QT_TRANSLATE_NOOP("ToolFailures", "the camera refused %1 = %2 as out of its range")),
        form(quoted(messages::CAMERA_REFUSED) + name +
                 QStringLiteral(" = (.+) as not a valid value"),
             QT_TRANSLATE_NOOP("ToolFailures", "the camera refused %1 = %2 as not a valid value")),
        form(quoted(messages::NO_AUTO) + name +
                 QStringLiteral(" \\(the video driver offers it to UVC 1\\.5 cameras only\\); use "
                                "1 \\(50 Hz\\) or 2 \\(60 Hz\\)"),
             QT_TRANSLATE_NOOP("ToolFailures",
                               "this camera offers no Auto for %1 (the video driver offers it to "
                               "UVC 1.5 cameras only); use 1 (50 Hz) or 2 (60 Hz)")),
        form(quoted(messages::NO_AUTO) + name +
                 QStringLiteral(" \\(the camera did not take it when it was plugged in\\); use "
                                "1 \\(50 Hz\\) or 2 \\(60 Hz\\)"),
             QT_TRANSLATE_NOOP("ToolFailures",
                               "this camera offers no Auto for %1 (the camera did not take it "
                               "when it was plugged in); use 1 (50 Hz) or 2 (60 Hz)")),
        form(quoted(messages::DRIVER_LACKS) + name + quoted(messages::DRIVER_LACKS_WHY),
             QT_TRANSLATE_NOOP("ToolFailures",
                               "the video driver has no %1 control for this camera (one the "
                               "camera did not answer for when plugged in is left out until it "
                               "is plugged in again)")),
        form(number + quoted(messages::NOT_A_CHOICE) + name + QStringLiteral(" \\(") + number +
                 QStringLiteral(" to ") + number + QStringLiteral("\\)"),
             QT_TRANSLATE_NOOP("ToolFailures",
                               "%1 is not a choice of this camera for %2 (%3 to %4)")),
    };
    return all;
}

}  // namespace

QString translatedFailure(const QString& reason) {
    for (const Form& form : forms()) {
        QRegularExpressionMatch match = form.pattern.match(reason);
        if (!match.hasMatch()) continue;
        QString text = QCoreApplication::translate("ToolFailures", form.text);
        // Each part once, whichever order the language puts them in (the
        // lock's advice names the same control twice, as one part).
        QStringList parts = match.capturedTexts().mid(1);
        for (qsizetype i = 0; i < parts.size(); ++i)
            text.replace(QStringLiteral("%") + QString::number(i + 1), parts.at(i));
        return text;
    }
    return reason;
}
