/*
 * Moves a control's value between its variant form, JSON and command-line words. Arguments,
 * encoding and integerAt probe the accessors in turn, and each accessor answers only for the
 * alternative actually held. decodeValue picks the alternative from the JSON type, passing numbers
 * through integerOf, and encodeValue writes the same shapes back.
 */
#include "Values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <cmath>
#include <limits>

// No conversion takes place: a value made by boolean(true) gives nullopt here, not 1.
std::optional<qint64> Value::asNumber() const {
    if (auto* n = std::get_if<qint64>(&v_)) return *n;
    return std::nullopt;
}

std::optional<bool> Value::asBool() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

std::optional<QString> Value::asMode() const {
    if (auto* s = std::get_if<QString>(&v_)) return *s;
    return std::nullopt;
}

std::optional<std::pair<qint64, qint64>> Value::asPair() const {
    if (auto* p = std::get_if<Pair>(&v_)) return std::pair{p->a, p->b};
    return std::nullopt;
}

QStringList Value::arguments() const {
    if (auto n = asNumber()) return {QString::number(*n)};
    if (auto b = asBool()) return {*b ? QStringLiteral("on") : QStringLiteral("off")};
    if (auto m = asMode()) return {*m};
    // The returns above rule out the other three alternatives, so the optional holds a pair.
    auto [a, b] = *asPair();
    return {QString::number(a), QString::number(b)};
}

// A JSON number as an integer, fractions cut off toward zero. Integers keep
// all 64 bits; a double outside the range saturates instead of overflowing.
static qint64 integerOf(const QJsonValue& json) {
    // Going through a double would lose digits beyond 2^53: 9007199254740993 would become
    // 9007199254740992.
    if (json.toVariant().typeId() == QMetaType::LongLong) return json.toInteger();
    double d = std::trunc(json.toDouble());
    // As a double this rounds up to 2^63, one past the largest qint64, hence >= below.
    constexpr double limit = 9223372036854775807.0;
    // NaN fails both range comparisons and would otherwise reach the cast, which is undefined for
    // it.
    if (std::isnan(d)) return 0;
    if (d >= limit) return std::numeric_limits<qint64>::max();
    if (d <= -limit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

std::optional<qint64> integerAt(const std::optional<Value>& value, int index) {
    if (!value) return std::nullopt;
    if (auto n = value->asNumber()) return n;
    if (auto p = value->asPair()) return index != 0 ? p->second : p->first;
    return std::nullopt;
}

std::optional<Value> decodeValue(const QJsonValue& json) {
    switch (json.type()) {
        case QJsonValue::Bool:
            return Value::boolean(json.toBool());
        case QJsonValue::Double:
            return Value::number(integerOf(json));
        case QJsonValue::String:
            return Value::mode(json.toString());
        case QJsonValue::Array: {
            QJsonArray array = json.toArray();
            if (array.size() != 2 || !array[0].isDouble() || !array[1].isDouble())
                return std::nullopt;
            return Value::pair(integerOf(array[0]), integerOf(array[1]));
        }
        default:
            return std::nullopt;
    }
}

QJsonValue encodeValue(const Value& value) {
    if (auto n = value.asNumber()) return QJsonValue(*n);
    if (auto b = value.asBool()) return QJsonValue(*b);
    if (auto m = value.asMode()) return QJsonValue(*m);
    auto [a, b] = *value.asPair();
    return QJsonArray{QJsonValue(a), QJsonValue(b)};
}
