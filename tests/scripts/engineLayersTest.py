"""scripts/engine_layers.py on small trees written here: a clean tree passes,
and each kind of fault is told with its file and makes the check fail."""
import importlib.util
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', '..', 'scripts', 'engine_layers.py')
spec = importlib.util.spec_from_file_location('engine_layers', SCRIPT)
layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(layers)

LIBRARIES = 'platform core resource geometry render effect input sound media network game'


def write_tree(root, files, libraries=LIBRARIES):
    with open(os.path.join(root, 'CMakeLists.txt'), 'w') as cmake:
        cmake.write(f'project(x)\nset(GW_ENGINE_LIBRARIES {libraries})\n')
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), 'w') as source:
            source.write(text)


def run(files, libraries=LIBRARIES):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files, libraries)
        out = io.StringIO()
        faults = layers.check(root, out=out)
        return faults, out.getvalue()


class EngineLayers(unittest.TestCase):
    def test_includes_of_lower_levels_and_system_headers_pass(self):
        faults, told = run({
            'render/model/uModel.cpp': '#include "render/model/uModel.h"\n#include "geometry/ZeGeom.h"\n'
                                       '#include "core/ZeError.h"\n#include <SDL2/SDL.h>\n#include <vector>\n',
            'effect/sEffect.cpp': '#include "render/sRender.h"\n#include "platform/os/File.h"\n',
            'game/g.cpp': '#include "effect/sEffect.h"\n#include "network/n.h"\n',
        })
        self.assertEqual(faults, 0, told)

    def test_each_kind_of_fault_is_told(self):
        cases = [
            # (file, its text, what the report names)
            ('render/model/uActorModel.cpp', '  #  include "effect/sEffect.h"\n',
             'upward (above): render/model/uActorModel.cpp -> effect/sEffect.h'),
            ('sound/s.cpp', '#include "input/sPad.h"\n', 'upward (a peer): sound/s.cpp -> input/sPad.h'),
            ('core/app/a.h', '#include <game/flow/x.h>\n', 'upward (above): core/app/a.h -> game/flow/x.h'),
            ('geometry/g.cpp', '#include "tools/collision/SbcBuilder.h"\n',
             'not a library: geometry/g.cpp -> tools/collision/SbcBuilder.h'),
        ]
        for path, text, named in cases:
            with self.subTest(path=path):
                faults, told = run({path: text})
                self.assertEqual(faults, 1, told)
                self.assertIn(named, told)

    def test_the_library_list_and_the_levels_must_agree(self):
        faults, told = run({}, LIBRARIES + ' physics')
        self.assertEqual(faults, 1, told)
        self.assertIn('"physics" of GW_ENGINE_LIBRARIES has no level', told)
        faults, told = run({}, LIBRARIES.replace(' media', ''))
        self.assertEqual(faults, 1, told)
        self.assertIn('"media" has a level here but is not in GW_ENGINE_LIBRARIES', told)


if __name__ == '__main__':
    result = unittest.main(exit=False, verbosity=2).result
    failed = len(result.failures) + len(result.errors)
    print(f'{result.testsRun - failed} passed, {failed} failed')
    sys.exit(1 if failed else 0)
