// A control's value and what a listing says of it, with the JSON form of a
// value that the tool's listings and the kept settings share.
#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <optional>
#include <variant>

class QJsonValue;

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

// A number, or the pair element that `index` picks (non-zero: the second).
std::optional<qint64> integerAt(const std::optional<Value>& value, int index);

// Decoding is tolerant: a member that cannot be understood is left out.
std::optional<Value> decodeValue(const QJsonValue& json);
// The listing's JSON form of a value; decodeValue reads it back unchanged.
QJsonValue encodeValue(const Value& value);

Q_DECLARE_METATYPE(Value)
