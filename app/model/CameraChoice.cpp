/*
 * Pure decisions over a fresh camera list, matched by id: pickCamera says which camera to address
 * next, arrivals which ones count as newly attached.
 */
#include "CameraChoice.h"

static bool attached(const QList<CameraInfo>& list, const QString& id) {
    if (id.isEmpty()) return false;
    for (const CameraInfo& camera : list)
        if (camera.id == id) return true;
    return false;
}

CameraPick pickCamera(const QList<CameraInfo>& now, const QString& chosen, const QString& current) {
    CameraPick pick;
    // With A chosen, B current and B and C attached, B is next; A stays the choice and wins again
    // once listed.
    pick.next = attached(now, chosen)    ? chosen
                : attached(now, current) ? current
                : now.isEmpty()          ? QString()
                                         : now.first().id;
    // With nothing chosen yet, the first camera seen is the one to come back to.
    pick.remember = chosen.isEmpty() && !pick.next.isEmpty();
    return pick;
}

QSet<QString> arrivals(const std::optional<QSet<QString>>& before, const QList<CameraInfo>& now,
                       const QSet<QString>& gonePorts) {
    QSet<QString> arrived;
    // An id present in both lists still arrived if its port went in between.
    for (const CameraInfo& camera : now)
        if (!before || !before->contains(camera.id) || gonePorts.contains(camera.port))
            arrived.insert(camera.id);
    return arrived;
}
