#!/usr/bin/env python3
"""Usage: .ci/hide_packages.py KEEP-LIST UPPER

Prepares the upper layer of an overlay of the root file system in which every installed
Debian package that KEEP-LIST (one package name a line, '#' for comments) does not name
is hidden, as if it had never been installed:

  - each of its files, and each of its folders that no kept package shares, is whited out
    (a character device 0/0, which overlayfs shows as absent); a folder whited out hides
    whatever else lies in it;
  - each link of /etc/alternatives that leads to a file whited out is whited out too;
  - dpkg's status holds the kept packages alone.

The folders above the whiteouts are made in UPPER with the owner and mode of the root's
own, so that the overlay shows them unchanged. Nothing outside UPPER is written. A package
of another architecture than dpkg's own (or "all") is hidden even where KEEP-LIST names it,
since the list names a machine of the native architecture alone.

Prints the hidden packages, one a line, and at the end a line that counts them and their
paths. Writes the paths whited out to UPPER/../hidden-paths.txt, for the check that none
shows in the overlay.
"""

import os
import subprocess
import sys

STATUS = "/var/lib/dpkg/status"
INFO = "/var/lib/dpkg/info"


def read_keep(path):
    """The package names to keep; a name ending in '*' keeps every package it begins."""
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def kept(name, keep):
    return name in keep or any(k.endswith("*") and name.startswith(k[:-1]) for k in keep)


def paragraphs(path):
    with open(path, encoding="utf-8") as f:
        return [p for p in f.read().split("\n\n") if p.strip()]


def field(paragraph, name):
    prefix = name + ": "
    for line in paragraph.splitlines():
        if line.startswith(prefix):
            return line[len(prefix):].strip()
    return ""


def canonical(path):
    """path with its folder's links resolved (/lib/x is /usr/lib/x), but not its own."""
    return os.path.join(os.path.realpath(os.path.dirname(path)), os.path.basename(path))


def files_of(name, arch):
    for stem in (f"{name}:{arch}", name):
        path = os.path.join(INFO, stem + ".list")
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="surrogateescape") as f:
                return [canonical(line.rstrip("\n")) for line in f
                        if line.strip() not in ("", "/.")]
    return []


def make_parents(upper, path):
    """Makes the folders above path in upper, each with the root's owner and mode."""
    parent = os.path.dirname(path)
    missing = []
    while parent not in ("", "/") and not os.path.isdir(upper + parent):
        missing.append(parent)
        parent = os.path.dirname(parent)
    for folder in reversed(missing):
        info = os.lstat(folder)
        os.mkdir(upper + folder)
        os.chown(upper + folder, info.st_uid, info.st_gid)
        os.chmod(upper + folder, info.st_mode & 0o7777)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[0])
    keep = read_keep(sys.argv[1])
    upper = os.path.abspath(sys.argv[2])
    native = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                            text=True).stdout.strip()

    status = paragraphs(STATUS)
    kept_paragraphs, hidden = [], []
    for paragraph in status:
        name, arch = field(paragraph, "Package"), field(paragraph, "Architecture")
        if kept(name, keep) and arch in (native, "all"):
            kept_paragraphs.append(paragraph)
        elif field(paragraph, "Status").endswith(" installed"):
            hidden.append((name, arch))

    kept_paths = set()
    for paragraph in kept_paragraphs:
        kept_paths.update(files_of(field(paragraph, "Package"), field(paragraph, "Architecture")))
    hidden_paths = set()
    for name, arch in hidden:
        hidden_paths.update(p for p in files_of(name, arch) if p not in kept_paths)
    # The links of the alternatives that lead into what is hidden.
    alternatives = "/etc/alternatives"
    if os.path.isdir(alternatives):
        for entry in os.listdir(alternatives):
            link = os.path.join(alternatives, entry)
            if os.path.islink(link) and os.path.realpath(link) in hidden_paths:
                hidden_paths.add(link)

    # Only what exists, and only the topmost of a hidden subtree: a whiteout hides all below.
    whiteouts = []
    chosen = set()
    for path in sorted((p for p in hidden_paths if os.path.lexists(p)), key=len):
        parent = os.path.dirname(path)
        while parent not in ("", "/") and parent not in chosen:
            parent = os.path.dirname(parent)
        if parent in chosen:
            continue
        chosen.add(path)
        whiteouts.append(path)
    whiteouts.sort()
    for path in whiteouts:
        make_parents(upper, path)
        os.mknod(upper + path, 0o600 | 0o020000, os.makedev(0, 0))

    make_parents(upper, STATUS)
    with open(upper + STATUS, "w", encoding="utf-8") as f:
        f.write("\n\n".join(kept_paragraphs) + "\n\n")
    info = os.stat(STATUS)
    os.chmod(upper + STATUS, info.st_mode & 0o7777)

    with open(os.path.join(os.path.dirname(upper), "hidden-paths.txt"), "w",
              encoding="utf-8", errors="surrogateescape") as f:
        f.write("".join(p + "\n" for p in whiteouts))
    for name, arch in sorted(hidden):
        print(name if arch in (native, "all") else f"{name}:{arch}")
    print(f"{len(hidden)} packages hidden, {len(whiteouts)} paths whited out", file=sys.stderr)


if __name__ == "__main__":
    main()
