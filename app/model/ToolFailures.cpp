/*
 * Turns a decoded failure into text for the window, as whole sentences or as a short clause. Both
 * functions choose by the failure's code, and its facts fill the gaps, with control names passed
 * through controlTitle. They differ where they have no wording: failureMessage falls back to the
 * tool's own sentence, while failureClause returns none and leaves the choice to its caller. Each
 * literal is marked for translation where it stands and looked up when the function runs.
 */
#include "ToolFailures.h"

#include <QCoreApplication>

#include "ControlTitles.h"

using failures::Code;

namespace {

// The context must be spelled the same here as in every QT_TRANSLATE_NOOP below. The macro only
// marks a literal for the translation files and yields it unchanged; this call looks it up under
// that context at run time, and gives back the English text when it finds no translation.
QString said(const char* text) {
    return QCoreApplication::translate("ToolFailures", text);
}

// The value that frees a gate, as the window's pickers say it.
QString freedBy(const QString& advice) {
    // Two words of advice have a translated label. Any other, an empty one included, goes into the
    // sentence as the tool wrote it.
    if (advice == QLatin1String("manual")) return said(QT_TRANSLATE_NOOP("ToolFailures", "Manual"));
    if (advice == QLatin1String("off")) return said(QT_TRANSLATE_NOOP("ToolFailures", "Off"));
    return advice;
}

}  // namespace

QString failureMessage(const ToolFailure& failure) {
    if (!failure.code) return failure.text;
    // Worked out before the switch because many sentences need it. A missing control fact reads as
    // empty text, and the branches without a %1 leave the result unused.
    const QString control = controlTitle(failure.fact("control"));
    // No default: a code the app has no sentence for fails the build
    // (-Wswitch), never the reader.
    switch (*failure.code) {
        case Code::no_vuxa:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "No Vuxa found on USB. Is it in wired webcam mode?"));
        case Code::unusable:
            // The system's reason, which says what to do about it.
            return failure.fact("detail");
        case Code::unknown_id:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "That Vuxa is no longer attached."));
        case Code::shared_serial:
            return said(QT_TRANSLATE_NOOP(
                "ToolFailures",
                "Several Vuxas have the same serial number; choose one by its USB port."));
        case Code::disconnected:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "The camera was disconnected."));
        case Code::not_answering:
            // The action fact picks among three sentences. Only "writing" and "reading" name the
            // control; any other action, or none, ends at the general sentence, so a failure tied
            // to no single control leaves no gap in the text.
            if (failure.fact("action") == QLatin1String("writing"))
                return said(QT_TRANSLATE_NOOP(
                                "ToolFailures",
                                "The camera did not answer in time while %1 was being changed."))
                    .arg(control);
            if (failure.fact("action") == QLatin1String("reading"))
                return said(QT_TRANSLATE_NOOP(
                                "ToolFailures",
                                "The camera did not answer in time while %1 was being read."))
                    .arg(control);
            // A run the watchdog stopped before it printed a JSON failure line lands here: Runner
            // adds the code but no facts.
            return said(QT_TRANSLATE_NOOP("ToolFailures", "The camera did not answer in time."));
        case Code::nothing_read:
            return said(
                QT_TRANSLATE_NOOP("ToolFailures", "Couldn't read any of the camera's settings."));
        case Code::unreadable:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "Couldn't read %1 from the camera."))
                .arg(control);
        case Code::driver_lacks:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "The video driver has no %1 control for this camera. "
                                          "Plugging the camera in again may bring it back."))
                .arg(control);
        case Code::no_default:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "%1 has no default to go back to."))
                .arg(control);
        case Code::not_read_back:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "%1 was changed but couldn't be read back."))
                .arg(control);
        // isRefusal leaves this code out: the value itself may be fine, and the sentence says that
        // the control was not changed.
        case Code::priority:
            return said(QT_TRANSLATE_NOOP(
                            "ToolFailures",
                            "Another program has priority on the camera, so %1 was not changed."))
                .arg(control);
        case Code::driver_refused:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "The video driver doesn't accept this value for %1."))
                .arg(control);
        case Code::cannot_carry:
            return said(QT_TRANSLATE_NOOP(
                            "ToolFailures",
                            "The video driver can't pass this value for %1 to the camera."))
                .arg(control);
        case Code::not_ready:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "The camera was not ready for %1. Try again."))
                .arg(control);
        case Code::locked:
            // %2 stands twice, and this form of arg fills all the places in one pass, so a title
            // that held a "%3" of its own would stay as it is. With the advice "manual" the text
            // ends in "to Manual first."
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "%1 is set by %2 now. Set %2 to %3 first."))
                .arg(control, controlTitle(failure.fact("gate")), freedBy(failure.fact("advice")));
        case Code::wrong_state:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "The camera can't take %1 in its present state."))
                .arg(control);
        case Code::refused_range:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "The camera refused %1: the value is out of its range."))
                .arg(control);
        case Code::refused_invalid:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "The camera refused %1: the value is not valid."))
                .arg(control);
        case Code::rejected:
            // Its status is for a bug report (the log), not for the reader.
            return said(QT_TRANSLATE_NOOP("ToolFailures", "The camera refused %1.")).arg(control);
        case Code::empty_range:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "The camera reports no usable range for %1."))
                .arg(control);
        case Code::out_of_range:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "That value is out of range for %1."))
                .arg(control);
        case Code::not_a_choice:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "The camera doesn't offer that choice for %1."))
                .arg(control);
        // 50 Hz and 60 Hz are fixed in this sentence and the next, whatever the control fact says,
        // so the two codes suit just a control that has those choices.
        case Code::no_auto_uvc:
            return said(QT_TRANSLATE_NOOP(
                            "ToolFailures",
                            "This camera offers no Auto for %1: the video driver "
                            "offers it to UVC 1.5 cameras only. Choose 50 Hz or 60 Hz."))
                .arg(control);
        case Code::no_auto_refused:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "This camera offers no Auto for %1: it did not take it "
                                          "when it was plugged in. Choose 50 Hz or 60 Hz."))
                .arg(control);
        case Code::cannot_watch:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "The camera's changes can't be followed as they happen "
                                          "over this connection; they show at the next reading."));
        case Code::backend_env:
            return said(QT_TRANSLATE_NOOP("ToolFailures",
                                          "VUXA_BACKEND must be v4l2 or libusb, not “%1”."))
                .arg(failure.fact("value"));
        // The app and its tool disagree on the command line: not the reader's to mend.
        case Code::unknown_control:
        case Code::missing_name:
        case Code::needs_values:
        case Code::adjust_numeric:
        case Code::invalid_value:
        case Code::camera_needs_id:
        case Code::cameras_args:
        case Code::unknown_command:
            return said(
                QT_TRANSLATE_NOOP("ToolFailures",
                                  "Vuxa Control's camera tool didn't understand what it was "
                                  "asked. Reinstalling Vuxa Control should help."));
    }
    // Each case above returns, so this is reached only when the code holds a number that matches
    // none of them. It gives the function a result on that path.
    return failure.text;
}

std::optional<QString> failureClause(const ToolFailure& failure) {
    // The tool's own sentence is not handed back here, as it need not read well after a colon.
    if (!failure.code) return std::nullopt;
    // The branches down to locked cover exactly the codes isRefusal accepts, split by what stands
    // in the value's way. A code added to that list needs a clause here too, or the refusal is
    // shown without its reason.
    switch (*failure.code) {
        case Code::rejected:
        case Code::wrong_state:
        case Code::refused_range:
        case Code::refused_invalid:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "the camera refused it"));
        case Code::driver_refused:
        case Code::cannot_carry:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "the video driver refused it"));
        case Code::empty_range:
        case Code::out_of_range:
        case Code::not_a_choice:
        case Code::no_auto_uvc:
        case Code::no_auto_refused:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "the camera doesn't offer that value"));
        // Names the gate, the control that holds this one, and not the control itself. How to free
        // it is told by failureMessage alone.
        case Code::locked:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "%1 sets it now"))
                .arg(controlTitle(failure.fact("gate")));
        case Code::disconnected:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "the camera was disconnected"));
        case Code::no_vuxa:
        case Code::unknown_id:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "the camera is not connected"));
        case Code::not_answering:
        case Code::nothing_read:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "the camera did not answer in time"));
        case Code::priority:
            return said(
                QT_TRANSLATE_NOOP("ToolFailures", "another program has priority on the camera"));
        case Code::not_ready:
            return said(QT_TRANSLATE_NOOP("ToolFailures", "the camera was not ready"));
        // Unlike the switch in failureMessage, this one has a default, so -Wswitch says nothing
        // about a code without a clause. A new code gives none until it is added by hand, as
        // unreadable and not_read_back do now.
        default:
            return std::nullopt;
    }
}
