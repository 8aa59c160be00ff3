#!/usr/bin/env python3
"""Lists the include edges between core's sub-folders and fails when one points
up the folder order below (the files at core's top count as the lowest level).

  scripts/core_layers.py           check; print the edges that point up
  scripts/core_layers.py --edges   print every edge between two folders
"""
import collections
import os
import re
import sys

# Lowest first: each folder includes only itself and the folders before it.
ORDER = ['', 'math', 'object', 'memory', 'io', 'unit', 'app']

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'core')
include = re.compile(r'^\s*#\s*include\s*"core/([^"]+)"')


def folder(rel):
    return rel.split('/')[0] if '/' in rel else ''


edges = collections.defaultdict(list)
unknown = []
for base, _, names in os.walk(root):
    for name in sorted(names):
        if not name.endswith(('.h', '.cpp')):
            continue
        rel = os.path.relpath(os.path.join(base, name), root)
        with open(os.path.join(base, name), errors='replace') as source:
            for line in source:
                match = include.match(line)
                if not match:
                    continue
                a, b = folder(rel), folder(match.group(1))
                for f in (a, b):
                    if f not in ORDER:
                        unknown.append(f'{rel}: folder "{f}" is not in ORDER')
                if a != b:
                    edges[(a, b)].append(f'{rel} -> {match.group(1)}')

name = lambda f: f or '(top)'
upward = [(a, b) for (a, b) in edges if a in ORDER and b in ORDER and ORDER.index(b) > ORDER.index(a)]
if '--edges' in sys.argv:
    for (a, b), files in sorted(edges.items()):
        print(f'{name(a)} -> {name(b)}: {len(files)}')
print('order, lowest first: ' + ' < '.join(name(f) for f in ORDER))
for a, b in sorted(upward):
    print(f'upward: {name(a)} -> {name(b)}')
    for f in edges[(a, b)]:
        print('   ', f)
for line in unknown:
    print(line)
sys.exit(1 if upward or unknown else 0)
