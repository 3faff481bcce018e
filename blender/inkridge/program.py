"""Running the inkridge program: finding it, asking it to describe its settings, fitting and
rendering.

The program is run without a shell, every argument passed as it is, so no file or object name
can change what runs."""

import json
import os
import shutil
import subprocess

PROGRAM_NAME = "inkridge"


class ProgramError(Exception):
    """The program could not be run or refused the work; the text is the program's message."""


def find_program(configured=""):
    """The program to run: the one the user configured, else one on PATH, else one beside the
    add-on's folder (an installed tree: lib/inkridge/blender/inkridge -> bin/inkridge)."""
    if configured:
        return os.path.abspath(bpy_path(configured))
    on_path = shutil.which(PROGRAM_NAME)
    if on_path:
        return on_path
    here = os.path.dirname(os.path.abspath(__file__))
    for candidate in (os.path.join(here, PROGRAM_NAME),
                      os.path.join(here, "..", "..", "..", "..", "bin", PROGRAM_NAME)):
        if os.access(candidate, os.X_OK):
            return os.path.normpath(candidate)
    return ""


def bpy_path(path):
    """Blender's '//' paths are relative to the .blend file."""
    try:
        import bpy
        return bpy.path.abspath(path)
    except ImportError:
        return path


def run(program, arguments, timeout=None):
    """Runs the program and answers its standard output; raises ProgramError with the
    program's own message when it fails."""
    if not program:
        raise ProgramError("the inkridge program was not found: set its path in the Inkridge panel")
    try:
        done = subprocess.run([program] + list(arguments), capture_output=True, text=True,
                              timeout=timeout, check=False)
    except OSError as error:
        raise ProgramError(f"{program}: {error.strerror}") from error
    except subprocess.TimeoutExpired as error:
        raise ProgramError(f"{program}: no answer within {timeout} s") from error
    if done.returncode != 0:
        message = done.stderr.strip().splitlines()
        errors = [line for line in message if "error" in line or "failed" in line]
        raise ProgramError((errors or message or [f"exit status {done.returncode}"])[-1])
    return done.stdout


_descriptions = {}


def describe(program):
    """Every setting as the program describes it (`inkridge settings --describe`): the effect's
    top-level settings in its panel's order, each style's parameters and the host's own keys,
    each with key, label, group, kind, unit, default, range and step. Cached per program file,
    so that a rebuilt or replaced program is asked again."""
    try:
        version = os.stat(program).st_mtime_ns if program else None
    except OSError:
        version = None
    key = (program, version)
    if key not in _descriptions:
        _descriptions[key] = json.loads(run(program, ["settings", "--describe"], timeout=30))
    return _descriptions[key]


def default_settings(program):
    return json.loads(run(program, ["settings"], timeout=30))


def supports_fit(program):
    try:
        return "--fit" in run(program, ["settings", "--help"], timeout=30)
    except ProgramError:
        return False


def fit_settings(program, passes):
    return json.loads(run(program, ["settings", "--fit", passes], timeout=300))


def render(program, passes, output, settings_file, extra=()):
    run(program, ["render", passes, "-o", output, "--settings", settings_file, "-q", *extra])
