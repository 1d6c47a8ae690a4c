#!/usr/bin/env python3
"""Unpacks the release zip and checks it against the build and the sources.

  check_package.py ZIP BUILD_DIR

The zip is named after the project's version and holds exactly one folder, Quillet-VERSION, with
Quillet.dll, quillet.exe, the repository's ASM libraries byte for byte, 使用说明.txt, the pictures
the manual shows (说明图片/), README.md, LICENSE and CHANGELOG.md. Its Quillet.dll is the one the
static module checks passed (the SHA-256 they recorded beside BUILD_DIR/Quillet.dll) and both
binaries carry the version resource of this version and no link time; quillet.exe is a 32-bit
console program. The text files have CR LF line ends, a UTF-8 byte-order mark where they are not
ASCII, and the manual holds every heading of docs/使用说明.md and no Markdown marks. Each name is
stored in code page 936 with its UTF-8 form in the Unicode path field; every entry has the same
time stamp."""
import hashlib
import os
import re
import struct
import sys
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "pe"))
import check_module  # noqa: E402
import version_resource  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def unicode_path(info):
    """The name as stored (code page 936) and as the Unicode path field gives it."""
    stored = info.filename.encode("cp437") if not info.flag_bits & 0x800 else info.filename.encode("utf-8")
    extra = info.extra
    while len(extra) >= 4:
        tag, size = struct.unpack_from("<HH", extra)
        if tag == 0x7075:
            version, crc = struct.unpack_from("<BI", extra, 4)
            check(version == 1 and crc == zlib.crc32(stored), "%r: Unicode path field out of step" % stored)
            return stored.decode("cp936"), extra[9:4 + size].decode("utf-8")
        extra = extra[4 + size:]
    return stored.decode("cp936"), None


def link_time(data):
    """The COFF header's time stamp: 0 when the linker left the link time out."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return struct.unpack_from("<I", data, pe + 8)[0]


def pe_machine(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    machine = struct.unpack_from("<H", data, pe + 4)[0]
    magic, = struct.unpack_from("<H", data, pe + 24)
    subsystem, = struct.unpack_from("<H", data, pe + 24 + 68)
    return machine, magic, subsystem


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, build = sys.argv[1:3]
    version = check_module.project_version()
    check(os.path.basename(path) == "Quillet-%s-win32.zip" % version,
          "the zip is called %s, expected Quillet-%s-win32.zip" % (os.path.basename(path), version))
    top = "Quillet-%s/" % version

    files = {}
    with zipfile.ZipFile(path) as archive:
        check(archive.testzip() is None, "a member's CRC does not match")
        stamps = set()
        names = []
        for info in archive.infolist():
            name, utf8 = unicode_path(info)
            check(utf8 is None if name.isascii() else utf8 == name,
                  "%s: the Unicode path field says %r" % (name, utf8))
            stamps.add(info.date_time)
            names.append(name)
            check(name.startswith(top), "%s lies outside %s" % (name, top))
            if not info.is_dir():
                files[name[len(top):]] = archive.read(info)
        check(len(stamps) == 1, "entries carry different time stamps: %s" % sorted(stamps))
        check(names[:3] == [top, top + "ASM/", top + "说明图片/"]
              and names[3:] == sorted(names[3:], key=lambda n: n.encode("utf-8")),
              "entries are not in their fixed order: %s" % names)

    asm = os.path.join(ROOT, "ASM")
    libraries = {"ASM/" + n: open(os.path.join(asm, n), "rb").read() for n in os.listdir(asm) if n.endswith(".txt")}
    docs = os.path.join(ROOT, "docs")
    with open(os.path.join(docs, "使用说明.md"), encoding="utf-8") as f:
        shown = re.findall(r"^!\[[^\]]*\]\(([^)]*)\)\s*$", f.read(), re.M)
    check(shown, "the manual shows no picture")
    pictures = {"说明图片/" + os.path.basename(p): open(os.path.join(docs, p), "rb").read() for p in shown}
    expected = {"Quillet.dll", "quillet.exe", "使用说明.txt", "README.md", "LICENSE", "CHANGELOG.md"}
    expected |= set(libraries) | set(pictures)
    check(set(files) == expected, "contents differ: missing %s, unexpected %s"
          % (sorted(expected - set(files)), sorted(set(files) - expected)))
    for name in ["ASM/%s指令.txt" % n for n in ("push", "mov", "sub", "add", "比较", "jcc")] + ["ASM/API函数说明.txt"]:
        check(name in files, "the package lacks %s" % name)
    for name, data in list(libraries.items()) + list(pictures.items()):
        check(files.get(name) == data, "%s differs from the repository's" % name)

    dll = files.get("Quillet.dll", b"")
    checked_path = os.path.join(build, "Quillet.dll.checked")
    checked = open(checked_path).read().strip() if os.path.exists(checked_path) else None
    check(checked is not None and hashlib.sha256(dll).hexdigest() == checked,
          "the packaged Quillet.dll is not the one the static module checks passed")
    check(dll == open(os.path.join(build, "Quillet.dll"), "rb").read(), "the packaged Quillet.dll is not the build's")
    exe = files.get("quillet.exe", b"")
    check(exe[:2] == b"MZ" and pe_machine(exe) == (0x14C, 0x10B, 3), "quillet.exe is not a 32-bit console program")
    for name in ("Quillet.dll", "quillet.exe"):
        if files.get(name, b"")[:2] == b"MZ":
            check(link_time(files[name]) == 0, "%s carries its link time: a rebuild gives other bytes" % name)

    with tempfile.TemporaryDirectory() as unpacked:
        for name in ("Quillet.dll", "quillet.exe"):
            target = os.path.join(unpacked, name)
            with open(target, "wb") as f:
                f.write(files.get(name, b""))
            try:
                for problem in check_module.version_problems(target, name):
                    check(False, "packaged " + problem)
            except (ValueError, struct.error) as error:
                check(False, "packaged %s: unreadable version resource (%s)" % (name, error))

    for name in ("使用说明.txt", "README.md", "LICENSE", "CHANGELOG.md"):
        data = files.get(name, b"")
        text = data[3:] if data.startswith(b"\xef\xbb\xbf") else data
        check(b"\n" not in text.replace(b"\r\n", b""), "%s has line ends other than CR LF" % name)
        try:
            decoded = text.decode("utf-8")
        except UnicodeDecodeError:
            check(False, "%s is not UTF-8" % name)
            continue
        check(data.startswith(b"\xef\xbb\xbf") != decoded.isascii(),
              "%s: a byte-order mark belongs exactly to the files that are not ASCII" % name)

    manual = files.get("使用说明.txt", b"")[3:].decode("utf-8", "replace")
    with open(os.path.join(ROOT, "docs", "使用说明.md"), encoding="utf-8") as f:
        headings = [re.sub(r"`([^`]+)`", r"\1", m) for m in re.findall(r"^#{1,6}\s+(.*)$", f.read(), re.M)]
    for heading in headings:
        check(heading in manual, "the text manual lacks the heading %r" % heading)
    for mark in ("![", "](", "**", "`", "\n#"):
        check(mark not in manual, "the text manual still holds the Markdown mark %r" % mark)
    check("使用说明" in manual and "ASM" in manual, "the text manual is not the manual")
    for picture in pictures:
        check(picture.replace("/", "\\") in manual, "the text manual does not point to %s" % picture)

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("Package checks passed: %s, %d files, Quillet.dll %s." % (os.path.basename(path), len(files), checked[:12]))


if __name__ == "__main__":
    main()
