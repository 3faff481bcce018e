"""The line settings kept with the scene: the keys of the settings file, grouped as the
effect's own panel groups them, and each line kind's style with its parameters.

A style's parameters are not written down here: they come from the program
(`inkridge styles --json`), so the add-on follows the effect's styles as they are."""

import json

import bpy

from . import program, settings_file

# The effect's panel groups, in its order; the defaults are the effect's own, which
# `inkridge settings` prints (a test keeps them the same).
EDGE_DETECTION = ("depthThreshold", "creaseAngle", "fadeNear", "fadeFar", "creaseClearRadius",
                  "idChangeIsCrease")
CURVES = ("minChainLength", "fitTolerance")


class InkridgeParameter(bpy.types.PropertyGroup):
    label: bpy.props.StringProperty()
    is_integer: bpy.props.BoolProperty()
    integer: bpy.props.IntProperty()
    real: bpy.props.FloatProperty(precision=3)
    minimum: bpy.props.FloatProperty()
    maximum: bpy.props.FloatProperty()

    def value(self):
        return self.integer if self.is_integer else self.real

    def draw(self, layout):
        layout.prop(self, "integer" if self.is_integer else "real", text=self.label)


_style_items = []  # Blender keeps only references to enum items: hold them here


def _style_enum_items(self, context):
    del _style_items[:]
    try:
        names = [style["name"] for style in program.styles(current_program(context))]
    except program.ProgramError:
        names = [self.style_name or "Pen"]
    _style_items.extend((name, name, f"The {name} style") for name in names)
    return _style_items


_loading = []  # not empty while a settings document sets the style: its values follow


def _style_changed(self, context):
    # Another style starts from its own defaults, as in settings files.
    self.style_name = self.style
    if not _loading:
        self.reset_parameters(current_program(context))


class InkridgeLineKind(bpy.types.PropertyGroup):
    style: bpy.props.EnumProperty(name="Style", items=_style_enum_items, update=_style_changed)
    style_name: bpy.props.StringProperty(default="Pen")
    parameters: bpy.props.CollectionProperty(type=InkridgeParameter)

    def reset_parameters(self, program_path, values=None):
        """Fills the parameters with the style's defaults, or with `values` by label."""
        styles = {style["name"]: style for style in program.styles(program_path)}
        style = styles.get(self.style_name)
        if style is None:
            raise program.ProgramError(f'the program has no style "{self.style_name}"')
        self.parameters.clear()
        for info in style["parameters"]:
            item = self.parameters.add()
            item.label = info["name"]
            item.is_integer = info["kind"] == "integer"
            item.minimum, item.maximum = info["minimum"], info["maximum"]
            value = (values or {}).get(info["name"], info["default"])
            if item.is_integer:
                item.integer = int(value)
            else:
                item.real = float(value)

    def as_settings(self):
        kind = {"style": self.style_name}
        kind.update((item.label, item.value()) for item in self.parameters)
        return kind

    def load(self, program_path, kind):
        self.style_name = kind.get("style", self.style_name)
        _loading.append(True)
        try:
            self.style = self.style_name
        finally:
            _loading.pop()
        values = {key: value for key, value in kind.items() if key != "style"}
        self.reset_parameters(program_path, values)


class InkridgeSettings(bpy.types.PropertyGroup):
    enabled: bpy.props.BoolProperty(
        name="Inkridge lines", description="Also draw the line drawing when rendering")
    program: bpy.props.StringProperty(
        name="Program", subtype="FILE_PATH",
        description="The inkridge program; empty: the one on PATH or beside the add-on")
    passes_folder: bpy.props.StringProperty(
        name="Passes", subtype="DIR_PATH",
        description="Where the render passes are written for Inkridge; empty: a temporary folder")

    depthThreshold: bpy.props.FloatProperty(name="Depth Threshold", default=10.0, min=0.0)
    creaseAngle: bpy.props.FloatProperty(name="Crease Angle", default=20.0, min=0.0, max=180.0)
    fadeNear: bpy.props.FloatProperty(name="Fade Near", default=10.0, min=0.0)
    fadeFar: bpy.props.FloatProperty(name="Fade Far", default=1000.0, min=0.0)
    creaseClearRadius: bpy.props.FloatProperty(name="Crease Clearing Radius", default=5.0,
                                               min=0.0)
    idChangeIsCrease: bpy.props.BoolProperty(name="Id Change Is Crease", default=False)
    minChainLength: bpy.props.IntProperty(name="Minimum Chain Length", default=5, min=0)
    fitTolerance: bpy.props.FloatProperty(name="Fitting Tolerance", default=1.0, min=0.0)

    silhouette: bpy.props.PointerProperty(type=InkridgeLineKind)
    crease: bpy.props.PointerProperty(type=InkridgeLineKind)
    # Keys the fit chose that have no field here (its depth handling, smooth objects), as JSON.
    fitted_extra: bpy.props.StringProperty(default="{}")
    last_error: bpy.props.StringProperty(description="The last message of a failed drawing")

    def line_kind(self, name):
        return self.silhouette if name == "silhouette" else self.crease

    def as_settings(self):
        settings = {key: getattr(self, key) for key in settings_file.TOP_LEVEL_KEYS}
        for name in settings_file.LINE_KINDS:
            settings[name] = self.line_kind(name).as_settings()
        settings.update(json.loads(self.fitted_extra or "{}"))
        return settings

    def load(self, program_path, settings):
        """Takes the values of a settings document; keys without a field are kept aside."""
        extra = {}
        for key, value in settings.items():
            if key in settings_file.TOP_LEVEL_KEYS:
                setattr(self, key, value)
            elif key in settings_file.LINE_KINDS:
                self.line_kind(key).load(program_path, value)
            else:
                extra[key] = value
        self.fitted_extra = json.dumps(extra)


def current_program(context):
    return program.find_program(context.scene.inkridge.program)


CLASSES = (InkridgeParameter, InkridgeLineKind, InkridgeSettings)


def register():
    for cls in CLASSES:
        bpy.utils.register_class(cls)
    bpy.types.Scene.inkridge = bpy.props.PointerProperty(type=InkridgeSettings)


def unregister():
    del bpy.types.Scene.inkridge
    for cls in reversed(CLASSES):
        bpy.utils.unregister_class(cls)
