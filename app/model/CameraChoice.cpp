/*
 * Tries the candidates in order of preference, looking each id up in the new listing.
 */
#include "CameraChoice.h"

static bool attached(const QList<CameraInfo>& list, const QString& id) {
    // An empty id stands for no camera and must match none.
    if (id.isEmpty()) return false;
    for (const CameraInfo& camera : list)
        if (camera.id == id) return true;
    return false;
}

CameraPick pickCamera(const QList<CameraInfo>& before, const QList<CameraInfo>& now,
                      const QString& chosen, const QString& current) {
    CameraPick pick;
    pick.next = attached(now, chosen)    ? chosen
                : attached(now, current) ? current
                : now.isEmpty()          ? QString()
                                         : now.first().id;
    // With nothing chosen yet, the first camera seen is the one to come back to.
    pick.remember = chosen.isEmpty() && !pick.next.isEmpty();
    // With `before` empty, as at a first listing, whatever is picked counts as arrived.
    pick.arrived = !pick.next.isEmpty() && !attached(before, pick.next);
    return pick;
}
