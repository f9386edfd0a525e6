// One update's claim on what it leaves on disk. A live update holds a lock
// file, named with the update's id, for as long as it runs; its download,
// work folder and staged bundle carry the same id. The lock dies with its
// process, so the leftovers of a killed update are anyone's to remove, and
// a live update's are no one's but its own.
#pragma once

#include <QString>
#include <memory>

namespace update {

class Lease {
  public:
    // A new lease with its lock in `temporary`; none, with the reason, when
    // the lock file cannot be made.
    static std::unique_ptr<Lease> take(const QString& temporary, QString* error);
    ~Lease();  // releases the lock and removes its file
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    const QString& id() const { return id_; }
    // A path in the temporary folder that carries the lease's id.
    QString temporaryPath(const QString& suffix) const;
    // The staging folder beside `installed` that carries the lease's id.
    QString stagedPath(const QString& installed) const;

  private:
    Lease(int fd, QString temporary, QString id)
        : fd_(fd), temporary_(std::move(temporary)), id_(std::move(id)) {}
    int fd_;
    QString temporary_;
    QString id_;
};

// Removes the leftovers of updates that no live process holds: downloads,
// work folders and locks in `temporary`, and staged bundles beside
// `installed` (also those of a swap that was killed half-way). Returns how
// many it removed.
int removeAbandoned(const QString& temporary, const QString& installed);

}  // namespace update
