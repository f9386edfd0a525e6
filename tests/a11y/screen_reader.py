"""Reads the window as a screen reader does and checks what a person hears:
every control that can be operated has a role and a name, a slider's value
is the text its row shows, a disabled row says why, and setting a slider's
value through the accessibility interface reaches the camera.

    screen_reader.py TRACE     (the simulated camera's request trace)
"""
import sys
import time

import pyatspi
from gi.repository import Atspi

TRACE = sys.argv[1]
OPERABLE = {
    "push button", "toggle button", "check box", "radio button", "combo box",
    "slider", "spin button", "menu item", "check menu item", "text", "page tab",
}
failures = []


def fail(message):
    failures.append(message)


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


def wait_for(what, predicate, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.2)
    raise SystemExit(f"timed out waiting for {what}")


def window():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Vuxa Control":
            return app
    return None


def slider(app, name):
    for acc in descendants(app):
        if acc.getRoleName() == "slider" and acc.name == name:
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


app = wait_for("the window on the accessibility bus", window)
wait_for("the camera's controls", lambda: slider(app, "Zoom"))

# Names and roles of everything a person can operate.
for acc in descendants(app):
    role = acc.getRoleName()
    if role not in OPERABLE or not (showing(acc) or role.endswith("menu item")):
        continue
    if not heard_name(acc).strip():
        fail(f"a {role} has no name (description {acc.description!r})")

# The pop-ups and the segment groups are named by their row's label.
labelled = {(heard_name(a), a.getRoleName()) for a in descendants(app) if showing(a)}
for name, role in [("Mode", "combo box"), ("Anti-flicker", "combo box"),
                   ("Focus", "filler"), ("Presets", "filler")]:
    if (name, role) not in labelled:
        fail(f"no {role} named {name!r}")

# Slider values as the row shows them, each said once: the value itself when
# the row shows just the number, else the description; disabled rows say why.
sliders = [a for a in descendants(app) if a.getRoleName() == "slider" and showing(a)]
for acc in sliders:
    shown = row_text(acc)
    number = acc.queryValue().currentValue
    heard = str(int(number)) if number == int(number) else str(number)
    if shown and acc.description.startswith(shown) and shown != heard:
        why = acc.description[len(shown):]
        if why and not why.startswith(". "):
            fail(f"slider {acc.name!r} runs its value into its hint: {acc.description!r}")
    elif shown and shown == heard and not acc.description.startswith(shown):
        why = acc.description
    else:
        fail(f"slider {acc.name!r} says {heard} and {acc.description!r}, its row shows {shown!r}")
        continue
    if not enabled(acc) and not why.strip(". "):
        fail(f"slider {acc.name!r} is disabled and does not say why: {acc.description!r}")
expected = {
    "Zoom": "24 mm", "Aperture": "f/2.8", "Digital Zoom": "1.0×", "Pan": "0.0°",
    "Temperature": "4600 K. Turn off auto to adjust", "Shutter": "1/64 s. Set mode to Manual",
}
for name, description in expected.items():
    acc = slider(app, name)
    if acc is None or acc.description != description:
        fail(f"slider {name!r} says {acc and acc.description!r}, expected {description!r}")

# Operating a slider through the value interface writes to the camera once.
zoom = slider(app, "Zoom")
zoom.queryValue().currentValue = 300
try:
    wait_for("the zoom write", lambda: trace_lines("SET_CUR unit=10 selector=0x02"), 5)
    wait_for("the zoom row to show 30 mm", lambda: fresh(zoom).description == "30 mm", 5)
except SystemExit as e:
    fail(str(e))
time.sleep(0.5)
writes = trace_lines("SET_CUR unit=10 selector=0x02")
if writes != ["SET_CUR unit=10 selector=0x02 if=0 data=2C01 answered\n"]:
    fail(f"setting Zoom to 300 wrote {writes}")

# A locked row takes no value from an assistive technology either.
temperature = slider(app, "Temperature")
temperature.queryValue().currentValue = 3000
time.sleep(1)
if trace_lines("SET_CUR") != writes:
    fail(f"a locked Temperature row wrote to the camera: {trace_lines('SET_CUR')}")
if fresh(temperature).queryValue().currentValue != 4600:
    fail("a locked Temperature row kept a value the camera does not have")

for message in failures:
    print(message)
sys.exit(1 if failures else 0)
