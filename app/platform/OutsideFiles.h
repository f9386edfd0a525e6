// Files that other programs may have put in place of ours (a FIFO where the
// settings or the autostart entry were, a device, a folder): read only when
// they are regular files, and never by an open that waits for a writer.
#pragma once

#include <QFile>
#include <QString>

namespace platform {

// Opens `file` (its name set) for reading where it is a regular file,
// without blocking on what is not one; false otherwise.
bool openRegular(QFile& file);

// Where QSettings keeps this application's settings (its organisation and
// name set), read at their first use.
QString settingsFile();

// Where something other than a regular file (or a link to one) stands at
// `path`, moves it aside to PATH.not-a-file and says so in one line; empty
// where there is nothing to say.
QString setAsideIfNotAFile(const QString& path);

}  // namespace platform
