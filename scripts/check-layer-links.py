#!/usr/bin/env python3
"""Checks the built module libraries for calls that reach up past the include rules: a lower
folder's library must not need a symbol that only a higher folder's library defines (a function
declared by hand in a lower folder and defined in a higher one, for instance).
Reads build/ (or the folder given); prints every such symbol and exits 1 when there is one."""
import os
import subprocess
import sys

# Lowest first; the libraries as module/CMakeLists.txt names them.
LAYERS = [('frame', 'libvx_module_frame.a'), ('data', 'libvx_module_data.a'),
          ('widgets', 'widgets/libvx_widgets.a'), ('services', 'libvx_module_services.a'),
          ('insurance', 'libvx_module_insurance.a'), ('windows', 'libvx_module_windows.a'),
          ('entry', 'libvx_module.a')]
STRONG = set('TDBR')


def symbols(library):
    out = subprocess.run(['nm', '--format=posix', library], capture_output=True, text=True,
                         check=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2 or fields[0].endswith(':'):
            continue
        name, kind = fields[0], fields[1]
        if kind == 'U':
            undefined.add(name)
        elif kind in STRONG:
            defined.add(name)
    return defined, undefined


def demangle(name):
    return subprocess.run(['c++filt', name], capture_output=True, text=True).stdout.strip()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'build')
    module = os.path.join(build, 'module')
    tables = []
    for layer, library in LAYERS:
        path = os.path.join(module, library)
        if not os.path.exists(path):
            print(f'check-layer-links: {path} is not built', file=sys.stderr)
            return 2
        tables.append((layer, *symbols(path)))
    found = False
    for i, (layer, _, undefined) in enumerate(tables):
        below = set().union(*(d for _, d, _ in tables[:i + 1]))
        for higher, defined, _ in tables[i + 1:]:
            for name in sorted((undefined & defined) - below):
                print(f'{layer} needs {demangle(name)} from {higher}')
                found = True
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
