"""The line settings kept with the scene.

None of them is written down here: the properties are built from the program's description of
its settings (`inkridge settings --describe`), so their keys, labels, groups, defaults, ranges and
steps are the effect's own. Each line kind holds one group of parameters per style and shows the
chosen style's. The properties are built for the program found when the add-on is enabled, and
again whenever another program (or a rebuilt one) describes the settings otherwise: when the
Program path changes, a file is loaded, or the add-on runs the program."""

import json
import re

import bpy
from bpy.app.handlers import persistent

from . import program, settings_file


def identifier(name):
    """The property identifier for a parameter's or a style's name: "Depth->Radius" becomes
    "depth_radius"."""
    return re.sub(r"[^0-9A-Za-z]+", "_", name).strip("_").lower()


def _blender_property(entry):
    """The Blender property for a described real, integer or boolean setting or parameter."""
    kind = entry["kind"]
    label = entry["label"]
    text = {"name": label, "description": f"{label} ({entry['unit']})" if entry["unit"] else label}
    if kind == "real":
        # Blender counts a float's step in hundredths.
        return bpy.props.FloatProperty(**text, default=entry["default"], min=entry["minimum"],
                                       max=entry["maximum"], step=round(entry["step"] * 100),
                                       precision=3)
    if kind == "integer":
        return bpy.props.IntProperty(**text, default=entry["default"], min=entry["minimum"],
                                     max=entry["maximum"], step=entry["step"])
    if kind == "boolean":
        return bpy.props.BoolProperty(**text, default=entry["default"])
    raise program.ProgramError(f'the program describes "{entry["key"]}" as {kind}, '
                               "which this add-on cannot show")


def _value(value):
    """A property's value as a settings file takes it: a float in the shortest form that reads
    back as the same 32-bit float, which Blender's float properties hold."""
    return settings_file.shortest_float(value) if isinstance(value, float) else value


_loading = []  # not empty while a settings document sets the style: its values follow


def _style_changed(self, context):
    # Another style starts from its own defaults, as in settings files.
    if not _loading:
        self.reset_parameters()


class LineKind:
    """What every line kind's property group does; `styles` (name: parameter entries) is set on
    each built class."""

    styles = {}

    def parameters(self):
        """The property group of the chosen style's parameters."""
        return getattr(self, identifier(self.style))

    def reset_parameters(self):
        group = self.parameters()
        for entry in self.styles[self.style]:
            group.property_unset(identifier(entry["key"]))

    def as_settings(self):
        group = self.parameters()
        kind = {"style": self.style}
        for entry in self.styles[self.style]:
            kind[entry["key"]] = _value(getattr(group, identifier(entry["key"])))
        return kind

    def load(self, kind):
        """Takes a line kind of a settings document: its style, that style's defaults, and the
        values it names."""
        _loading.append(True)
        try:
            self.style = kind.get("style", self.style)
        finally:
            _loading.pop()
        self.reset_parameters()
        group = self.parameters()
        for entry in self.styles[self.style]:
            if entry["key"] in kind:
                setattr(group, identifier(entry["key"]), kind[entry["key"]])


class _Built:
    """The description the properties were built from, and what was built for it."""

    def __init__(self):
        self.description = None
        self.classes = []  # registered, in order
        self.keys = []  # properties added to InkridgeSettings


_built = _Built()


def _group_class(name, annotations, bases=(bpy.types.PropertyGroup,)):
    cls = type(name, bases, {"__annotations__": annotations})
    bpy.utils.register_class(cls)
    _built.classes.append(cls)
    return cls


def _define(description):
    styles = {style["name"]: style["parameters"] for style in description["styles"]}
    style_groups = {
        name: _group_class(f"InkridgeStyle_{identifier(name)}",
                           {identifier(entry["key"]): _blender_property(entry)
                            for entry in parameters})
        for name, parameters in styles.items()}
    for entry in description["settings"]:
        if entry["kind"] == "style":
            annotations = {identifier(name): bpy.props.PointerProperty(type=group)
                           for name, group in style_groups.items()}
            annotations["style"] = bpy.props.EnumProperty(
                name=entry["label"], default=entry["default"], update=_style_changed,
                items=[(name, name, f"The {name} style") for name in entry["choices"]])
            kind = _group_class(f"InkridgeLineKind_{entry['key']}", annotations,
                                (LineKind, bpy.types.PropertyGroup))
            kind.styles = styles
            setattr(InkridgeSettings, entry["key"], bpy.props.PointerProperty(type=kind))
        else:
            setattr(InkridgeSettings, entry["key"], _blender_property(entry))
        _built.keys.append(entry["key"])
    _built.description = description


def _tear_down():
    for key in _built.keys:
        delattr(InkridgeSettings, key)
    for cls in reversed(_built.classes):
        bpy.utils.unregister_class(cls)
    _built.__init__()


def build(program_path):
    """Builds the properties from the program's description, unless they are built from the
    same one. Values a scene holds stay, under the same keys. Raises ProgramError when the
    program cannot describe its settings (the properties built before stay then) or describes
    one that the add-on cannot show."""
    description = program.describe(program_path)
    if description == _built.description:
        return
    _tear_down()
    try:
        _define(description)
    except Exception:
        _tear_down()
        raise


def description():
    """The description the properties are built from, or None before a program gave one."""
    return _built.description


def _program_changed(self, context):
    try:
        build(program.find_program(self.program))
    except program.ProgramError as error:
        self.last_error = f"Inkridge: {error}"


class InkridgeSettings(bpy.types.PropertyGroup):
    enabled: bpy.props.BoolProperty(
        name="Inkridge lines", description="Also draw the line drawing when rendering")
    program: bpy.props.StringProperty(
        name="Program", subtype="FILE_PATH", update=_program_changed,
        description="The inkridge program; empty: the one on PATH or beside the add-on")
    passes_folder: bpy.props.StringProperty(
        name="Passes", subtype="DIR_PATH",
        description="Where the render passes are written for Inkridge; empty: a temporary folder")
    # Keys the fit chose that have no field here (its depth handling, smooth objects), as JSON.
    fitted_extra: bpy.props.StringProperty(default="{}")
    last_error: bpy.props.StringProperty(description="The last message of a failed drawing")

    def as_settings(self):
        """The settings as a settings document, in the order of the effect's panel."""
        if _built.description is None:
            raise program.ProgramError("the inkridge program was not found: set its path in "
                                       "the Inkridge panel")
        settings = {}
        for entry in _built.description["settings"]:
            value = getattr(self, entry["key"])
            settings[entry["key"]] = value.as_settings() if entry["kind"] == "style" \
                else _value(value)
        settings.update(json.loads(self.fitted_extra or "{}"))
        return settings

    def load(self, program_path, settings):
        """Takes the values of a settings document; keys without a field are kept aside."""
        build(program_path)
        kinds = {entry["key"]: entry["kind"] for entry in _built.description["settings"]}
        extra = {}
        for key, value in settings.items():
            if kinds.get(key) == "style":
                getattr(self, key).load(value)
            elif key in kinds:
                setattr(self, key, value)
            else:
                extra[key] = value
        self.fitted_extra = json.dumps(extra)


@persistent
def build_for_loaded_file(*_):
    """A loaded file names its own program."""
    for scene in bpy.data.scenes:
        try:
            build(program.find_program(scene.inkridge.program))
            return
        except program.ProgramError:
            continue


def register():
    bpy.utils.register_class(InkridgeSettings)
    bpy.types.Scene.inkridge = bpy.props.PointerProperty(type=InkridgeSettings)
    try:
        build(program.find_program())
    except program.ProgramError:
        pass  # the panel asks for the program's path
    bpy.app.handlers.load_post.append(build_for_loaded_file)


def unregister():
    if build_for_loaded_file in bpy.app.handlers.load_post:
        bpy.app.handlers.load_post.remove(build_for_loaded_file)
    _tear_down()
    del bpy.types.Scene.inkridge
    bpy.utils.unregister_class(InkridgeSettings)
