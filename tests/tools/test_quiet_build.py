#!/usr/bin/env python3
"""test_quiet_build.py SCRIPT: tools/quiet_build.sh on a one-file CMake project, started as make
run starts it (from a make, so that the build's makes would count as sub-makes): a build that
works prints a few lines; one that fails prints the compiler's error whole, without the
directory lines of sub-makes, and fails."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None


class QuietBuild(unittest.TestCase):
    def build(self, source):
        folder = tempfile.mkdtemp(prefix="quiet-build-")
        self.addCleanup(subprocess.run, ["rm", "-rf", folder])
        with open(os.path.join(folder, "CMakeLists.txt"), "w") as f:
            f.write("cmake_minimum_required(VERSION 3.16)\nproject(tiny CXX)\n"
                    "add_executable(tiny tiny.cpp)\n")
        with open(os.path.join(folder, "tiny.cpp"), "w") as f:
            f.write(source)
        environment = dict(os.environ, MAKELEVEL="1", MAKEFLAGS="w")
        return subprocess.run([SCRIPT, os.path.join(folder, "build"), "2", "tiny"], cwd=folder,
                              capture_output=True, text=True, env=environment, timeout=100)

    def test_a_build_that_works_takes_a_few_lines(self):
        result = self.build("int main() { return 0; }\n")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        lines = result.stdout.splitlines()
        self.assertLessEqual(len(lines), 4, result.stdout)
        self.assertIn("Built", lines[-1])
        self.assertEqual(result.stderr, "")

    def test_a_build_that_fails_shows_the_error_whole(self):
        result = self.build("int main() { return undeclared_name; }\n")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("tiny.cpp", result.stderr)
        self.assertIn("undeclared_name", result.stderr)
        self.assertIn("error", result.stderr)
        self.assertNotIn("Entering directory", result.stderr)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
