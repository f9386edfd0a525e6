// The presets folder as the window shows it: read again at the start of
// every refresh of the camera it follows (a save through the script ends in
// one), and on demand, off the GUI thread: another program's folder may be
// large, or slow. The keeper has none.
#pragma once

#include <QObject>
#include <memory>

#include "Presets.h"

class Camera;

class PresetShelf : public QObject {
    Q_OBJECT
  public:
    explicit PresetShelf(QString folder, QObject* parent = nullptr);
    ~PresetShelf() override;
    // Reads the folder whenever `camera` refreshes.
    void follow(Camera& camera);

    const QList<Preset>& presets() const { return presets_; }
    // Reads the folder on a thread of the pool; `changed` follows. A folder
    // that has not changed gives back the very same list, which views can
    // tell at a glance. A load asked for while one runs follows it.
    void load();
    // Deletes a preset's file (one gone already counts as deleted) and reads
    // the folder again; the system's reason when the file stays.
    QString remove(const Preset& preset);

    struct Reading;

  signals:
    void changed();  // after every reading, changed or not

  private:
    void read();

    QString folder_;
    QList<Preset> presets_;
    std::shared_ptr<Reading> reading_;  // what the reading thread answers to
    bool again_ = false;                // a load was asked for while one ran
};
