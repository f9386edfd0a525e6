#include "Keeper.h"

#include <QPointer>

#include "CameraLink.h"
#include "KeptSettings.h"
#include "ToolOutput.h"

// How many more listings a camera gets for values that did not all arrive.
constexpr int MORE_LISTINGS = 5;
constexpr int RELISTING_MS = 300;

// One camera's kept values going back: a link addressed to it alone, its
// writes, and a listing after each burst of them, until the restore is over.
// It tells the keeper of each listing by a signal queued to the keeper, so
// that it is never ended in the middle of its own callback.
class Keeper::Session : public QObject {
    Q_OBJECT
  public:
    Session(const Tools& tools, const QString& id) : link_(tools), id_(id) {
        link_.setCamera(id);
        connect(&link_, &CameraLink::drained, this, &Session::list);
        connect(&link_.restore(), &KeptRestore::notice, this, [this](const QString& text) {
            qInfo("Camera %s: %s", qUtf8Printable(id_), qUtf8Printable(text));
        });
    }

    // Nothing going out, and nothing left to give back.
    bool idle() const { return link_.isIdle(); }
    bool done() const { return link_.isIdle() && !link_.restore().pending(); }
    int rounds = 0;

    void list() {
        // The first listing finds the camera newly back.
        link_.intake(
            this, [this](const Controls&) { return std::exchange(first_, false); },
            [this](const CameraLink::Listing& listing) {
                if (listing.fate == CameraLink::Listing::stale) return;  // the drain lists again
                emit listed(listing.fate == CameraLink::Listing::taken);
            });
    }

  signals:
    // A listing ended: whether the camera could be read.
    void listed(bool reached);

  private:
    CameraLink link_;
    QString id_;
    bool first_ = true;
};

Keeper::Keeper(Tools tools, QObject* parent)
    : QObject(parent), tools_(std::move(tools)), looker_(std::make_unique<CameraLink>(tools_)) {
    // One plug's events come as one (DeviceEvents): only what the same turn
    // of the event loop brings is gathered here.
    settle_.setSingleShot(true);
    settle_.setInterval(0);
    connect(&settle_, &QTimer::timeout, this, &Keeper::look);
}

Keeper::~Keeper() {
    qDeleteAll(sessions_);
}

void Keeper::devicesChanged(const QStringList& gonePorts) {
    if (!inCharge_) return;
    looker_->noteGone(gonePorts);
    if (pending_ != Look::everyone) pending_ = Look::arrivals;
    if (!settle_.isActive()) settle_.start();
}

void Keeper::everyCameraReturned() {
    if (!inCharge_) return;
    pending_ = Look::everyone;
    if (!settle_.isActive()) settle_.start();
}

void Keeper::setInCharge(bool on) {
    if (on == inCharge_) return;
    inCharge_ = on;
    if (!on) {
        // Whatever runs is ended: the window does the keeping now.
        settle_.stop();
        looker_ = std::make_unique<CameraLink>(tools_);
        looking_ = false;
        pending_ = Look::none;
        for (const QString& id : sessions_.keys()) endSession(id, "a window opened");
        qInfo("A window is open: the keeper steps aside");
        return;
    }
    // Whatever the window left (a restore it did not finish, a camera that
    // came or went meanwhile) is finished here: every attached camera with
    // kept values is listed, and only values not on it are written.
    qInfo("No window is open: the keeper takes over");
    pending_ = Look::everyone;
    settle_.start();
}

void Keeper::look() {
    if (!inCharge_ || looking_ || pending_ == Look::none) return;
    looking_ = true;
    if (std::exchange(pending_, Look::none) == Look::everyone) looker_->forgetAttached();
    looker_->look(this, [this](const CameraLink::Look& look) {
        looking_ = false;
        if (QString why = look.result.failure().text; !look.cameras && !why.isEmpty())
            qInfo("No cameras listed: %s", qUtf8Printable(why));
        QSet<QString> now;
        for (const CameraInfo& camera : look.cameras.value_or(QList<CameraInfo>()))
            now.insert(camera.id);
        for (const QString& id : sessions_.keys())
            if (!now.contains(id)) endSession(id, "it went away");
        for (const QString& id : look.arrived) restore(id);
        // Events that came meanwhile get their own look.
        if (pending_ != Look::none && !settle_.isActive()) settle_.start();
        checkSettled();
    });
}

void Keeper::restore(const QString& id) {
    KeptSettings kept(id);
    if (!kept.enabled() || kept.values().isEmpty()) return;
    // Back again while its values were going out: from the start.
    if (sessions_.contains(id)) endSession(id);
    auto* session = new Session(tools_, id);
    // Heard only while it is still the camera's session: one ended (and
    // perhaps replaced) meanwhile has nothing more to say.
    connect(
        session, &Session::listed, this,
        [this, id, which = QPointer<Session>(session)](bool reached) {
            if (which && sessions_.value(id) == which) listed(id, reached);
        },
        Qt::QueuedConnection);
    sessions_.insert(id, session);
    qInfo("Camera %s is back: giving it its kept values", qUtf8Printable(id));
    session->list();
}

// After each listing of a camera being restored: done, going on, or gone.
void Keeper::listed(const QString& id, bool reached) {
    Session* session = sessions_.value(id);
    if (!session) return;
    if (!reached) {
        // Listed a moment too early (its video node still coming, say): the
        // next event finds it returned again.
        looker_->forgetAttached(id);
        return endSession(id, "it cannot be reached");
    }
    if (!session->idle()) return;  // writes are going out; their read-back follows
    if (session->done()) return endSession(id);
    if (++session->rounds > MORE_LISTINGS) return endSession(id, "its values did not all arrive");
    QTimer::singleShot(RELISTING_MS, session, [session] { session->list(); });
}

void Keeper::endSession(const QString& id, const char* why) {
    Session* session = sessions_.take(id);
    if (!session) return;
    if (why) qInfo("Camera %s: stopped restoring, %s", qUtf8Printable(id), why);
    // What it had still to tell goes with it.
    delete session;
    QTimer::singleShot(0, this, &Keeper::checkSettled);
}

void Keeper::checkSettled() {
    if (!looking_ && !settle_.isActive() && pending_ == Look::none && sessions_.isEmpty())
        emit settled();
}

#include "Keeper.moc"
