// The application's small value types, and the decoding of one
// `vuxactl --json` listing into controls keyed by name.
#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <optional>
#include <variant>

class QJsonValue;
class QJsonObject;

// The value of one control: a number, an on/off flag, an auto-exposure mode
// name, or a pan/tilt pair. Values of different alternatives never compare equal.
class Value {
  public:
    Value() = default;  // number 0
    static Value number(qint64 n) { return Value(n); }
    static Value boolean(bool b) { return Value(b); }
    static Value mode(QString name) { return Value(std::move(name)); }
    static Value pair(qint64 a, qint64 b) { return Value(Pair{a, b}); }

    std::optional<qint64> asNumber() const;
    std::optional<bool> asBool() const;
    std::optional<QString> asMode() const;
    std::optional<std::pair<qint64, qint64>> asPair() const;

    // The arguments `vuxactl set NAME` takes for this value.
    QStringList arguments() const;

    bool operator==(const Value&) const = default;

  private:
    struct Pair {
        qint64 a, b;
        bool operator==(const Pair&) const = default;
    };
    explicit Value(qint64 n) : v_(n) {}
    explicit Value(bool b) : v_(b) {}
    explicit Value(QString s) : v_(std::move(s)) {}
    explicit Value(Pair p) : v_(p) {}
    std::variant<qint64, bool, QString, Pair> v_{qint64{0}};
};

struct Control {
    Value value;
    std::optional<Value> min;
    std::optional<Value> max;
    bool locked = false;
    std::optional<Value> defaultValue;  // the camera's own, where it reports one

    bool operator==(const Control&) const = default;
};

using Controls = QHash<QString, Control>;

struct Preset {
    QString name;  // also its identity; shown with U+FFFD where the file's name is not UTF-8
    std::optional<qint64> lens;
    QByteArray file;  // the file's name without ".env" when it is not UTF-8; else empty

    // The file's name without ".env", byte for byte.
    QByteArray fileName() const { return file.isEmpty() ? name.toUtf8() : file; }
    bool operator==(const Preset&) const = default;
};

// One attached camera as `vuxactl cameras --json` lists it.
struct CameraInfo {
    QString id;  // its serial number, else (none, or shared) its USB port path
    QString name;
    QString node;  // the video device its picture comes from; empty if none
    QString backend;
    QString port;   // its USB port path ("1-4.2")
    QString error;  // why it cannot be used; empty when it can

    bool operator==(const CameraInfo&) const = default;
};

enum class Tool { vuxactl, script };

inline size_t qHash(Tool tool, size_t seed = 0) {
    return ::qHash(static_cast<int>(tool), seed);
}

// A number, or the pair element that `index` picks (non-zero: the second).
std::optional<qint64> integerAt(const std::optional<Value>& value, int index);

// Decoding is tolerant: a member that cannot be understood is left out.
std::optional<Value> decodeValue(const QJsonValue& json);
// The listing's JSON form of a value; decodeValue reads it back unchanged.
QJsonValue encodeValue(const Value& value);
std::optional<Control> decodeControl(const QJsonObject& member);
// Fails (nullopt) only when the text is not a JSON object of objects.
std::optional<Controls> decodeListing(const QByteArray& text);
// Fails when the text is not a JSON array of objects with an id text;
// repeated ids are left out.
std::optional<QList<CameraInfo>> decodeCameras(const QByteArray& text);

Q_DECLARE_METATYPE(Value)
