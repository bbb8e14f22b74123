#!/usr/bin/env python3
"""check_no_pixel_code.py: fails when an executable links a font or image library or carries
the pixel path's code (FreeType, libpng, pm::font, pm::pixel symbols).

    check_no_pixel_code.py PROGRAM            exit 0 when PROGRAM is free of them
    check_no_pixel_code.py --expect-found P   exit 0 when P does carry them (the check can see)
"""
import subprocess
import sys

LIBRARIES = ("libfreetype", "libpng", "libfontconfig", "libharfbuzz", "libxcb")
SYMBOLS = ("FT_Init_FreeType", "png_image_", "pm::font::", "pm::pixel::")


def findings(program):
    found = []
    dynamic = subprocess.run(["readelf", "-d", program], capture_output=True, text=True,
                             check=True).stdout
    for line in dynamic.splitlines():
        if "(NEEDED)" in line and any(lib in line for lib in LIBRARIES):
            found.append("links " + line.split("[", 1)[-1].rstrip("]"))
    symbols = subprocess.run(["nm", "-C", program], capture_output=True, text=True).stdout
    for symbol in SYMBOLS:
        if symbol in symbols:
            found.append("carries " + symbol)
    return found


def main():
    expect_found = sys.argv[1] == "--expect-found"
    program = sys.argv[-1]
    found = findings(program)
    if expect_found:
        if not found:
            print(f"{program}: no pixel code found where it is linked: the check sees nothing")
            return 1
        print(f"{program}: found, as expected: {', '.join(found)}")
        return 0
    for item in found:
        print(f"{program} {item}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
