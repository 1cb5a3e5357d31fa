#!/usr/bin/env python3
"""Checks that the module's folders stack one way: entry > windows > insurance > services >
widgets > data > frame. A file includes only headers of its own folder or of folders below it.
Prints every include that reaches up and exits 1 when there is one.

Besides the usual "folder/file.h" includes this follows angle-bracket includes and relative or
absolute paths ("../", "/..."), by the folder the path resolves to."""
import os
import re
import sys

RANK = {'entry': 7, 'windows': 6, 'insurance': 5, 'services': 4,
        'widgets': 3, 'grid': 3, 'model': 3, 'data': 2, 'frame': 1}
INCLUDE = re.compile(r'\s*#\s*include\s*[<"]([^>"]+)[>"]')


def layer_of_path(path, module_root):
    """The layer of a file path inside the module, or None."""
    rel = os.path.relpath(os.path.normpath(path), module_root)
    parts = rel.split(os.sep)
    if parts[0] == '..' or parts[0] not in RANK:
        return None
    return parts[0]


def included_layer(target, including_file, module_root):
    if target.startswith('/') or target.startswith('.'):
        base = os.path.dirname(including_file)
        return layer_of_path(os.path.join(base, target), module_root)
    first = target.split('/')[0]
    if '/' in target and first in RANK:
        return first
    return None


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    module_root = os.path.join(root, 'module')
    found = False
    for folder, _, files in os.walk(module_root):
        own = layer_of_path(folder, module_root)
        if own is None:
            continue
        for name in sorted(files):
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8', errors='replace') as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    layer = included_layer(match.group(1), path, module_root)
                    if layer and RANK[layer] > RANK[own]:
                        print(f'{os.path.relpath(path, root)}:{number} includes {layer}/')
                        found = True
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
