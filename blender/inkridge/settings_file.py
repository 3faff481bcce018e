"""The add-on's settings written as an Inkridge settings file, and read back from one.

Reals are stored by the effect as 32-bit floats, and Blender's float properties are 32-bit too,
so a real is written in the shortest form that reads back as the same float: 0.7, not
0.699999988079071. That is the form `inkridge settings` prints."""

import json
import struct

TOP_LEVEL_KEYS = ("depthThreshold", "creaseAngle", "fadeNear", "fadeFar", "creaseClearRadius",
                  "idChangeIsCrease", "minChainLength", "fitTolerance")
LINE_KINDS = ("silhouette", "crease")


def shortest_float(value):
    """The shortest decimal that reads back as the same 32-bit float."""
    single = struct.unpack("f", struct.pack("f", value))[0]
    for digits in range(1, 18):
        text = f"{single:.{digits}g}"
        if struct.unpack("f", struct.pack("f", float(text)))[0] == single:
            return float(text)
    return single


def _encode(value):
    return float(shortest_float(value)) if isinstance(value, float) else value


def settings_document(settings):
    """settings: a dict of the top-level keys and line kinds ({"style": ..., label: value}),
    plus any further keys the program gave (the fitted depth handling, smooth objects), which
    are the program's own numbers and go back as they came."""
    document = {}
    for key, value in settings.items():
        if key in LINE_KINDS:
            document[key] = {name: _encode(item) for name, item in value.items()}
        elif key in TOP_LEVEL_KEYS:
            document[key] = _encode(value)
        else:
            document[key] = value
    return json.dumps(document, indent=2) + "\n"


def write_settings(path, settings):
    with open(path, "w", encoding="utf-8") as file:
        file.write(settings_document(settings))
