// One owner of the cameras per user: the window while it
// runs, else the background keeper. Each role holds a lock the kernel drops
// with its holder (so a crashed owner never blocks the next start) and
// listens on a local socket in the user's private runtime folder; a live
// connection between the two is how each knows the other runs.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class QLocalServer;
class QLocalSocket;

class Ownership : public QObject {
    Q_OBJECT
  public:
    enum class Role { window, keeper };
    enum class Claim {
        taken,          // this process holds the role
        heldElsewhere,  // another one does; a window was asked to come forward, and
                        // `why` says so if it could not be reached
        failed,         // no private folder or no socket: `why` says
    };

    explicit Ownership(Role role, QObject* parent = nullptr);
    ~Ownership() override;

    // Takes the role. With it taken, links to the other role as it appears.
    // A window that finds the role held passes `token` (the desktop's
    // activation token for this launch) to the one that holds it.
    Claim claim(QString* why = nullptr, const QByteArray& token = {});

    // Whether a process of the other role runs, as far as the links tell.
    bool peerRunning() const { return !links_.isEmpty(); }
    // The window: asks the keeper to end.
    void stopPeer();

    // The folder both roles meet in, private to the user: one for the
    // user's real cameras, whatever settings file or copy of the app, so
    // that two never write one camera; one per simulated camera.
    static QString folder();

    // The desktop's activation token for this launch (XDG_ACTIVATION_TOKEN on
    // Wayland, DESKTOP_STARTUP_ID on X11), if it is a plain one. Read before
    // the GUI starts: Qt's platforms take these from the environment.
    static QByteArray launchToken();
    // Printable ASCII without spaces, quotes or backslashes, of bounded size.
    static bool isActivationToken(const QByteArray& token);

  signals:
    void peerChanged();  // `peerRunning()` changed
    // The window: another launch wants it in front, with the activation
    // token the desktop gave that launch (empty: none).
    void raiseRequested(const QByteArray& token);
    void quitRequested();  // the keeper: a window asked it to end

  private:
    QString socketOf(Role role) const;
    Role otherRole() const;
    bool heldElsewhere(Role role) const;
    QString listen();
    void keepListening();
    void accept();
    void link(QLocalSocket* socket);
    void readFrom(QLocalSocket* socket);
    void drop(QLocalSocket* socket);
    void askWindowForward(QString* why, const QByteArray& token);

    Role role_;
    QString folder_;
    int lock_ = -1;
    QLocalServer* server_ = nullptr;
    QList<QLocalSocket*> links_;
    QSet<QLocalSocket*> callers_;  // accepted, not yet said who they are
    bool listenLost_ = false;      // said once while it lasts
};
