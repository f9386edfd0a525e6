// Keep My Settings: the last value the user set for each control, kept per
// camera in the application's settings, so that the camera model can give
// them back when the camera returns (replug, wake, power cut) or when
// another program resets it.
#pragma once

#include <QHash>
#include <QString>

class QSettings;

#include "Values.h"

class KeptSettings {
  public:
    // `camera` is the id of the camera the values belong to; with none,
    // nothing is kept. The values an earlier version kept for its one camera
    // go to the first camera that finds none of its own, once.
    explicit KeptSettings(const QString& camera = {});

    const QString& camera() const { return camera_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    const QHash<QString, Value>& values() const { return values_; }

    // Each change reaches the settings file at once, in one write: a crash
    // loses nothing.
    void remember(const QHash<QString, Value>& values);
    void forget(const QStringList& names);
    void clear();
    // Whether the last change reached the settings file.
    bool saved() const { return saved_; }

  private:
    void save(QSettings& settings);

    QString camera_;
    QString group_;
    QHash<QString, Value> values_;
    bool enabled_ = true;
    bool saved_ = true;
};
