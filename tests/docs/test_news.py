#!/usr/bin/env python3
"""NEWS.md and debian/changelog kept in step: the newest release of each has the same version
and the same date, and every release of the changelog has its section in NEWS.md. Exit 77
(skipped) without dpkg-parsechangelog."""
import datetime
import email.utils
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SECTION = re.compile(r"^## (\S+) \((\d{1,2} \w+ \d{4})\)$", re.MULTILINE)


def main():
    if not shutil.which("dpkg-parsechangelog"):
        print("SKIPPED: no dpkg-parsechangelog (dpkg-dev) to read debian/changelog")
        return 77
    news = {version: date for version, date in SECTION.findall((ROOT / "NEWS.md").read_text())}
    if not news:
        print("FAILED: NEWS.md has no release section (## VERSION (DAY MONTH YEAR))")
        return 1
    newest = SECTION.search((ROOT / "NEWS.md").read_text()).group(1)
    out = subprocess.run(["dpkg-parsechangelog", "-l", str(ROOT / "debian" / "changelog"),
                          "--all", "-S", "Version"], capture_output=True, text=True, check=True)
    versions = out.stdout.split()
    date = subprocess.run(["dpkg-parsechangelog", "-l", str(ROOT / "debian" / "changelog"),
                           "-S", "Date"], capture_output=True, text=True, check=True).stdout
    day = email.utils.parsedate_to_datetime(date.strip()).date()
    failures = []
    if versions[0] != newest:
        failures.append(f"the newest release is {versions[0]} in debian/changelog but {newest} "
                        f"in NEWS.md")
    for version in versions:
        if version not in news:
            failures.append(f"release {version} of debian/changelog has no section in NEWS.md")
    if newest in news:
        stated = datetime.datetime.strptime(news[newest], "%d %B %Y").date()
        if stated != day:
            failures.append(f"NEWS.md dates {newest} {stated}, debian/changelog {day}")
    for failure in failures:
        print(f"FAILED: {failure}")
    if not failures:
        print(f"passed: {newest} of {day} in NEWS.md and debian/changelog")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
