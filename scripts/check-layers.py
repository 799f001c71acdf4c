#!/usr/bin/env python3
"""Checks that no source file includes a header of a layer above its own.

Each folder of src/ may include itself and the folders listed for it (and, through them, what
they may include). Prints each include that runs upward and exits 1 when there is one."""
import pathlib
import re
import sys

# Folder: the folders directly beneath it. Programs (main files) may also use the print system
# and the service.
BENEATH = {
    "files": [],
    "graphics": [],
    "resources": [],
    "barcode": ["graphics"],
    "layout": ["graphics", "files"],
    "catalogue": ["layout", "resources"],
    "model": ["barcode", "layout", "resources"],
    "data": ["model", "files"],
    "output": ["data", "catalogue"],
    "printing": ["output"],
    "app": ["output"],
    "service": ["app"],
    "design": ["app"],
}
PROGRAMS = {"src/app/main.cpp", "src/design/designer_main.cpp"}


def allowed(folder, seen=None):
    seen = set() if seen is None else seen
    if folder in seen:
        return seen
    seen.add(folder)
    for lower in BENEATH[folder]:
        allowed(lower, seen)
    return seen


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    include = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
    faults = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(root).as_posix()
        folder = relative.split("/")[1]
        if folder not in BENEATH:
            faults.append(f"{relative}: folder {folder} has no place in the layers")
            continue
        may = allowed(folder) | ({"printing", "service"} if relative in PROGRAMS else set())
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = include.match(line)
            if match and match.group(1) in BENEATH and match.group(1) not in may:
                faults.append(f"{relative}:{number}: {folder} includes {match.group(1)}, a layer above it")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
