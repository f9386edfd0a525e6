// The presets folder as the window shows it: read again at the start of
// every refresh of the camera it follows (a save through the script ends in
// one), and on demand. The keeper has none.
#pragma once

#include <QObject>

#include "Presets.h"

class Camera;

class PresetShelf : public QObject {
    Q_OBJECT
  public:
    explicit PresetShelf(QString folder, QObject* parent = nullptr);
    // Reads the folder whenever `camera` refreshes.
    void follow(Camera& camera);

    const QList<Preset>& presets() const { return presets_; }
    // Reads the folder; a folder that has not changed gives back the very
    // same list, which views can tell at a glance.
    void load();
    // Deletes a preset's file (one gone already counts as deleted) and reads
    // the folder again; the system's reason when the file stays.
    QString remove(const Preset& preset);

  signals:
    void changed();  // after every reading, changed or not

  private:
    QString folder_;
    QList<Preset> presets_;
    PresetCache cache_;
};
