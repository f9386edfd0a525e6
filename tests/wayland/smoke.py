"""The window on Wayland, as its user meets it: on the accessibility bus with
its controls named, the camera's picture flowing, a snapshot written, and a
second launch that hands its activation token to this window.

    smoke.py APP WORK
"""
import os
import struct
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

APP, WORK = sys.argv[1], sys.argv[2]
STATE = os.environ["VUXA_SIMULATOR"]


def wait_for(what, predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            result = predicate()
        except GLib.GError:
            result = None  # an object went while the tree was walked
        if result:
            return result
        time.sleep(0.2)
    raise SystemExit(f"timed out waiting for {what}")


def descendants(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def window():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Vuxa Control":
            return app
    return None


def named(app, role, name):
    return next((a for a in descendants(app) if a.getRoleName() == role and a.name == name), None)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


app = wait_for("the window on the accessibility bus", window, 90)
zoom = wait_for("the camera's controls", lambda: named(app, "slider", "Zoom"), 60)
if zoom.queryValue().currentValue <= 0:
    raise SystemExit(f"the Zoom slider reads {zoom.queryValue().currentValue}")
wait_for("the title bar's menu", lambda: named(app, "menu", "File") or named(app, "menu item", "File"), 10)
wait_for("the camera's picture", lambda: os.path.exists(STATE + ".showing"), 30)

size = wait_for("the snapshot", lambda: os.path.exists(os.environ["VUXA_SNAPSHOT"]) and
                png_size(os.environ["VUXA_SNAPSHOT"]), 30)
if size[0] < 440 or size[1] < 240:
    raise SystemExit(f"the snapshot is {size[0]}x{size[1]}")

env = dict(os.environ, XDG_ACTIVATION_TOKEN="smoke-token-1")
env.pop("VUXA_SNAPSHOT")
second = subprocess.run([APP], env=env, capture_output=True, text=True, timeout=60)
if second.returncode != 0 or "asked to bring its window forward" not in second.stdout:
    raise SystemExit(f"the second launch: {second.returncode} {second.stdout!r} {second.stderr!r}")
with open(os.path.join(WORK, "app.log")) as log:
    wait_for("the first window hearing of it",
             lambda: "Another launch asked for the window: the desktop was asked to bring it "
                     "forward\n" in (log.seek(0) or log.read()), 10)
print("the window on Wayland: controls read, picture shown, snapshot taken, second launch passed on")
