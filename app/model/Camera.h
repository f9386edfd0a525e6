// The window's model of the camera. It never opens the camera: every read
// is a run of `vuxactl --json`, every write a run of `vuxactl` or the preset
// script. Everything here runs on the main thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <optional>

#include "CameraInfo.h"
#include "CameraLink.h"
#include "Message.h"
#include "Preset.h"
#include "ToolFailure.h"
#include "Values.h"

class Camera : public QObject {
    Q_OBJECT
  public:
    struct Status {
        // `notAnswering`: attached, but it stopped answering requests (or
        // answered none). `unusable`: attached, but the system will not let
        // it be used (its video node refused, another driver holds it).
        // `toolFailed`: vuxactl itself could not be run, or crashed.
        enum Kind { unplugged, connecting, connected, notAnswering, unusable, toolFailed };
        Kind kind = connecting;
        // Why the camera is out of reach, in the reader's language, for
        // every kind but connecting and connected.
        QString message;
        // The tool's code for it, where it gave one.
        std::optional<failures::Code> failure;

        static Status makeUnplugged(QString why) { return {unplugged, std::move(why), {}}; }
        bool operator==(const Status&) const = default;
    };

    explicit Camera(QObject* parent = nullptr);  // resolves the tools from the environment
    Camera(Tools tools, QObject* parent = nullptr);

    const Status& status() const { return status_; }
    const Controls& controls() const { return controls_; }
    const std::optional<QString>& message() const { return message_.text(); }
    // A message says something went wrong, or confirms what the user did.
    using Tone = Message::Tone;
    Tone messageTone() const { return message_.tone(); }
    Runner& runner() { return link_.runner(); }
    // No refresh under way and no write waiting or going out.
    bool isIdle() const { return !refreshing_ && link_.isIdle(); }
    bool writing() const { return !link_.isIdle(); }

    // How long a message stays, in milliseconds; tests shorten it.
    void setMessageTime(int milliseconds) { message_.setTime(milliseconds); }

    // One full read: the attached cameras, then the current one's controls.
    // `done` runs when it is over, at once when another is under way.
    void refresh(std::function<void()> done = {});
    // A read that lists the cameras again only when they may have changed:
    // while the current one is out of reach, when its listing fails, and
    // otherwise once a safety interval has passed (device events call
    // `refresh`).
    void readAgain(std::function<void()> done = {});
    void setCamerasMaxAge(int milliseconds) { camerasMaxAge_ = milliseconds; }

    // The attached Vuxas, and the one every read and write addresses: the
    // user's choice while it is attached, else the one shown before, else
    // the first. Kept settings belong to the current camera alone.
    const QList<CameraInfo>& cameras() const { return cameras_; }
    const QString& currentCamera() const { return current_; }
    std::optional<CameraInfo> currentCameraInfo() const;
    // Addresses `id` from now on and remembers it as the user's choice.
    void chooseCamera(const QString& id);
    // Kept values are being written back, or will be at the next listing.
    bool restorePending() const { return link_.restore().pending(); }
    // Cameras were unplugged (by their USB ports): the current one, if among
    // them, has been away even if it is back before the next listing.
    void noteGone(const QStringList& ports);
    void show(const QString& text, Tone tone = Tone::problem);
    // Removes the message at once (the user dismissed it).
    void dismissMessage();

    // A control's state as the camera's own events tell it, between
    // listings; not while writes go out (the user's value wins until it is
    // read back) nor while the camera is not connected.
    void follow(const Controls& changed);

    // Writes: local change at once, coalesced per key, read back after the burst.
    void send(const Command& command);
    void set(const QString& name, const Value& value);
    void set(const QString& name, int index, qint64 to);
    void reset(const QStringList& names);
    void moveLens(qint64 to);
    void setAutofocus(bool on);
    void autoEverything() { send(commands::autoEverything()); }
    void refocus() { send(commands::refocus()); }
    void setWhiteBalance(int kelvin) { send(commands::whiteBalance(kelvin)); }

    std::optional<qint64> number(const QString& name, int index = 0) const;
    std::optional<bool> boolean(const QString& name) const;
    std::optional<QString> mode(const QString& name) const;
    std::optional<std::pair<double, double>> range(const QString& name, int index = 0) const;

    // Keep My Settings: the values the user last set are written back, in an
    // order the lock rules allow, when the camera connects after being away
    // and when a listing shows it reset to its defaults.
    bool keepsSettings() const { return link_.restore().kept().enabled(); }
    void setKeepsSettings(bool on) { link_.restore().setEnabled(on); }
    void forgetSettings() { link_.restore().forgetAll(); }
    const QHash<QString, Value>& keptValues() const { return link_.restore().kept().values(); }

    // Presets, through the preset script; the folder is the window's to read.
    // A preset applied is confirmed in one short message ("Applied Wide").
    void apply(const Preset& preset);
    // Saves the current shot under the name the entered text makes, if any.
    void savePreset(const QString& entered);
    // Stores the current shot under an existing preset's own name.
    void overwritePreset(const Preset& preset);

  signals:
    void statusChanged();
    void camerasChanged();  // the list, or which one is current
    void controlsChanged();
    void messageChanged();
    void refreshing();  // a refresh began
    void refreshed();   // a refresh ended, read or not

  private:
    void read(bool look, std::function<void()> done);
    void lookThenList(std::function<void()> done);
    // `looked`: the cameras were listed just before.
    void readListing(bool looked, std::function<void()> done);
    // `toolBroken`: vuxactl itself could not run.
    void failListing(const ToolFailure& failure, bool toolBroken = false);
    void showFailure(const QString& key, const ToolFailure& failure);
    void takeCameras(const QList<CameraInfo>& cameras);
    void switchTo(const QString& id);
    void setStatus(const Status& status);
    void setControlValue(const QString& name, const Value& value);

    CameraLink link_;
    Status status_;
    Controls controls_;
    Message message_;
    bool refreshing_ = false;
    bool lookAfter_ = false;    // a full refresh follows the read under way
    bool lookPending_ = false;  // the read under way is still to list the cameras

    QString applying_;             // the preset the last apply sent names
    QElapsedTimer camerasLooked_;  // since the cameras were last listed
    int camerasMaxAge_ = 60000;
    QList<CameraInfo> cameras_;
    QString current_;
    QString chosen_;        // the user's choice, kept in the settings
    bool arrived_ = false;  // the current camera arrived at the last look
};
