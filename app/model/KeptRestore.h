// Keep My Settings, in motion: notes what the user set as the camera takes
// it, and gives the kept values back (the automatic modes first, then what
// they lock) when the camera returns or a listing shows it reset. It writes
// through the writer it is given and learns the camera's state from the
// listings it is handed; the window's camera model and the keeper both
// drive one.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>

#include "Commands.h"
#include "KeptSettings.h"
#include "ToolFailure.h"
#include "Values.h"

class KeptRestore : public QObject {
    Q_OBJECT
  public:
    // Sends a write to the camera; the restore is told of it through
    // `noteWrite` like any other.
    using Writer = std::function<void(const QString& name, const Value& value)>;

    explicit KeptRestore(Writer write, QObject* parent = nullptr);

    // Another camera: nothing of the last one (its listing, what the user
    // touched, a restore under way) carries over.
    void setCamera(const QString& id);

    const KeptSettings& kept() const { return kept_; }
    void setEnabled(bool on);
    void forgetAll();

    // Kept values are being written back, or will be at the next listing.
    bool pending() const { return stage_ != Stage::idle || retry_; }

    // A write under `key` is about to go out.
    void noteWrite(const QString& key);
    // A write under `key` failed: whether it was the restore's (and so is
    // the restore's to report).
    bool noteFailure(const QString& key, const ToolFailure& why);
    // A write under `key` ended, well or not.
    void noteEnded(const QString& key) { restoreKeys_.remove(key); }
    // A listing of the camera, read while no write went out. `cameBack`: the
    // camera was away (or out of reach) before it.
    void afterListing(const Controls& listing, bool cameBack);
    // The camera went out of reach: a restore under way stops.
    void abort();

  signals:
    // A line for the user: what was restored or not, or that the kept
    // values cannot be stored.
    void notice(const QString& text, bool confirmation);

  private:
    enum class Stage { idle, modes, values };
    bool wentBackToDefaults(const Controls& previous) const;
    void start();
    void restoreValues();
    void finish();
    int writeKept(bool modes);
    void checkStored();

    Writer write_;
    KeptSettings kept_;
    Controls listed_;        // the last listing as the camera gave it
    QSet<QString> touched_;  // controls the user's writes changed since that listing
    bool userWrote_ = false;
    bool userScript_ = false;  // a script command changed whatever it sets
    Stage stage_ = Stage::idle;
    bool restoring_ = false;     // writes being issued are the restore's
    QSet<QString> restoreKeys_;  // keys whose command in flight is the restore's
    QHash<QString, ToolFailure> refused_;
    int restored_ = 0;
    bool interrupted_ = false;  // a write failed for want of the camera
    bool retry_ = false;        // restore again at the next good listing
    int attempts_ = 0;
    bool unstoredSaid_ = false;  // the kept values could not be stored, and it was said
};
