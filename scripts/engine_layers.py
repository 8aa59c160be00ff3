#!/usr/bin/env python3
"""Checks that the engine libraries include downward only: each library's
sources include headers of its own library and of the levels below it, never
of a library of its own level or above, nor of the folders that are no
library (tools/, tests/, app/, bench/, fuzz/). Every library that
CMakeLists.txt lists in GW_ENGINE_LIBRARIES must have a level here, and every
level's library must be listed there.

  scripts/engine_layers.py [ROOT]          check; print the includes that point up
  scripts/engine_layers.py --edges [ROOT]  also print every edge between two libraries
"""
import collections
import os
import re
import sys

# Lowest first; the libraries of one level are peers and include none of each other.
LEVELS = [
    ['platform'],
    ['core'],
    ['resource'],
    ['geometry'],
    ['render'],
    ['input', 'sound', 'media', 'network'],
    # The effect lists name the pads' vibrations and the sounds' requests.
    ['effect'],
    ['game'],
]
# Folders beside the libraries that no library may include.
NOT_LIBRARIES = ['tools', 'tests', 'app', 'bench', 'fuzz']

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([A-Za-z0-9_]+)/([^">]+)[">]')
LIST = re.compile(r'set\(\s*GW_ENGINE_LIBRARIES\s+([^)]*)\)')


def level_of():
    return {library: n for n, names in enumerate(LEVELS) for library in names}


def listed_libraries(root):
    """The libraries CMakeLists.txt builds as the engine, in its order."""
    with open(os.path.join(root, 'CMakeLists.txt'), errors='replace') as cmake:
        match = LIST.search(cmake.read())
    return match.group(1).split() if match else None


def include_edges(root, library):
    """(source, included library, included path) of every project include of one library."""
    base = os.path.join(root, library)
    for folder, _, names in os.walk(base):
        for name in sorted(names):
            if not name.endswith(('.h', '.hpp', '.cpp', '.c', '.inl')):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            with open(path, errors='replace') as source:
                for line in source:
                    match = INCLUDE.match(line)
                    if match:
                        yield rel, match.group(1), match.group(1) + '/' + match.group(2)


def check(root, show_edges=False, out=sys.stdout):
    """Prints what is wrong; answers the number of faults."""
    levels = level_of()
    faults = 0
    listed = listed_libraries(root)
    if listed is None:
        print('CMakeLists.txt: no GW_ENGINE_LIBRARIES list', file=out)
        return 1
    for library in listed:
        if library not in levels:
            print(f'library "{library}" of GW_ENGINE_LIBRARIES has no level here', file=out)
            faults += 1
    for library in levels:
        if library not in listed:
            print(f'library "{library}" has a level here but is not in GW_ENGINE_LIBRARIES', file=out)
            faults += 1
    print('order, lowest first: ' + ' < '.join(', '.join(names) for names in LEVELS), file=out)
    edges = collections.defaultdict(list)
    for library in listed:
        if library not in levels:
            continue
        for source, target, included in include_edges(root, library):
            if target == library:
                continue
            if target in NOT_LIBRARIES:
                print(f'not a library: {source} -> {included}', file=out)
                faults += 1
                continue
            if target not in levels:
                continue  # a system or third-party header in a folder of its own
            edges[(library, target)].append(f'{source} -> {included}')
            if levels[target] >= levels[library]:
                kind = 'a peer' if levels[target] == levels[library] else 'above'
                print(f'upward ({kind}): {source} -> {included}', file=out)
                faults += 1
    if show_edges:
        for (a, b), files in sorted(edges.items()):
            print(f'{a} -> {b}: {len(files)}', file=out)
    return faults


def main(argv):
    show_edges = '--edges' in argv
    args = [a for a in argv[1:] if a != '--edges']
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    return 1 if check(root, show_edges) else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
