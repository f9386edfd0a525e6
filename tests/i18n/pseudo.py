"""Writes a pseudo-locale catalogue from a real one's source texts: every
text marked (between ⟦ and ⟧) and made 40 % longer, so that a test sees any
visible text that escaped translation and any place too narrow for a longer
language. Placeholders (%1) and mnemonics (&) are kept.

    pseudo.py SOURCE.ts OUT.ts
"""
import math
import sys
import xml.etree.ElementTree as ET

source, out = sys.argv[1], sys.argv[2]
tree = ET.parse(source)
root = tree.getroot()
root.set("language", "eo")
for message in root.iter("message"):
    text = message.find("source").text
    longer = "⟦" + text + "·" * math.ceil(len(text) * 0.4) + "⟧"
    translation = message.find("translation")
    for child in list(translation):
        translation.remove(child)
    translation.attrib.pop("type", None)
    if message.get("numerus") == "yes":
        translation.text = None
        for _ in range(2):
            ET.SubElement(translation, "numerusform").text = longer
    else:
        translation.text = longer
tree.write(out, encoding="utf-8", xml_declaration=True)
