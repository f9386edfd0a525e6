"""The catalogues say what the sources say: lupdate run over the sources
finds no text that is new (not in a catalogue yet) or obsolete (no longer in
the sources), and every text has its translation.

    catalogues_test.py LUPDATE SOURCES_LIST TS...
"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

LUPDATE, SOURCES, CATALOGUES = sys.argv[1], sys.argv[2], sys.argv[3:]
if not CATALOGUES:
    sys.exit("no catalogues given")
HOW = ("update them: cmake --build build/normal --target update_translations, then give the new "
       "texts their translations in resources/translations/translations.py and run "
       "scripts/translations")


def messages(path):
    found = {}
    for context in ET.parse(path).getroot().findall("context"):
        name = context.find("name").text
        for message in context.findall("message"):
            translation = message.find("translation")
            forms = [f.text for f in translation.findall("numerusform")] or [translation.text]
            found[(name, message.find("source").text)] = (translation.get("type"), forms)
    return found


faults = []
with tempfile.TemporaryDirectory() as work:
    copies = []
    for catalogue in CATALOGUES:
        copy = os.path.join(work, os.path.basename(catalogue))
        shutil.copy(catalogue, copy)
        copies.append(copy)
    run = subprocess.run([LUPDATE, "@" + SOURCES, "-locations", "none", "-no-ui-lines",
                          "-no-obsolete", "-ts", *copies], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"lupdate failed: {run.stderr.strip()}")
    for catalogue, copy in zip(CATALOGUES, copies):
        name = os.path.basename(catalogue)
        before, after = messages(catalogue), messages(copy)
        for key in sorted(after.keys() - before.keys()):
            faults.append(f"{name}: new text in the sources: {key[0]}: {key[1]!r}")
        for key in sorted(before.keys() - after.keys()):
            faults.append(f"{name}: obsolete text no longer in the sources: {key[0]}: {key[1]!r}")
        for key, (kind, forms) in sorted(before.items()):
            if kind in ("unfinished", "vanished", "obsolete") or not all(forms):
                faults.append(f"{name}: not translated: {key[0]}: {key[1]!r}")
if faults:
    print(*faults, sep="\n", file=sys.stderr)
    sys.exit(f"the catalogues are out of date with the sources; {HOW}")
print(f"{len(CATALOGUES)} catalogues in step with the sources, every text translated")
