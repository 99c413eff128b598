#!/usr/bin/env python3
"""Checks the include order of the layers and of the families inside them.

A file may include its own family, a family of a lower level in its own layer,
and any family of a lower layer; families of one level may include each other.
Includes name the family from the layer's root ("net/qkPomelo.h",
"engine/scene/Node.h"). The order is the README's (section "Layout").
Usage: check_includes.py [project root]; exits 1 and lists what breaks it.
"""
import os
import re
import sys

# Layers, lowest first: (name, folder, include root, family levels or None).
LAYERS = [
    ("engine", "platform/engine", "platform", [
        ["base"],
        ["services"],
        # The director's graph: nodes run actions, the director drives GL, touches
        # and transitions, sprites are nodes drawn through GL.
        ["scene", "actions", "input", "gl", "sprites", "text"],
        # The HTTP client and the script runtime.
        ["network", "script"],
    ]),
    ("android", "platform/android", "platform", None),
    ("analytics", "platform/analytics", "platform", None),
    ("channel", "platform/channel", "platform", None),
    ("qkCore", "libs/qkCore", "libs/qkCore", [
        ["base"],
        ["io", "math"],
        ["device", "ai", "net", "draw"],
        ["text", "actor"],
        ["ui"],
    ]),
    ("game", "Classes", "Classes", None),
    ("entry", "proj.android/jni", "proj.android/jni", None),
]
# Families inside top folders of the game layer, lowest first. The top folders
# themselves are unordered (managers and messages call each other both ways),
# and so are the files at a top folder's root, which the whole game reaches.
GAME_FAMILIES = {
    # The board asks the fight manager for its layouts and refills, and the
    # manager drives the board: one level.
    "fight": [["board", "model"], ["controller"], ["replay", "screen"]],
    # The update check shows tips and the waiting indicator; menus play sounds.
    "shell": [["text"], ["ui", "platform"], ["screens"]],
}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(rel):
    for index, (name, folder, root, levels) in enumerate(LAYERS):
        if rel == folder or rel.startswith(folder + "/"):
            return index
    return None


def family_of(index, rel):
    """(family, level) of a file of layer index; level None when unordered."""
    name, folder, root, levels = LAYERS[index]
    inner = rel[len(folder) + 1:]
    if name == "game":
        parts = inner.split("/")
        if parts[0] not in GAME_FAMILIES or len(parts) < 3:
            return None, None
        for level, families in enumerate(GAME_FAMILIES[parts[0]]):
            if parts[1] in families:
                return parts[0] + "/" + parts[1], level
        return parts[0] + "/" + parts[1], -1
    if levels is None:
        return None, None
    if "/" not in inner:
        return "", None
    family = inner.split("/", 1)[0]
    for level, families in enumerate(levels):
        if family in families:
            return family, level
    return family, -1


def resolve(project, rel, target):
    """Project-relative path of an include, and whether it named its root."""
    for name, folder, root, levels in LAYERS:
        path = os.path.normpath(os.path.join(root, target))
        if os.path.isfile(os.path.join(project, path)) and layer_of(path) is not None:
            return path, True
    here = os.path.normpath(os.path.join(os.path.dirname(rel), target))
    if os.path.isfile(os.path.join(project, here)):
        return here, False
    return None, False


def check(project):
    problems = []
    for name, folder, root, levels in LAYERS:
        top = os.path.join(project, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            for filename in sorted(filenames):
                if not filename.endswith(SOURCE_SUFFIXES):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, filename), project)
                problems += check_file(project, rel)
    return problems


def check_file(project, rel):
    problems = []
    own_layer = layer_of(rel)
    own_family, own_level = family_of(own_layer, rel)
    if own_family == "":
        return ["%s: not in a family folder" % rel]
    if own_level == -1:
        return ["%s: family '%s' is not in the order" % (rel, own_family)]
    with open(os.path.join(project, rel), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            path, from_root = resolve(project, rel, target)
            if path is None:
                continue  # a third-party header written with quotes
            where = "%s:%d: includes \"%s\"" % (rel, number, target)
            layer = layer_of(path)
            if layer is None:
                problems.append("%s, which is outside the layers" % where)
                continue
            if layer > own_layer:
                problems.append("%s of the higher layer %s" % (where, LAYERS[layer][0]))
                continue
            if (LAYERS[own_layer][3] is not None or LAYERS[own_layer][0] == "game") and not from_root:
                problems.append("%s: name it from the layer's root (%s/...)" % (
                    where, family_of(layer, path)[0] or LAYERS[layer][2]))
                continue
            if layer < own_layer or own_level is None:
                continue
            family, level = family_of(layer, path)
            if family and own_family and family.split("/")[0] != own_family.split("/")[0]:
                continue  # other top folders of the game are unordered
            if level is not None and level > own_level:
                problems.append("%s of the family %s, above %s" % (where, family, own_family))
    return problems


def main():
    project = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(os.path.dirname(__file__), ".."))
    problems = check(project)
    for problem in problems:
        print(problem)
    if problems:
        print("%d include(s) break the layer order (README, Layout)" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
