// Keep My Settings: the last value the user set for each control, kept per
// camera in the application's settings, so that the camera model can give
// them back when the camera returns (replug, wake, power cut) or when
// another program resets it.
#pragma once

#include <QHash>
#include <QString>

#include "Values.h"

class KeptSettings {
  public:
    // `camera` names the camera the values belong to.
    explicit KeptSettings(const QString& camera);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    const QHash<QString, Value>& values() const { return values_; }

    // Each change reaches the settings file at once, in one write: a crash
    // loses nothing.
    void remember(const QHash<QString, Value>& values);
    void forget(const QStringList& names);
    void clear();

  private:
    QString group_;
    QHash<QString, Value> values_;
    bool enabled_ = true;
};
