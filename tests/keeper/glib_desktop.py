#!/usr/bin/python3
"""What GLib makes of a desktop entry, as a GNOME session reads one.

    glib_desktop.py ENTRY           prints "enabled" or "disabled" (Hidden and
                                    X-GNOME-Autostart-enabled read as GLib does)
    glib_desktop.py ENTRY --launch  starts it as the session would, or prints
                                    "unlaunchable" when GLib refuses the entry
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

path = sys.argv[1]
if sys.argv[2:] == ["--launch"]:
    try:
        info = Gio.DesktopAppInfo.new_from_filename(path)
    except TypeError:  # the constructor returned NULL: GLib refuses it
        info = None
    if info is None:
        print("unlaunchable")
    else:
        info.launch([], None)
        print("launched")
    sys.exit(0)

entry = GLib.KeyFile()
entry.load_from_file(path, GLib.KeyFileFlags.NONE)


def flag(key, default):
    try:
        return entry.get_boolean("Desktop Entry", key)
    except GLib.Error:
        return default


enabled = not flag("Hidden", False) and flag("X-GNOME-Autostart-enabled", True)
print("enabled" if enabled else "disabled")
