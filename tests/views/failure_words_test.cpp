// The tool's failures as the reader meets them: each one produced by the
// real vuxactl (on the simulated camera, its fault rules and the emulated
// kernel driver), run by the app's runner, decoded by its code and said in
// English, German, French and Spanish with the window's names, never a
// vuxactl control word or a raw status.
#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>
#include <functional>

#include "ControlTitles.h"
#include "Languages.h"
#include "ModelSupport.h"
#include "Runner.h"
#include "ToolFailures.h"
#include "ToolOutput.h"
#include "ViewSupport.h"
#include "failures.h"

using failures::Code;
using testing_support::SimCamera;

namespace {

// Chooses how produce() runs vuxactl. With simulator, the real tool reads the simulated camera's
// state file through VUXA_SIMULATOR. The other three start it through a wrapper script under
// KERNEL_CAMERA: the two kernel ways pass --usbfs-busy and a kernel number, libusb passes neither.
enum class Way { simulator, kernel61, kernel612, libusb };

// One failure to provoke and what it must come out as. The name labels a failing check and is also
// the key in produced_, so it has to be unique. setup may be null, which leaves the simulated
// camera as it starts.
struct Produced {
    const char* name;
    Way way;
    std::function<void(SimCamera&)> setup;
    QStringList args;
    Code code;
    QString english;
    // Handed to the runner as the camera to ask for; empty in the rows where the choice of camera
    // doesn't matter.
    QString camera = {};   // VUXA_CAMERA
    QString backend = {};  // VUXA_BACKEND
};

// Adds a rule to the camera's state: the given request to that unit and selector fails in the
// manner `as` names. The rows use "timeout" for a camera that stays silent and "unplug" for one
// that goes away. Rules are appended, so earlier ones stay.
void refuseAs(SimCamera& cam, int unit, int selector, const char* request, const char* as) {
    cam.edit([&](sim::json& s) {
        s["refuse"].push_back(
            {{"unit", unit}, {"selector", selector}, {"request", request}, {"as", as}});
    });
}

// Fails the write that SET_ZOOM makes, with the camera's own error code as the reason. The rows
// tie each code to a sentence: 1 is not ready, 2 wrong state, 4 out of range, 8 not valid.
void refuseWith(SimCamera& cam, int code) {
    cam.edit([&](sim::json& s) {
        s["refuse"].push_back(
            {{"unit", 1}, {"selector", 0x0B}, {"request", "SET_CUR"}, {"code", code}});
    });
}

// Shared by the rows that break the zoom write at unit 1, selector 0x0B. It has to stay above
// PRODUCED, which copies it while the file's globals are initialised in order.
const QStringList SET_ZOOM{"set", "zoom", "250"};

// Each row runs on a camera of its own, so no fault carries over to the next. In "wider than the
// wire", 2147483648 is 2^31, one more than a signed 32-bit number holds, and the camera's maximum
// is refused as well; the answer must still be out_of_range.
const Produced PRODUCED[] = {
    {"no camera",
     Way::simulator,
     [](SimCamera& c) { c.edit([](auto& s) { s["connected"] = false; }); },
     {"get", "zoom"},
     Code::no_vuxa,
     "No Vuxa found on USB. Is it in wired webcam mode?"},
    {"locked",
     Way::simulator,
     nullptr,
     {"set", "focus", "10"},
     Code::locked,
     "Focus Position is set by Autofocus now. Set Autofocus to Off first."},
    {"locked by the mode",
     Way::simulator,
     [](SimCamera& c) { c.set_cur(1, 2, 8); },
     {"set", "exposure", "100"},
     Code::locked,
     "Shutter is set by Exposure Mode now. Set Exposure Mode to Manual first."},
    {"rejected", Way::simulator, [](SimCamera& c) { c.refuse(1, 0x0B, "SET_CUR"); }, SET_ZOOM,
     Code::rejected, "The camera refused Digital Zoom."},
    {"wider than the wire",
     Way::simulator,
     [](SimCamera& c) { c.refuse(1, 0x0D, "GET_MAX"); },
     {"set", "pantilt", "2147483648", "0"},
     Code::out_of_range,
     "That value is out of range for Pan and Tilt."},
    {"unplugged mid-run", Way::simulator,
     [](SimCamera& c) { refuseAs(c, 1, 0x0B, "SET_CUR", "unplug"); }, SET_ZOOM, Code::disconnected,
     "The camera was disconnected."},
    {"silent while writing", Way::simulator,
     [](SimCamera& c) { refuseAs(c, 1, 0x0B, "SET_CUR", "timeout"); }, SET_ZOOM,
     Code::not_answering,
     "The camera did not answer in time while Digital Zoom was being changed."},
    {"silent while reading",
     Way::simulator,
     [](SimCamera& c) { refuseAs(c, 5, 0x0A, "GET_CUR", "timeout"); },
     {"get", "wb"},
     Code::not_answering,
     "The camera did not answer in time while White Balance was being read."},
    {"nothing read",
     Way::simulator,
     [](SimCamera& c) { c.refuse("*", "*", "GET_CUR"); },
     {"--json"},
     Code::nothing_read,
     "Couldn't read any of the camera's settings."},
    {"unreadable",
     Way::simulator,
     [](SimCamera& c) { c.refuse(5, 0x03, "GET_CUR"); },
     {"get", "contrast"},
     Code::unreadable,
     "Couldn't read Contrast from the camera."},
    {"not read back",
     Way::simulator,
     [](SimCamera& c) { c.refuse(1, 0x0B, "GET_CUR"); },
     {"set", "zoom", "200"},
     Code::not_read_back,
     "Digital Zoom was changed but couldn't be read back."},
    {"no default",
     Way::simulator,
     [](SimCamera& c) { c.erase_field(5, 0x07, "def"); },
     {"reset", "saturation"},
     Code::no_default,
     "Saturation has no default to go back to."},
    {"empty range",
     Way::simulator,
     [](SimCamera& c) {
         // The minimum, 200, lies above the maximum, 100, so no value can fit. Asking for 150 must
         // therefore blame the range and not the value.
         c.edit([](sim::json& s) {
             sim::json& gain = SimCamera::control(s, 5, 0x04);
             gain["min"] = 200;
             gain["max"] = 100;
         });
     },
     {"set", "gain", "150"},
     Code::empty_range,
     "The camera reports no usable range for Gain."},
    {"unknown id",
     Way::simulator,
     nullptr,
     {"get", "zoom"},
     Code::unknown_id,
     "That Vuxa is no longer attached.",
     "VX9999"},
    {"shared serial",
     Way::simulator,
     [](SimCamera& c) {
         // Copies the state before overwriting it, because the new state is a list holding that
         // copy twice. Both cameras then carry VX0001, the very id the row asks for, so the id
         // can't decide between them.
         c.edit([](sim::json& s) {
             sim::json a = s;
             a["serial"] = "VX0001";
             s = sim::json{{"cameras", sim::json::array({a, a})}};
         });
     },
     {"get", "zoom"},
     Code::shared_serial,
     "Several Vuxas have the same serial number; choose one by its USB port.",
     "VX0001"},
    {"command line",
     Way::simulator,
     nullptr,
     {"set", "zoom", "wide"},
     Code::invalid_value,
     "Vuxa Control's camera tool didn't understand what it was asked. Reinstalling Vuxa Control "
     "should help."},
    {"backend",
     Way::kernel61,
     nullptr,
     {"get", "zoom"},
     Code::backend_env,
     "VUXA_BACKEND must be v4l2 or libusb, not “usb”.",
     {},
     "usb"},
    {"no watching over libusb",
     Way::libusb,
     nullptr,
     {"watch", "--json"},
     Code::cannot_watch,
     "The camera's changes can't be followed as they happen over this connection; they show at "
     "the next reading.",
     {},
     "libusb"},
    // Through the kernel's UVC driver, which passes the camera's reason on.
    {"not ready", Way::kernel61, [](SimCamera& c) { refuseWith(c, 1); }, SET_ZOOM, Code::not_ready,
     "The camera was not ready for Digital Zoom. Try again."},
    {"wrong state", Way::kernel61, [](SimCamera& c) { refuseWith(c, 2); }, SET_ZOOM,
     Code::wrong_state, "The camera can't take Digital Zoom in its present state."},
    {"wrong state, 6.12", Way::kernel612, [](SimCamera& c) { refuseWith(c, 2); }, SET_ZOOM,
     Code::wrong_state, "The camera can't take Digital Zoom in its present state."},
    {"out of its range", Way::kernel61, [](SimCamera& c) { refuseWith(c, 4); }, SET_ZOOM,
     Code::refused_range, "The camera refused Digital Zoom: the value is out of its range."},
    {"not valid", Way::kernel612, [](SimCamera& c) { refuseWith(c, 8); }, SET_ZOOM,
     Code::refused_invalid, "The camera refused Digital Zoom: the value is not valid."},
    {"locked, 6.12",
     Way::kernel612,
     nullptr,
     {"set", "focus", "300"},
     Code::locked,
     "Focus Position is set by Autofocus now. Set Autofocus to Off first."},
    {"driver's refusal",
     Way::kernel61,
     nullptr,
     {"set", "powerline", "9"},
     Code::driver_refused,
     "The video driver doesn't accept this value for Anti-flicker."},
    {"no Auto below UVC 1.5",
     Way::kernel61,
     [](SimCamera& c) { c.edit([](auto& s) { s["uvc_version"] = "1.0"; }); },
     {"set", "powerline", "3"},
     Code::no_auto_uvc,
     "This camera offers no Auto for Anti-flicker: the video driver offers it to UVC 1.5 cameras "
     "only. Choose 50 Hz or 60 Hz."},
};

// Failures only the kernel's real driver gives (the test machine's suite
// checks the tool's sentences for them), made by the tool's own table.
struct Made {
    Code code;
    // Only the facts the sentence depends on are filled in; the others keep their defaults.
    failures::Facts facts;
    QString english;
};

// These skip vuxactl: everyCodeIsBound() writes out the sentence and JSON from the tool's table
// and decodes them like real output. The last row's English is its own detail, since that text is
// passed through as it is.
const Made MADE[] = {
    {Code::priority,
     {.control = "zoom"},
     "Another program has priority on the camera, so Digital Zoom was not changed."},
    {Code::driver_lacks,
     {.control = "powerline"},
     "The video driver has no Anti-flicker control for this camera. Plugging the camera in again "
     "may bring it back."},
    {Code::no_auto_refused,
     {.control = "powerline"},
     "This camera offers no Auto for Anti-flicker: it did not take it when it was plugged in. "
     "Choose 50 Hz or 60 Hz."},
    {Code::not_a_choice,
     {.control = "powerline", .value = "0", .low = 1, .high = 2},
     "The camera doesn't offer that choice for Anti-flicker."},
    {Code::cannot_carry,
     {.control = "pantilt", .value = "1 2"},
     "The video driver can't pass this value for Pan and Tilt to the camera."},
    {Code::unusable,
     {.detail = "cannot open /dev/video0: Permission denied"},
     "cannot open /dev/video0: Permission denied"},
};

// A few in every language, word for word: the facts in their places.
struct Said {
    // Must match the name of a row in PRODUCED. A name not found there would look up an empty
    // failure in produced_, and the comparison would be made against that.
    const char* name;
    QString german, french, spanish;
};

// The rows differ in how many facts they place: "locked by the mode" needs two control names and a
// choice, "rejected" one control, "unplugged mid-run" none. That shows word order and placeholders
// surviving translation.
const Said SAID[] = {
    {"locked by the mode",
     "Belichtungszeit wird jetzt von Belichtungsmodus bestimmt. Stelle Belichtungsmodus zuerst "
     "auf Manuell.",
     "Vitesse d’obturation est réglé par Mode d’exposition pour l’instant. Réglez d’abord Mode "
     "d’exposition sur Manuel.",
     "Velocidad de obturación lo determina ahora Modo de exposición. Pon primero Modo de "
     "exposición en Manual."},
    {"rejected", "Die Kamera hat Digitalzoom abgelehnt.", "La caméra a refusé Zoom numérique.",
     "La cámara rechazó Zoom digital."},
    {"unplugged mid-run", "Die Kamera wurde getrennt.", "La caméra a été débranchée.",
     "La cámara se desconectó."},
    {"silent while reading",
     "Die Kamera hat nicht rechtzeitig geantwortet, während Weißabgleich gelesen wurde.",
     "La caméra n’a pas répondu à temps pendant la lecture de Balance des blancs.",
     "La cámara no respondió a tiempo mientras se leía Balance de blancos."},
};

// The order matters: the index into this list also picks german, french or spanish from a Said
// row.
const char* const LANGUAGES[] = {"de_DE", "fr_FR", "es_ES"};

// The tool's own words for its controls, which no message may use.
const QRegularExpression TOOL_WORD(
    "(?<![\\w-])(focus-auto|focus|exposure-mode|exposure|iris|lens|zoom|pantilt|brightness|"
    "contrast|saturation|sharpness|gain|wb-auto|wb|powerline)(?![\\w-])");

}  // namespace

// Each slot works alone. The tests switch the application's language as they go, and a failed
// check leaves a slot at once, so the return to plain English is left to cleanup(), which Qt Test
// runs after every slot, failed or not.
class FailureWordsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { view_support::useOwnSettings(config_); }
    void cleanup() { installTranslations(*qApp, QLocale::c()); }
    void everyFailureTheToolGivesIsSaidInEveryLanguage();
    void everyCodeIsBound();
    void anUnfinishedPresetSaysWhichAndWhy();
    void aFailureWithoutACodeIsShownAsItCame();
    void everyControlHasTheWindowsName();

  private:
    ToolFailure produce(const Produced& c);
    // A member, so the settings folder lasts through all the slots and is removed with the test
    // object.
    QTemporaryDir config_;
    // Failures by row name, filled during the English pass, so that the three other languages
    // reword the same failures without running the tool again.
    QHash<QString, ToolFailure> produced_;
};

// Sets up the camera, runs the tool through the app's Runner and waits for the decoded failure.
// The environment is the process's own and is inherited by the child, so whatever is set here must
// be taken back before returning.
ToolFailure FailureWordsTest::produce(const Produced& c) {
    SimCamera cam;
    if (c.setup) c.setup(cam);
    QTemporaryDir dir;
    Tools tools;
    tools.vuxactl = QStringLiteral(VUXACTL_PATH);
    if (c.way == Way::simulator) {
        qputenv("VUXA_SIMULATOR", QByteArray::fromStdString(cam.state_path()));
    } else {
        // A simulator setting from outside would otherwise reach the tool and could bypass the
        // emulated driver.
        qunsetenv("VUXA_SIMULATOR");
        // %3 is left unquoted on purpose: its flags must split into separate words, and for libusb
        // the empty text must vanish instead of becoming an empty argument. The paths are quoted
        // against spaces. One arg() call fills all four places, so a % inside a path is not taken
        // for a placeholder.
        tools.vuxactl = model_support::writeScript(
            dir, "vuxactl",
            QStringLiteral("exec '%1' '%2' %3 -- '%4' \"$@\"")
                .arg(QStringLiteral(KERNEL_CAMERA), QString::fromStdString(cam.state_path()),
                     c.way == Way::libusb      ? QString()
                     : c.way == Way::kernel612 ? QStringLiteral("--usbfs-busy --kernel 6.12")
                                               : QStringLiteral("--usbfs-busy --kernel 6.1"),
                     QStringLiteral(VUXACTL_PATH)));
    }
    if (!c.backend.isEmpty()) qputenv("VUXA_BACKEND", c.backend.toUtf8());
    Runner runner(tools);
    std::optional<Runner::Output> out;
    // The callback fills `out` when the run ends; until then the empty optional means there is no
    // answer yet.
    runner.run(Tool::vuxactl, c.args, c.camera, this, [&out](const Runner::Output& o) { out = o; });
    // On a timeout the macro does a bare return, which wouldn't compile in a function that returns
    // a value. Inside the lambda it leaves only the lambda, so the clean-up of the environment
    // below still happens.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(out.has_value(), 60000); }();
    qunsetenv("VUXA_BACKEND");
    qunsetenv("VUXA_SIMULATOR");
    // After a timeout the caller gets an empty failure, with the test already marked as failed.
    return out ? out->failure() : ToolFailure{};
}

// Checks that hold for a message in any language. A failed check returns from this helper only:
// the test is marked failed, but the caller's loop goes on.
static void checkWords(const QString& message, const ToolFailure& failure, const char* what) {
    // The match is case-sensitive: "Digital Zoom" passes, "rejected zoom" doesn't.
    QVERIFY2(!TOOL_WORD.match(message).hasMatch(),
             qPrintable(QString("%1: %2").arg(what, message)));
    // A raw status would show as hex, as in "(0x5)".
    QVERIFY2(!message.contains("0x"), qPrintable(message));
    // A leftover %1 means a translation has a placeholder that no fact filled.
    QVERIFY2(!message.contains(QRegularExpression("%\\d")), qPrintable(message));
    // A fault of the command line is the app's and its tool's, not the control's.
    QString control = failure.fact("control");
    // Leans on the order of Code: the command line's codes must stand from unknown_control
    // onwards, or they would be required to name a control. controlTitle() follows the installed
    // language, so the message must have been made in that same language.
    if (!control.isEmpty() && failure.code < Code::unknown_control)
        QVERIFY2(message.contains(controlTitle(control)),
                 qPrintable(QString("%1: %2").arg(what, message)));
}

// Runs every row once in English and keeps the failures, then rewords them in each language. The
// English pass has to come first, both to fill produced_ and because no translation is installed
// yet.
void FailureWordsTest::everyFailureTheToolGivesIsSaidInEveryLanguage() {
    for (const Produced& c : PRODUCED) {
        ToolFailure failure = produce(c);
        QVERIFY2(failure.code == c.code,
                 qPrintable(QString("%1: got %2 from \"%3\"")
                                .arg(c.name,
                                     failure.code ? failures::formOf(*failure.code).key : "no code",
                                     failure.text)));
        // The sentence people read is the tool's, beside the code.
        QVERIFY2(!failure.text.isEmpty() && !failure.text.contains('{'), qPrintable(failure.text));
        QCOMPARE(failureMessage(failure), c.english);
        checkWords(c.english, failure, c.name);
        produced_.insert(c.name, failure);
    }
    // The 3 is the length of LANGUAGES and of `expected` below; a new language needs all of them
    // changed, and a field in Said.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(installTranslations(*qApp, QLocale(LANGUAGES[i])));
        for (const Produced& c : PRODUCED) {
            const ToolFailure& failure = produced_[c.name];
            QString message = failureMessage(failure);
            // A text missing from a translation falls back to the English one, so equality here
            // reveals the gap.
            QVERIFY2(message != c.english,
                     qPrintable(QString("%1 in %2").arg(c.name, LANGUAGES[i])));
            checkWords(message, failure, c.name);
        }
        for (const Said& said : SAID) {
            const QString expected[] = {said.german, said.french, said.spanish};
            QCOMPARE(failureMessage(produced_[said.name]), expected[i]);
        }
    }
}

// Every code of the tool's table comes out as a sentence of its own in
// every language, the ones only the real driver gives included.
void FailureWordsTest::everyCodeIsBound() {
    // Collects the codes covered by PRODUCED, by MADE and by the command line list, to be held
    // against the tool's full table at the end.
    QSet<int> seen;
    for (const Produced& c : PRODUCED) seen.insert(int(c.code));
    for (const Made& made : MADE) {
        // Rebuilds what the tool prints on failure: the sentence for people, then a line of JSON
        // with the code and facts.
        QString err = QString::fromStdString(failures::sentence(made.code, made.facts) + "\n" +
                                             failures::json(made.code, made.facts));
        ToolFailure failure = decodeFailure(err);
        QVERIFY(failure.code == made.code);
        QCOMPARE(failureMessage(failure), made.english);
        seen.insert(int(made.code));
        for (const char* language : LANGUAGES) {
            QVERIFY(installTranslations(*qApp, QLocale(language)));
            QString message = failureMessage(failure);
            // The text of `unusable` is the system's own detail, the same in every language.
            if (made.code != Code::unusable) QVERIFY2(message != made.english, qPrintable(message));
            checkWords(message, failure, failures::formOf(made.code).key);
        }
        // cleanup() runs only after the whole slot. Without this, the next row's English would be
        // compared with a Spanish message.
        installTranslations(*qApp, QLocale::c());
    }
    // The command line's faults are one sentence: the app and its tool disagree.
    const Code commandLine[] = {Code::unknown_control, Code::missing_name,    Code::needs_values,
                                Code::adjust_numeric,  Code::camera_needs_id, Code::cameras_args,
                                Code::unknown_command};
    for (Code code : commandLine) {
        // The facts are left empty, since this sentence uses none. Its exact English is pinned by
        // the "command line" row of PRODUCED.
        QCOMPARE(failureMessage({code, {}, {}}), failureMessage({Code::invalid_value, {}, {}}));
        seen.insert(int(code));
    }
    // A code added to the tool's table without a row in this test fails here, under its key.
    for (const failures::Form& form : failures::FORMS)
        QVERIFY2(seen.contains(int(form.code)), form.key);
}

// A preset the camera's going cut short names the preset and the reason.
void FailureWordsTest::anUnfinishedPresetSaysWhichAndWhy() {
    // The reason sits inside a longer sentence, so it starts in lower case and drops its full
    // stop: "The camera was disconnected." becomes "the camera was disconnected". German keeps the
    // capital of its noun.
    const std::pair<const char*, QString> languages[] = {
        {"C", "Interview was not fully applied: the camera was disconnected"},
        {"de_DE", "Interview wurde nicht vollständig angewendet: die Kamera wurde getrennt"},
    };
    for (const auto& [language, expected] : languages) {
        installTranslations(*qApp, QLocale(language));
        // A new rig for each language, because the camera of the round before has been unplugged.
        model_support::Rig rig;
        QDir().mkpath(rig.presets);
        // The file's name without .env is the name the preset is applied by.
        QFile file(rig.presets + "/Interview.env");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("LENS=300\nFOCUS=120\n");
        // Closed before the preset is applied, so that the buffered lines are on disk for whoever
        // reads them.
        file.close();
        // The camera goes away at a write the preset makes, which leaves it partly applied.
        refuseAs(rig.camera, 10, 0x02, "SET_CUR", "unplug");
        Camera camera(rig.tools);
        camera.apply({"Interview", std::nullopt});
        QTRY_COMPARE_WITH_TIMEOUT(camera.message(), std::optional<QString>(expected), 30000);
    }
}

// An older or foreign vuxactl, or the preset script's own failure: its
// sentence, as it came.
void FailureWordsTest::aFailureWithoutACodeIsShownAsItCame() {
    // With German installed, any attempt to translate or rebuild the sentence would show as a
    // difference.
    QVERIFY(installTranslations(*qApp, QLocale("de_DE")));
    // Holds both a tool word and a raw status, which checkWords() would reject; without a code
    // there is nothing to build a better sentence from.
    const QString old = "camera rejected zoom (0x5)";
    ToolFailure failure = decodeFailure(old);
    QVERIFY(!failure.code);
    QCOMPARE(failureMessage(failure), old);
    // A code from a newer tool, unknown here, is no code at all.
    failure =
        decodeFailure("something new\n{\"failure\": \"from_the_future\", \"control\": \"zoom\"}");
    QVERIFY(!failure.code);
    // The JSON line is dropped even though its code is unknown; only the sentence reaches the
    // reader.
    QCOMPARE(failureMessage(failure), QString("something new"));
}

// Every control the tool lists is named in messages as the window names it.
void FailureWordsTest::everyControlHasTheWindowsName() {
    SimCamera cam;
    testing_support::Result listing = cam.vuxactl({"--json"});
    QCOMPARE(listing.status, 0);
    QJsonObject controls = QJsonDocument::fromJson(QByteArray::fromStdString(listing.out)).object();
    // The same 16 names are spelled out in TOOL_WORD. A control added to the tool stops the test
    // here, as a reminder to extend that pattern and give the control a title.
    QCOMPARE(controls.size(), 16);
    for (const QString& name : controls.keys()) {
        QString title = controlTitle(name);
        // A title that is merely the tool's own name, such as "wb" for "wb", matches the pattern
        // and fails.
        QVERIFY2(!TOOL_WORD.match(title).hasMatch(), qPrintable(name));
    }
}

QTEST_MAIN(FailureWordsTest)
#include "failure_words_test.moc"
