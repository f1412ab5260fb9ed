#!/usr/bin/env python3
"""write_zip.py ZIP FOLDER EPOCH: writes ZIP from every file below FOLDER,
named by its path from FOLDER's parent (so that the ZIP holds FOLDER as its
one top folder), in sorted order, every entry with the time EPOCH (seconds
since 1970, UTC) and its file's permission bits, and nothing else of the
files: no owner, no access or change time. The same tree gives the same
bytes wherever and whenever it is written."""
import os
import stat
import sys
import time
import zipfile


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    target, folder, epoch = sys.argv[1], os.path.abspath(sys.argv[2]), int(sys.argv[3])
    # A ZIP's times start in 1980.
    when = time.gmtime(max(epoch, 315532800))[:6]
    base = os.path.dirname(folder)
    names = []
    for parent, _, files in os.walk(folder):
        names.extend(os.path.relpath(os.path.join(parent, f), base).replace(os.sep, "/") for f in files)
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in sorted(names):
            path = os.path.join(base, name)
            entry = zipfile.ZipInfo(name, date_time=when)
            entry.create_system = 3  # Unix, whose permission bits follow
            entry.external_attr = (stat.S_IFREG | stat.S_IMODE(os.stat(path).st_mode)) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data:
                archive.writestr(entry, data.read(), compresslevel=9)


if __name__ == "__main__":
    main()
