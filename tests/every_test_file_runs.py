#!/usr/bin/env python3
"""Every file of code under tests/ runs: a test that no runner names would
never fail. A file runs when a CMakeLists.txt under tests/ names it (as a
source of a test program or as the command of a test), or when a file that
runs names it (a script it starts, a module it imports). Prints the files
that nothing names and fails if there is one.

    every_test_file_runs.py [TESTS_DIR]
"""
import os
import re
import sys

CODE = (".cpp", ".sh", ".py")
# Run by hand, not by the tests: drawing the fixtures anew changes the
# golden files, whose diff is reviewed before it is committed.
BY_HAND = {"fixtures/make.sh": "draws the fixtures again"}


def without_comments(text, suffix):
    """The text without whole-line comments: a name in a comment runs nothing."""
    marker = "//" if suffix == ".cpp" else "#"
    return "\n".join(line for line in text.splitlines() if not line.lstrip().startswith(marker))


def names(text, directory, path):
    """True if `text`, in `directory`, names the file at `path`."""
    relative = os.path.relpath(path, directory)
    # The path as a word of its own, or after a directory variable
    # (${CMAKE_CURRENT_SOURCE_DIR}/..., "$here/...").
    if re.search(r'(?:^|(?<=[\s"\'(=])|(?<=\}/)|(?<=\$here/))' + re.escape(relative) + r'(?![\w.-])', text, re.M):
        return True
    if path.endswith(".py") and os.path.dirname(path) == directory:
        module = re.escape(os.path.basename(path)[:-3])
        return re.search(r"^\s*(?:import\s+%s\b|from\s+%s\s+import\b)" % (module, module), text, re.M) is not None
    return False


def main():
    tests = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
    files, runners = [], []
    for folder, _, entries in os.walk(tests):
        for entry in sorted(entries):
            path = os.path.join(folder, entry)
            if entry == "CMakeLists.txt":
                runners.append((folder, without_comments(open(path, encoding="utf-8").read(), ".txt")))
            elif entry.endswith(CODE):
                files.append(path)
    if not runners or not files:
        print("FAIL: no CMakeLists.txt or no test files under %s" % tests)
        return 1
    unnamed = [f for f in files if os.path.relpath(f, tests) not in BY_HAND]
    # A file that runs may start others; go on until no more are found.
    found = True
    while found:
        found = False
        for path in list(unnamed):
            if any(names(text, folder, path) for folder, text in runners):
                unnamed.remove(path)
                suffix = os.path.splitext(path)[1]
                runners.append((os.path.dirname(path), without_comments(open(path, encoding="utf-8").read(), suffix)))
                found = True
    for path in unnamed:
        print("FAIL: %s is run by no test: name it in a CMakeLists.txt under tests/" % os.path.relpath(path, tests))
    print("%d files run, %d not" % (len(files) - len(BY_HAND) - len(unnamed), len(unnamed)))
    return 1 if unnamed else 0


if __name__ == "__main__":
    sys.exit(main())
