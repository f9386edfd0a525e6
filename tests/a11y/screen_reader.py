"""Reads the window as a screen reader does and checks what a person hears:
every control that can be operated has a role and a name, a slider's value
is read in the units its row shows, a disabled row says why, each kind of
control operated through its accessible action reaches the camera, errors
and connection changes are announced as alerts, and the keyboard focus
moves on when the camera goes. Also that a window out of sight holds no
stream.

    screen_reader.py TRACE     (the simulated camera's request trace; its
                                state file is $VUXA_SIMULATOR)
"""
import json
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

TRACE = sys.argv[1]
STATE = os.environ["VUXA_SIMULATOR"]
OPERABLE = {
    "push button", "toggle button", "check box", "radio button", "combo box",
    "slider", "spin button", "menu item", "check menu item", "text", "page tab",
}
failures = []


def fail(message):
    failures.append(message)


def role_of(acc):
    """The role by its number, named as at-spi2-core named it before 2.56
    (which says "button" for "push button", for one)."""
    number = acc.getRole()
    return ROLE_NAMES.get(number) or acc.getRoleName()


ROLE_NAMES = {
    getattr(Atspi.Role, name.upper().replace(" ", "_")): name
    for name in OPERABLE | {"alert", "slider", "frame", "label", "panel", "menu", "menu bar",
                            "filler", "scroll pane", "status bar", "image", "page tab list"}
    if hasattr(Atspi.Role, name.upper().replace(" ", "_"))
}


def descendants(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def states(acc):
    return acc.getState().getStates()


def showing(acc):
    return pyatspi.STATE_SHOWING in states(acc)


def enabled(acc):
    return pyatspi.STATE_ENABLED in states(acc)


def fresh(acc):
    Atspi.Accessible.clear_cache(acc)
    return acc


def heard_name(acc):
    """The name a screen reader speaks: the labelling widgets', else its own."""
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names = [relation.getTarget(i).name for i in range(relation.getNTargets())]
            if any(names):
                return " ".join(n for n in names if n)
    return acc.name


def pump(seconds):
    """Lets time pass with the bus's events delivered."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.05)


def wait_for(what, predicate, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            result = predicate()
        except GLib.GError:
            # An object went while the tree was walked (the window is still
            # building itself): not there yet.
            result = None
        if result:
            return result
        pump(0.2)
    raise SystemExit(f"timed out waiting for {what}")


# What the bus tells a screen reader: (event, detail, role, name) of each.
events = []


def note(event):
    try:
        events.append((event.type, event.detail1, role_of(event.source), event.source.name))
    except Exception:  # a source gone before it was asked
        pass


listener = Atspi.EventListener.new(note)


def heard(kind, role, name_start, since=0):
    return any(e[0] == kind and e[2] == role and (e[3] or "").startswith(name_start)
               and (kind != "object:state-changed:showing" or e[1] == 1)
               for e in events[since:])


def edit_state(change):
    with open(STATE) as f:
        state = json.load(f)
    change(state)
    # Whole or not at all: the app's next poll may read it at any moment.
    with open(STATE + ".new", "w") as f:
        json.dump(state, f)
    os.replace(STATE + ".new", STATE)


def named(app, role, name):
    for acc in descendants(app):
        if role_of(acc) == role and acc.name == name and showing(acc):
            return acc
    return None


def do_action(acc, name):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    fail(f"{role_of(acc)} {acc.name!r} has no {name!r} action")


def focused(app):
    for acc in descendants(app):
        if showing(acc) and pyatspi.STATE_FOCUSED in states(acc):
            return acc
    return None


def window():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Vuxa Control":
            return app
    return None


def slider(app, name):
    for acc in descendants(app):
        if role_of(acc) == "slider" and acc.name == name:
            return acc
    return None


def row_text(acc):
    """The value label beside a slider, as the eye reads it."""
    parent = acc.parent
    index = acc.getIndexInParent()
    return parent.getChildAtIndex(index + 1).name


def trace_lines(prefix):
    with open(TRACE) as f:
        return [line for line in f if line.startswith(prefix)]


# A sanitizer build starts slowly: it scans GStreamer's plug-ins into a
# fresh registry first.
app = wait_for("the window on the accessibility bus", window, 90)
wait_for("the camera's controls", lambda: slider(app, "Zoom"), 60)
# Listening starts once the app is on the bus: a bridge still starting can
# miss the registry's word that someone listens, and never send those events.
for kind in ("object:state-changed:showing", "object:state-changed:focused",
             "object:property-change:accessible-name",
             "object:property-change:accessible-description",
             "object:property-change:accessible-value"):
    listener.register(kind)
pump(0.5)


def read_tree(root):
    """Role, spoken name, description and whether it shows, of everything,
    in one walk; an object that goes meanwhile (the window still building
    its rows) fails the walk, which wait_for then repeats."""
    return [(role_of(a), heard_name(a), a.description, showing(a)) for a in descendants(root)]


tree = wait_for("a tree that holds still while it is read", lambda: read_tree(app))

# Names and roles of everything a person can operate.
for role, name, description, shown in tree:
    if role not in OPERABLE or not (shown or role.endswith("menu item")):
        continue
    if not name.strip():
        fail(f"a {role} has no name (description {description!r})")

# The pop-ups and the segment groups are named by their row's label.
labelled = {(name, role) for role, name, _, shown in tree if shown}
for name, role in [("Mode", "combo box"), ("Anti-flicker", "combo box"),
                   ("Focus", "filler"), ("Presets", "filler")]:
    if (name, role) not in labelled:
        fail(f"no {role} named {name!r}")

# Slider values in the units their rows show, then the unit (or the row's
# text where it writes the number otherwise): no number is said twice, and a
# disabled row says why.
sliders = wait_for("the sliders", lambda: [a for a in descendants(app)
                                           if role_of(a) == "slider" and showing(a)])
for acc in sliders:
    number = acc.queryValue().currentValue
    said = f"{number:g}"
    if said in acc.description:
        fail(f"slider {acc.name!r} says {said} twice: {acc.description!r}")
    why = acc.description.split(". ")[-1]
    if not enabled(acc) and not why.startswith(("Set ", "Turn ")):
        fail(f"slider {acc.name!r} is disabled and does not say why: {acc.description!r}")
expected = {
    "Zoom": (24, "mm"), "Aperture": (2.8, "f-number"), "Digital Zoom": (1, "times"),
    "Pan": (0, "degrees"), "Temperature": (4600, "kelvin. Turn off auto to adjust"),
    "Shutter": (0.0156, "1/64 s. Set mode to Manual"), "Gain": (0, ""),
}
for name, (value, description) in expected.items():
    acc = slider(app, name)
    if acc is None or acc.description != description or \
            abs(acc.queryValue().currentValue - value) > 1e-9:
        fail(f"slider {name!r} says {acc and acc.queryValue().currentValue} "
             f"{acc and acc.description!r}, expected {value} {description!r}")

# Operating a slider through the value interface, in its units, writes to
# the camera once.
zoom = slider(app, "Zoom")
zoom.queryValue().currentValue = 30
try:
    wait_for("the zoom write", lambda: trace_lines("SET_CUR unit=10 selector=0x02"), 5)
    wait_for("the zoom row to show 30 mm", lambda: row_text(fresh(zoom)) == "30 mm", 5)
except SystemExit as e:
    fail(str(e))
pump(0.5)
writes = trace_lines("SET_CUR unit=10 selector=0x02")
if writes != ["SET_CUR unit=10 selector=0x02 if=0 data=2C01 answered\n"]:
    fail(f"setting Zoom to 30 mm wrote {writes}")

# A locked row takes no value from an assistive technology either.
temperature = slider(app, "Temperature")
temperature.queryValue().currentValue = 3000
pump(1)
if trace_lines("SET_CUR") != writes:
    fail(f"a locked Temperature row wrote to the camera: {trace_lines('SET_CUR')}")
if fresh(temperature).queryValue().currentValue != 4600:
    fail("a locked Temperature row kept a value the camera does not have")

# One step of a plain slider: no row re-announces a description. (Only the
# sliders count: the preview's placeholder may come and go meanwhile.)
since = len(events)
contrast = slider(app, "Contrast")
contrast.queryValue().currentValue = contrast.queryValue().currentValue + 1
pump(2)
described = [e for e in events[since:] if e[0].endswith("accessible-description") and e[2] == "slider"]
if described:
    fail(f"one Contrast step changed descriptions: {described}")

# Each kind of control through its accessible action: the check box, the
# Focus radio buttons, a preset tile.
since = len(events)
do_action(named(app, "check box", "Auto White Balance"), "Toggle")
try:
    wait_for("auto white balance off", lambda: trace_lines("SET_CUR unit=5 selector=0x0B"), 5)
    # Its lock goes, and the Temperature row says so, once.
    wait_for("the Temperature row unlocked", lambda: fresh(temperature).description == "kelvin", 5)
except SystemExit as e:
    fail(str(e))
# The event travels through the registry, the value was read directly: let
# it arrive, and any second one with it.
try:
    wait_for("the Temperature row's change announced", lambda: heard(
        "object:property-change:accessible-description", "slider", "Temperature", since), 5)
except SystemExit:
    pass
pump(0.5)
described = [e for e in events[since:] if e[0].endswith("accessible-description") and e[2] == "slider"]
if described != [("object:property-change:accessible-description", 0, "slider", "Temperature")]:
    fail(f"unlocking Temperature announced {described}")
manual = named(app, "radio button", "Manual")
if manual is None:
    fail("the Focus pair has no radio button named Manual")
else:
    do_action(manual, "Toggle")
    try:
        wait_for("manual focus", lambda: trace_lines("SET_CUR unit=1 selector=0x08"), 5)
    except SystemExit as e:
        fail(str(e))
tile = named(app, "push button", "Close Up")
if tile is None or tile.description != "45.5 mm":
    fail(f"the Close Up tile reads {tile and tile.description!r}, not its lens")
else:
    names = [tile.queryAction().getName(i) for i in range(tile.queryAction().nActions)]
    if "ShowMenu" not in names:
        fail(f"the Close Up tile offers {names}, not its menu")
    since = len(events)
    do_action(tile, "Press")
    try:
        wait_for("the preset's lens", lambda: any(
            "data=C701" in line for line in trace_lines("SET_CUR unit=10 selector=0x02")), 10)
        wait_for("the preset confirmed", lambda: heard(
            "object:state-changed:showing", "alert", "Applied Close Up", since), 10)
    except SystemExit as e:
        fail(str(e))

# An error is announced: the capsule shows as an alert that says it.
since = len(events)
edit_state(lambda s: s.update(refuse=[{"unit": "*", "selector": "*", "request": "SET_CUR"}]))
contrast.queryValue().currentValue = contrast.queryValue().currentValue + 1
try:
    # Shown, or renamed while it shows (the preset applied above said so).
    wait_for("the error announced", lambda: heard(
        "object:state-changed:showing", "alert", "The camera refused Contrast.", since) or heard(
        "object:property-change:accessible-name", "alert", "The camera refused Contrast.", since))
except SystemExit as e:
    fail(f"{e}: heard {events[since:]}")
edit_state(lambda s: s.update(refuse=[]))

# Menus opened from the keyboard stay open while the preview shows: the
# preview's frames once took the activation from them, closing a third or
# more. F10, not a mnemonic: under load, Xvfb without a window manager lets
# the Alt key's release close a menu now and then, whatever the window shows.
subprocess.run(["xdotool", "search", "--name", "^Vuxa Control$", "windowfocus", "--sync"],
               check=False)
pump(1)
stayed = 0
for _ in range(10):
    since = len(events)
    subprocess.run(["xdotool", "key", "F10"], check=False)
    pump(0.6)
    # Closed after it opened: the previous try's closing may arrive late.
    shown = [e[1] for e in events[since:]
             if e[0] == "object:state-changed:showing" and e[2] == "popup menu"]
    stayed += 1 in shown and 0 not in shown[shown.index(1):]
    subprocess.run(["xdotool", "key", "Escape"], check=False)
    pump(0.2)
    subprocess.run(["xdotool", "key", "Escape"], check=False)
    pump(0.5)
if stayed < 9:
    fail(f"the menu opened with F10 stayed open {stayed} times of 10")

# A window on a workspace out of sight is unmapped (as window managers do),
# not hidden: it lets the camera's picture go, and takes it again when it
# comes back.
SHOWING = STATE + ".showing"
try:
    wait_for("the preview's stream", lambda: os.path.exists(SHOWING), 10)
    window_id = subprocess.run(["xdotool", "search", "--name", "^Vuxa Control$"],
                               capture_output=True, text=True, check=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowunmap", "--sync", window_id], check=True)
    try:
        wait_for("the stream let go out of sight", lambda: not os.path.exists(SHOWING), 10)
    finally:
        subprocess.run(["xdotool", "windowmap", "--sync", window_id], check=True)
    wait_for("the stream taken again in sight", lambda: os.path.exists(SHOWING), 10)
except SystemExit as e:
    fail(str(e))

# Xvfb has no window manager to make the window active: the test gives it
# the input focus, as a desktop would.
subprocess.run(["xdotool", "search", "--name", "^Vuxa Control$", "windowfocus"], check=False)


def camera_picker():
    for acc in descendants(app):
        if role_of(acc) == "combo box" and heard_name(acc) == "Camera" and showing(acc):
            return acc
    return None


# A second camera, chosen in the Camera pop-up from the keyboard: heard once,
# as the pop-up's new value, and nothing else is renamed on the way.
def two_cameras(s):
    first, second = json.loads(json.dumps(s)), json.loads(json.dumps(s))
    first["serial"] = "A1"
    s.clear()
    s["cameras"] = [first, second]


edit_state(two_cameras)
do_action(named(app, "push button", "Refresh"), "Press")
try:
    picker = wait_for("the Camera pop-up", camera_picker, 20)
    slider(app, "Zoom").queryComponent().grabFocus()  # then back along the Tab chain
    for _ in range(40):
        if pyatspi.STATE_FOCUSED in states(fresh(picker)):
            break
        subprocess.run(["xdotool", "key", "shift+Tab"], check=False)
        pump(0.2)
    pump(0.5)
    since = len(events)
    subprocess.run(["xdotool", "key", "Down"], check=False)
    wait_for("the other camera chosen", lambda: fresh(picker).name == "Vuxa Core (A1)", 10)
    pump(3)  # its listing, and anything said after it
    renamed = [e for e in events[since:]
               if e[0].endswith("accessible-name") and e[2] in ("combo box", "alert")]
    if renamed != [("object:property-change:accessible-name", 0, "combo box", "Vuxa Core (A1)")]:
        fail(f"choosing another camera was heard as {renamed}")
except SystemExit as e:
    fail(str(e))

# The camera goes with the focus on a slider: the header says so once, the
# placeholder is announced, and the focus goes straight to Try Again.
zoom = slider(app, "Zoom")
zoom.queryComponent().grabFocus()
try:
    wait_for("the focus on Zoom", lambda: pyatspi.STATE_FOCUSED in states(fresh(zoom)), 5)
except SystemExit as e:
    fail(str(e))
since = len(events)


def unplugged(s):
    for camera in s["cameras"]:
        camera["connected"] = False


edit_state(unplugged)
try:
    wait_for("the disconnect announced",
             lambda: heard("object:state-changed:showing", "alert", "Vuxa Not Found", since))
    wait_for("the header announced",
             lambda: heard("object:property-change:accessible-name", "alert", "Not connected", since))
    wait_for("the focus on Try Again",
             lambda: (focused(app) is not None and focused(app).name == "Try Again"), 5)
    pump(1)
    header = [e for e in events[since:]
              if e[0].endswith("accessible-name") and e[2] == "alert" and e[3] == "Not connected"]
    if len(header) != 1:
        fail(f"the header was renamed {len(header)} times")
    focus = [e[2:] for e in events[since:] if e[0] == "object:state-changed:focused" and e[1] == 1]
    if focus != [("push button", "Try Again")]:
        fail(f"the focus went to {focus}")
except SystemExit as e:
    where = focused(app)
    fail(f"{e}: heard {events[since:]}, focus on {where and role_of(where)} "
         f"{where and where.name!r}")

for message in failures:
    print(message)
sys.exit(1 if failures else 0)
