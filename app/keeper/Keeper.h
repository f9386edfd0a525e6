// The background keeper: gives each camera its kept values back while no
// window runs. When a Vuxa appears (plugged in, the machine woken, the
// keeper started at login) and has kept values, a restore of its own writes
// them back through vuxactl, in the order the window would. Between events
// nothing runs.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>

#include "CameraLink.h"

class Keeper : public QObject {
    Q_OBJECT
  public:
    explicit Keeper(Tools tools, QObject* parent = nullptr);
    ~Keeper() override;

    // How long events are gathered before the cameras are looked at; none
    // by default, as device events come settled.
    void setSettleTime(int milliseconds) { settle_.setInterval(milliseconds); }

    // A device came or went: cameras not attached at the last look, or at
    // one of the `gonePorts` since, get their values back.
    void devicesChanged(const QStringList& gonePorts = {});
    // Every attached camera gets its values back (login, wake).
    void everyCameraReturned();
    // Steps aside (stopping whatever it started) while a window owns the
    // camera; back in charge, it gives every attached camera the kept values
    // it lacks, so that nothing the window left undone stays undone.
    void setInCharge(bool on);

    // Cameras whose values are being written back.
    QStringList restoring() const { return sessions_.keys(); }

  signals:
    // Nothing is being written back and no look is under way.
    void settled();

  private:
    enum class Look { none, arrivals, everyone };
    class Session;
    void look();
    void restore(const QString& id);
    void listed(const QString& id, bool reached);
    void endSession(const QString& id, const char* why = nullptr);
    void checkSettled();

    Tools tools_;
    std::unique_ptr<CameraLink> looker_;  // looks at the cameras; none of them its own
    QTimer settle_;
    Look pending_ = Look::none;
    bool looking_ = false;
    bool inCharge_ = true;
    QHash<QString, Session*> sessions_;
};
