#!/usr/bin/env python3
"""Static checks of the built modules, read with binutils' objdump (nothing is run).

  check_module.py I686_DLL X86_64_DLL

The 32-bit Quillet.dll, the product: a PE32 for i386 whose export table holds exactly the host's
entry points, DllEntry and the hex conversion (its name as code page 936 bytes); the plug-in entry
points return with a plain ret (cdecl: the host removes the arguments), DllEntry with ret 12 and
the hex conversion with ret 4 (stdcall); it imports only from Windows' own DLLs, and only functions
listed in xp-imports.txt (each checked to exist on Windows XP), and asks for no newer Windows than
XP (5.1); its version resource names the product and carries the project's version (the one of
the top CMakeLists.txt). The 64-bit build exports the same names and, for the test host only, the
entry points that drive the output window.

When every check passes, the product's SHA-256 is written beside it (Quillet.dll.checked): the
package test compares the DLL it unpacks with it."""
import hashlib
import os
import re
import subprocess
import sys

import version_resource

HERE = os.path.dirname(os.path.abspath(__file__))
HEX_EXPORT = "字节集_十六进制到字节集".encode("cp936")
PLUGIN_ENTRIES = [b"_ODBG_Plugindata", b"_ODBG_Plugininit", b"_ODBG_Pluginmenu", b"_ODBG_Pluginaction",
                  b"_ODBG_Paused", b"_ODBG_Pluginsaveudd", b"_ODBG_Pluginuddrecord", b"_ODBG_Pluginshortcut"]
EXPORTS = set(PLUGIN_ENTRIES + [b"DllEntry", HEX_EXPORT])
# How each export gives control back: a plain ret, or ret with the bytes of arguments it removes.
RETURNS = {name: "ret" for name in PLUGIN_ENTRIES}
RETURNS[b"DllEntry"] = "ret 0xc"
RETURNS[HEX_EXPORT] = "ret 0x4"
NEWEST_WINDOWS = (5, 1)
# The 64-bit test module's own additions: the test host drives the output window and the auto-fit
# object through them.
TEST_BUILD_EXPORTS = {b"QuilletTest_OutputWindowExists", b"QuilletTest_OpenOutputWindow",
                      b"QuilletTest_SetOutputText", b"QuilletTest_AppendOutputText",
                      b"QuilletTest_AppendOutputLines",
                      b"QuilletTest_FullFormatSelected", b"QuilletTest_AutoFitAttach"}

failures = []


def project_version():
    """The version of the top CMakeLists.txt's project() line."""
    with open(os.path.join(HERE, "..", "..", "CMakeLists.txt")) as f:
        m = re.search(r"^project\(Quillet VERSION (\d+\.\d+\.\d+)", f.read(), re.M)
    return m.group(1) if m else None


def version_problems(path, file_name):
    """What is wrong with a binary's version resource: empty when it names the product, the file
    and the project's version."""
    version = project_version()
    info = version_resource.read(path)
    if info is None:
        return ["%s has no version resource" % file_name]
    problems = []
    for field in ("file_version", "product_version"):
        if info[field] != version + ".0":
            problems.append("%s: %s is %s, expected %s.0" % (file_name, field, info[field], version))
    strings = info["strings"].get("080404b0", {})
    expected = {"ProductName": "Quillet", "ProductVersion": version, "FileVersion": version,
                "OriginalFilename": file_name}
    for key, value in expected.items():
        if strings.get(key) != value:
            problems.append("%s: %s is %r, expected %r" % (file_name, key, strings.get(key), value))
    if not strings.get("FileDescription"):
        problems.append("%s has no FileDescription" % file_name)
    return problems


def check(condition, message):
    if not condition:
        failures.append(message)


def objdump(tool, *args):
    return subprocess.run([tool, *args], check=True, capture_output=True).stdout


def exports(private):
    """Export names (bytes) with their RVAs, from the export table's two listings."""
    names = {}
    rvas = {}
    section = None
    for line in private.split(b"\n"):
        if line.startswith(b"Export Address Table -- Ordinal Base"):
            section = "addresses"
        elif line.startswith(b"[Ordinal/Name Pointer] Table"):
            section = "names"
        elif not line.strip():
            if section == "names" and names:
                section = None
        elif section == "addresses":
            m = re.match(rb"\s*\[\s*(\d+)\] \+base\[\s*\d+\] ([0-9a-f]+) Export RVA", line)
            if m:
                rvas[int(m.group(1))] = int(m.group(2), 16)
        elif section == "names":
            m = re.match(rb"\s*\[\s*(\d+)\] (.*)$", line)
            if m:
                names[m.group(2)] = int(m.group(1))
    return {name: rvas.get(index) for name, index in names.items()}


def header_value(private, key):
    m = re.search(rb"^" + key.encode() + rb"\s+([0-9a-fA-F]+)", private, re.M)
    return m.group(1).decode() if m else None


def imports(private):
    """(DLL, function) pairs of the import table."""
    pairs = []
    dll = None
    for line in private.decode("latin-1").split("\n"):
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            dll = m.group(1)
            continue
        m = re.match(r"\s*[0-9a-f]+\s+\d+\s+(\S+)\s*$", line)
        if dll and m:
            pairs.append((dll.lower(), m.group(1)))
        elif line.startswith("The Export Tables") or line.startswith("PE File Base Relocations"):
            dll = None
    return pairs


def first_return(tool, dll, address):
    """The instruction that ends a function's straight run: its first ret, or a jmp (a tail call)."""
    text = objdump(tool, "-d", "-M", "intel", "--start-address=%#x" % address,
                   "--stop-address=%#x" % (address + 256), dll).decode("latin-1")
    for line in text.split("\n"):
        m = re.match(r"\s*[0-9a-f]+:\s+(?:[0-9a-f]{2} )+\s*(\S.*)$", line)
        if not m:
            continue
        instruction = re.sub(r"\s+", " ", m.group(1).strip())
        if instruction.startswith("ret") or instruction.startswith("jmp"):
            return instruction
    return None


def allowed_imports():
    allowed = set()
    with open(os.path.join(HERE, "xp-imports.txt")) as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                dll, function = line.split()
                allowed.add((dll.lower(), function))
    return allowed


def check_product(dll):
    tool = "i686-w64-mingw32-objdump"
    header = objdump(tool, "-f", dll)
    check(b"file format pei-i386" in header and b"architecture: i386" in header,
          "the product is not a PE32 for i386")
    private = objdump(tool, "-p", dll)
    check(header_value(private, "Magic") == "010b", "the product is not PE32 (magic 010b)")
    for what in ("OSystemVersion", "SubsystemVersion"):
        major = int(header_value(private, "Major" + what) or "99")
        minor = int(header_value(private, "Minor" + what) or "99")
        check((major, minor) <= NEWEST_WINDOWS, "%s %d.%d is newer than Windows XP" % (what, major, minor))

    table = exports(private)
    names = set(table)
    check(names == EXPORTS, "exports differ: missing %r, unexpected %r" % (sorted(EXPORTS - names), sorted(names - EXPORTS)))
    base = int(header_value(private, "ImageBase"), 16)
    for name, expected in RETURNS.items():
        if table.get(name) is None:
            continue
        found = first_return(tool, dll, base + table[name])
        ok = found == expected or (expected == "ret" and found is not None and found.startswith("jmp"))
        check(ok, "%s returns with %r, expected %r" % (name.decode("cp936"), found, expected))

    for problem in version_problems(dll, "Quillet.dll"):
        check(False, problem)

    allowed = allowed_imports()
    for dll_name, function in imports(private):
        check((dll_name, function) in allowed,
              "import %s!%s is not in xp-imports.txt (add it once it is known to exist on Windows XP)" % (dll_name, function))


def check_test_build(dll):
    table = exports(objdump("x86_64-w64-mingw32-objdump", "-p", dll))
    names = set(table)
    expected = EXPORTS | TEST_BUILD_EXPORTS
    check(names == expected,
          "64-bit exports differ: missing %r, unexpected %r" % (sorted(expected - names), sorted(names - expected)))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    check_product(sys.argv[1])
    check_test_build(sys.argv[2])
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    with open(sys.argv[1], "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(sys.argv[1] + ".checked", "w") as f:
        f.write(digest + "\n")
    print("Module checks passed: PE32 i386, %d exports, calling conventions, imports from Windows' own DLLs, version %s."
          % (len(EXPORTS), project_version()))


if __name__ == "__main__":
    main()
