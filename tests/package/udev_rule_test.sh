#!/usr/bin/env bash
# The package's udev rule against cameras emulated at the kernel's
# interfaces (no udev daemon is needed): each rule line's match keys are
# checked against the emulated devices' sysfs attributes, ATTRS{} on the
# device and its parents, as udev reads them. A Vuxa's USB device and video
# node are tagged "uaccess"; another vendor's camera is not.
#   udev_rule_test.sh RULE KERNEL_CAMERA VUXACTL
set -u
rule=$1 kernel_camera=$2 vuxactl=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# tagged [VENDOR]: which of the emulated camera's two nodes (usb, video)
# some rule line tags uaccess; the camera's vendor id changed if given.
tagged() {
    VUXA_SIMULATOR=$work/camera.json "$vuxactl" cameras >/dev/null  # the default camera
    python3 -c '
import json, sys
path, edit = sys.argv[1], sys.argv[2]
s = json.load(open(path))
if edit: s["interfaces"][0]["vendor"] = int(edit)
json.dump(s, open(path, "w"))' "$work/camera.json" "$1"
    # Inside the testbed: each node's subsystem, devtype and attributes,
    # its own and its parents', one "KEY=VALUE" a line.
    env -u VUXA_SIMULATOR "$kernel_camera" "$work/camera.json" -- bash -c '
        describe() {
            local dev=$1 kind=$2
            echo "node $kind"
            echo "SUBSYSTEM=$(basename "$(readlink -f "$dev/subsystem")")"
            sed -n "s/^DEVTYPE=/DEVTYPE=/p" "$dev/uevent"
            local here=$dev
            attributes() { # DIR PREFIX: one line each, the first line of its value
                for a in "$1"/*; do
                    [ -f "$a" ] && [ "${a##*/}" != uevent ] && echo "$2{${a##*/}}=$(head -n 1 "$a" 2>/dev/null)"
                done
            }
            attributes "$dev" ATTR
            while [ "$here" != /sys/devices ] && [ "$here" != / ]; do
                attributes "$here" ATTRS
                here=$(dirname "$here")
            done
        }
        usb=$(dirname "$(readlink -f /sys/bus/usb/devices/1-1/idVendor)")
        describe "$usb" usb
        describe "$(readlink -f /sys/class/video4linux/video0)" video
    ' >"$work/devices" 2>"$work/err" || { cat "$work/err" >&2; return 1; }
    python3 - "$rule" "$work/devices" <<'PY'
import fnmatch, re, sys
rule_lines = [l.strip() for l in open(sys.argv[1]) if l.strip() and not l.startswith("#")]
nodes, current = {}, None
for line in open(sys.argv[2], errors="replace"):
    line = line.rstrip("\n")
    if line.startswith("node "):
        current = line[5:]
        nodes[current] = {"ATTR": {}, "ATTRS": []}
        continue
    key, _, value = line.partition("=")
    if key.startswith("ATTRS{"):
        nodes[current]["ATTRS"].append((key[6:-1], value))
    elif key.startswith("ATTR{"):
        nodes[current]["ATTR"][key[5:-1]] = value
    else:
        nodes[current][key] = value
tagged = []
for name, node in nodes.items():
    for line in rule_lines:
        if "uaccess" not in line:
            continue
        ok = True
        for key, glob in re.findall(r'([A-Z]+(?:\{[^}]*\})?)=="([^"]*)"', line):
            if key == "ACTION":
                ok = ok and fnmatch.fnmatchcase("add", glob)
            elif key == "SUBSYSTEM":
                ok = ok and fnmatch.fnmatchcase(node.get("SUBSYSTEM", ""), glob)
            elif key == "ENV{DEVTYPE}":
                ok = ok and fnmatch.fnmatchcase(node.get("DEVTYPE", ""), glob)
            elif key.startswith("ATTRS{"):
                want = key[6:-1]
                ok = ok and any(a == want and fnmatch.fnmatchcase(v, glob) for a, v in node["ATTRS"])
            elif key.startswith("ATTR{"):
                ok = ok and fnmatch.fnmatchcase(node["ATTR"].get(key[5:-1], ""), glob)
            else:
                sys.exit("udev_rule_test: no way to check " + key)
        if ok:
            tagged.append(name)
            break
print(" ".join(sorted(tagged)))
PY
}

got=$(tagged "")
[ "$got" = "usb video" ] || { echo "udev_rule_test: a Vuxa's nodes tagged: '$got'" >&2; failed=1; }
rm -f "$work/camera.json"
got=$(tagged 1234)
[ -z "$got" ] || { echo "udev_rule_test: another vendor's camera tagged: '$got'" >&2; failed=1; }
exit $failed
