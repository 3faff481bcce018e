"""The add-on's settings written as an Inkridge settings file.

Reals are stored by the effect as 32-bit floats, and Blender's float properties are 32-bit too,
so the properties give a real in the shortest form that reads back as the same float: 0.7, not
0.699999988079071. That is the form `inkridge settings` prints."""

import json
import struct


def shortest_float(value):
    """The shortest decimal that reads back as the same 32-bit float."""
    single = struct.unpack("f", struct.pack("f", value))[0]
    for digits in range(1, 18):
        text = f"{single:.{digits}g}"
        if struct.unpack("f", struct.pack("f", float(text)))[0] == single:
            return float(text)
    return single


def settings_document(settings):
    """settings: a settings document as the properties give it (properties.InkridgeSettings
    .as_settings), the effect's reals already in their shortest form and the further keys the
    program gave (the fitted depth handling, smooth objects) as they came."""
    return json.dumps(settings, indent=2) + "\n"


def write_settings(path, settings):
    with open(path, "w", encoding="utf-8") as file:
        file.write(settings_document(settings))
