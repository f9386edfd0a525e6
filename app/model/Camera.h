// The application's one model of the camera. It never opens the camera: every
// read is a run of `vuxactl --json`, every write a run of `vuxactl` or the
// preset script. Everything here runs on the main thread.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <optional>

#include <sys/types.h>

#include "KeptSettings.h"
#include "Presets.h"
#include "Runner.h"
#include "Values.h"

class Camera : public QObject {
    Q_OBJECT
  public:
    struct Status {
        // `notAnswering`: attached, but it stopped answering requests (or
        // answered none). `unusable`: attached, but the system will not let
        // it be used (its video node refused, another driver holds it).
        enum Kind { unplugged, connecting, connected, notAnswering, unusable };
        Kind kind = connecting;
        QString message;  // why the camera is out of reach, for every kind but the first two

        static Status makeUnplugged(QString why) { return {unplugged, std::move(why)}; }
        bool operator==(const Status&) const = default;
    };

    // Intervals in milliseconds; tests shorten them.
    struct Timing {
        int pollActive = 1500;
        int pollInactive = 6000;
        int message = 6000;
    };

    explicit Camera(QObject* parent = nullptr);  // resolves the tools from the environment
    Camera(Tools tools, QObject* parent = nullptr);

    const Status& status() const { return status_; }
    const Controls& controls() const { return controls_; }
    const QList<Preset>& presets() const { return presets_; }
    const std::optional<QString>& message() const { return message_; }
    Runner& runner() { return runner_; }
    // No refresh under way and no write waiting or going out.
    bool isIdle() const { return !refreshing_ && draining_.isEmpty(); }

    // Whether the application is the active one; the app installs the probe.
    void setActiveProbe(std::function<bool()> probe) { isActive_ = std::move(probe); }
    void setTiming(Timing timing) { timing_ = timing; }

    // One full read: the attached cameras, then the current one's controls.
    // `done` runs when it is over, at once when another is under way.
    void refresh(std::function<void()> done = {});

    // The attached Vuxas, and the one every read and write addresses: the
    // user's choice while it is attached, else the one shown before, else
    // the first. Kept settings belong to the current camera alone.
    const QList<CameraInfo>& cameras() const { return cameras_; }
    const QString& currentCamera() const { return current_; }
    std::optional<CameraInfo> currentCameraInfo() const;
    // Addresses `id` from now on and remembers it as the user's choice.
    void chooseCamera(const QString& id);
    // Addresses `id` alone, attached or not, and remembers no choice: a
    // model that looks after one camera of several.
    void pin(const QString& id);
    // Whether each refresh reads the presets folder too (the window's does).
    void setReadsPresets(bool on) { readsPresets_ = on; }
    // Kept values are being written back, or will be at the next listing.
    bool restorePending() const { return restore_ != Restore::idle || retryRestore_; }
    // Cameras were unplugged (by their USB ports): the current one, if among
    // them, has been away even if it is back before the next listing.
    void noteGone(const QStringList& ports);
    // Keeps refreshing until `cancelPoll`.
    void poll();
    void cancelPoll();
    void show(const QString& text);
    // Removes the message at once (the user dismissed it).
    void dismissMessage();

    // Writes: local change at once, coalesced per key, read back after the burst.
    void send(const QString& key, Tool tool, const QStringList& arguments);
    void set(const QString& name, const Value& value);
    void set(const QString& name, int index, qint64 to);
    void reset(const QStringList& names);
    void moveLens(qint64 to);
    void setAutofocus(bool on);

    std::optional<qint64> number(const QString& name, int index = 0) const;
    std::optional<bool> boolean(const QString& name) const;
    std::optional<QString> mode(const QString& name) const;
    std::optional<std::pair<double, double>> range(const QString& name, int index = 0) const;

    // Keep My Settings: the values the user last set are written back, in an
    // order the lock rules allow, when the camera connects after being away
    // and when a listing shows it reset to its defaults.
    bool keepsSettings() const { return kept_.enabled(); }
    void setKeepsSettings(bool on);
    void forgetSettings();
    const QHash<QString, Value>& keptValues() const { return kept_.values(); }

    // Presets.
    void loadPresets();
    void apply(const Preset& preset);
    void deletePreset(const Preset& preset);
    // Saves the current shot under the name the entered text makes, if any.
    void savePreset(const QString& entered);
    // Stores the current shot under an existing preset's own name.
    void overwritePreset(const Preset& preset);

  signals:
    void statusChanged();
    void camerasChanged();  // the list, or which one is current
    void controlsChanged();
    void presetsChanged();
    void messageChanged();
    void refreshed();  // a refresh ended, read or not

  private:
    struct Command {
        Tool tool;
        QStringList arguments;
        QString camera;  // the camera it was meant for
    };

    void sendLoop(const QString& key);
    void readListing(quint64 generation, std::function<void()> done);
    void failListing(const Runner::Output& result);
    void takeCameras(const QList<CameraInfo>& cameras);
    void switchTo(const QString& id);
    void pollCycle(quint64 generation);
    void setStatus(const Status& status);
    void setControlValue(const QString& name, const Value& value);

    enum class Restore { idle, modes, values };
    void noteWrite(const QString& key);
    bool noteFailure(const QString& key, const QString& why);
    void afterListing(const Controls& previous, Status::Kind was);
    bool wentBackToDefaults(const Controls& previous) const;
    void startRestore();
    void restoreValues();
    void finishRestore();
    void abortRestore();
    int writeKept(bool modes);
    void checkKeptStored();

    Runner runner_;
    Status status_;
    Controls controls_;
    QList<Preset> presets_;
    PresetCache presetCache_;
    std::optional<QString> message_;
    QHash<QString, Command> pending_;
    QSet<QString> draining_;
    bool refreshing_ = false;
    QTimer messageTimer_;
    QTimer pollTimer_;
    quint64 pollGeneration_ = 0;  // a cancelled loop's late callbacks see a stale number
    bool polling_ = false;
    Timing timing_;
    std::function<bool()> isActive_ = [] { return true; };

    QList<CameraInfo> cameras_;
    QString current_;
    QString chosen_;       // the user's choice, kept in the settings
    bool pinned_ = false;  // `chosen_` is the only camera, and not the user's
    bool readsPresets_ = true;
    bool arrived_ = false;          // the current camera was not attached at the last look
    quint64 cameraGeneration_ = 0;  // a listing of a camera no longer current is stale
    KeptSettings kept_;
    Controls listed_;        // the last listing as the camera gave it
    QSet<QString> touched_;  // controls the user's writes changed since that listing
    bool userWrote_ = false;
    bool userScript_ = false;  // a script command changed what it sets
    Restore restore_ = Restore::idle;
    bool restoring_ = false;     // writes being issued are the restore's
    QSet<QString> restoreKeys_;  // keys whose command in flight is the restore's
    QHash<QString, QString> refused_;
    int restored_ = 0;
    bool restoreInterrupted_ = false;  // a write failed for want of the camera
    bool retryRestore_ = false;        // restore again at the next good listing
    int restoreAttempts_ = 0;
    bool keptUnstoredSaid_ = false;  // the kept values could not be stored, and it was said
};
