// Decoding of vuxactl's JSON listing into the application's value types.
#include <QtTest>

#include "Camera.h"
#include "ToolOutput.h"

// Slots ending in _data only fill a table; Qt Test runs the slot of the same name once for each
// row. The two pairs cover decodeValue and decodeListing, and the remaining slots check decoded
// fields, equality and command arguments. No tool or camera is started.
class ValuesTest : public QObject {
    Q_OBJECT
  private slots:
    void decodesValues_data();
    void decodesValues();
    void decodesListings_data();
    void decodesListings();
    void controlFields();
    void valuesOfDifferentKindsNeverEqual();
    void statusEquality();
    void setArguments();
};

using Expected = std::optional<Value>;

// An empty Expected means that decodeValue must return nothing at all, which is not the same as a
// zero or false value.
void ValuesTest::decodesValues_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Expected>("expected");
    QTest::newRow("number") << QByteArray("42") << Expected(Value::number(42));
    QTest::newRow("negative") << QByteArray("-10") << Expected(Value::number(-10));
    // -2.9 must become -2; rounding down or to the nearest would give -3.
    QTest::newRow("fraction cut toward zero") << QByteArray("-2.9") << Expected(Value::number(-2));
    QTest::newRow("large unsigned 32")
        << QByteArray("4294967295") << Expected(Value::number(4294967295));
    // 2^53 + 1 is the first whole number a double cannot hold, so a decoder that went through
    // double would return 9007199254740992.
    QTest::newRow("64-bit exact") << QByteArray("9007199254740993")
                                  << Expected(Value::number(9007199254740993));
    // Converting a double this large to an integer is undefined in C++, so the limit has to be
    // applied before the conversion.
    QTest::newRow("huge saturates")
        << QByteArray("1e300") << Expected(Value::number(std::numeric_limits<qint64>::max()));
    QTest::newRow("true") << QByteArray("true") << Expected(Value::boolean(true));
    QTest::newRow("false") << QByteArray("false") << Expected(Value::boolean(false));
    QTest::newRow("mode") << QByteArray("\"aperture\"") << Expected(Value::mode("aperture"));
    QTest::newRow("unknown mode") << QByteArray("\"unknown\"") << Expected(Value::mode("unknown"));
    QTest::newRow("pair") << QByteArray("[10, -20]") << Expected(Value::pair(10, -20));
    // A pair needs exactly two numbers: this row has too few, the next too many, and the one after
    // holds a text.
    QTest::newRow("one element") << QByteArray("[10]") << Expected();
    QTest::newRow("three elements") << QByteArray("[10, 20, 30]") << Expected();
    QTest::newRow("pair of texts") << QByteArray("[\"a\", 1]") << Expected();
    QTest::newRow("null") << QByteArray("null") << Expected();
    QTest::newRow("object") << QByteArray("{}") << Expected();
}

// The value is wrapped in an object because QJsonDocument holds only an array or an object at its
// top level, so a bare 42 could not be parsed.
void ValuesTest::decodesValues() {
    QFETCH(QByteArray, json);
    QFETCH(Expected, expected);
    QJsonDocument doc = QJsonDocument::fromJson("{\"v\": " + json + "}");
    // Without this check a row with a typing error would decode to nothing, and a row that expects
    // nothing would pass for the wrong reason.
    QVERIFY(doc.isObject());
    QCOMPARE(decodeValue(doc.object().value("v")), expected);
}

using Names = QStringList;

// When ok is false the whole listing is refused; when it is true, names holds the controls that
// remain after the unusable ones are left out.
void ValuesTest::decodesListings_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Names>("names");
    QTest::newRow("empty object") << QByteArray("{\n}\n") << true << Names{};
    QTest::newRow("member without value")
        << QByteArray(R"({"zoom": {"value": 100}, "focus": {"min": 0}})") << true << Names{"zoom"};
    QTest::newRow("undecodable value left out")
        << QByteArray(R"({"pantilt": {"value": [10]}, "zoom": {"value": 1}})") << true
        << Names{"zoom"};
    QTest::newRow("top-level array") << QByteArray("[]") << false << Names{};
    QTest::newRow("empty text") << QByteArray("") << false << Names{};
    // A member that is not an object spoils the whole listing, unlike an object whose value is
    // absent or cannot be decoded.
    QTest::newRow("member is a number") << QByteArray(R"({"zoom": 1})") << false << Names{};
    QTest::newRow("not JSON") << QByteArray("vuxactl: oops") << false << Names{};
}

void ValuesTest::decodesListings() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(Names, names);
    std::optional<Controls> controls = decodeListing(text);
    QCOMPARE(controls.has_value(), ok);
    // A refused listing has no controls, so the optional must not be read below.
    if (!ok) return;
    Names keys = controls->keys();
    keys.sort();
    names.sort();
    QCOMPARE(keys, names);
}

void ValuesTest::controlFields() {
    auto controls = decodeListing(R"({
        "focus-auto": {"value": true, "min": null, "max": null, "default": true, "locked": false},
        "focus": {"value": 120, "min": 0, "max": 1023, "default": 120, "locked": true},
        "iris": {"value": 280, "min": 180, "max": 1600, "locked": 1},
        "pantilt": {"value": [0, 0], "min": [-36000, -3600], "max": [36000, 3600]}
    })");
    QVERIFY(controls);
    QCOMPARE(controls->size(), 4);
    QCOMPARE((*controls)["focus-auto"],
             (Control{Value::boolean(true), {}, {}, false, Value::boolean(true)}));
    // Control is filled in the order value, min, max, locked, default: here 120, 0, 1023, true,
    // 120.
    QCOMPARE((*controls)["focus"], (Control{Value::number(120), Value::number(0),
                                            Value::number(1023), true, Value::number(120)}));
    QCOMPARE((*controls)["iris"].defaultValue, std::nullopt);
    QCOMPARE((*controls)["iris"].locked, false);  // a number is not a boolean
    QCOMPARE((*controls)["pantilt"].min, std::optional(Value::pair(-36000, -3600)));
}

void ValuesTest::valuesOfDifferentKindsNeverEqual() {
    QVERIFY(Value::number(1) != Value::boolean(true));
    QVERIFY(Value::number(0) != Value::boolean(false));
    QVERIFY(Value::pair(1, 2) != Value::pair(2, 1));
    QVERIFY(Value::mode("auto") == Value::mode("auto"));
    QVERIFY(Value::mode("auto") != Value::mode("Auto"));
}

void ValuesTest::statusEquality() {
    using S = Camera::Status;
    QVERIFY(S::makeUnplugged("a") == S::makeUnplugged("a"));
    QVERIFY(S::makeUnplugged("a") != S::makeUnplugged("b"));
    // The preprocessor does not group by braces, so the comma inside them would split the macro's
    // argument without the extra parentheses.
    QVERIFY((S::makeUnplugged("a") != S{S::connecting, {}}));
    QVERIFY((S{S::connected, {}}) != (S{S::connecting, {}}));
}

void ValuesTest::setArguments() {
    QCOMPARE(Value::number(-5).arguments(), QStringList{"-5"});
    QCOMPARE(Value::boolean(true).arguments(), QStringList{"on"});
    QCOMPARE(Value::boolean(false).arguments(), QStringList{"off"});
    QCOMPARE(Value::mode("shutter").arguments(), QStringList{"shutter"});
    // A pair gives two separate arguments, not one text with both numbers in it.
    QCOMPARE(Value::pair(3600, -7200).arguments(), (QStringList{"3600", "-7200"}));
}

QTEST_GUILESS_MAIN(ValuesTest)
#include "values_test.moc"
