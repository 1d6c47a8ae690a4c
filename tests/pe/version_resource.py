"""Reads the version resource of a PE file (32 or 64 bits): the fixed part's file and product
versions and the strings of each language block. Nothing is run; the file is parsed as bytes.

  version_resource.read(path) -> {"file_version": "1.0.0.0", "product_version": "1.0.0.0",
                                  "strings": {"080404b0": {"ProductName": "Quillet", ...}}}
or None when the file has no version resource."""
import struct

RT_VERSION = 16
FIXED_SIGNATURE = 0xFEEF04BD


def _sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    magic = struct.unpack_from("<H", data, pe + 24)[0]
    directories = pe + 24 + (96 if magic == 0x10B else 112)
    resource_rva, resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
    table = pe + 24 + optional_size
    sections = []
    for i in range(count):
        virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        sections.append((rva, max(virtual_size, raw_size), raw_offset))
    return resource_rva, resource_size, sections


def _offset(sections, rva):
    for start, size, raw in sections:
        if start <= rva < start + size:
            return raw + rva - start
    raise ValueError("address %#x lies in no section" % rva)


def _entries(data, base, directory):
    named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
    for i in range(named + numbered):
        name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
        yield name, target


def _version_block(data):
    resource_rva, resource_size, sections = _sections(data)
    if resource_size == 0:
        return None
    base = _offset(sections, resource_rva)
    for kind, target in _entries(data, base, 0):
        if kind != RT_VERSION:
            continue
        level = target
        while level & 0x80000000:  # the name and language levels: take the first entry of each
            level = next(_entries(data, base, level & 0x7FFFFFFF))[1]
        rva, size = struct.unpack_from("<II", data, base + level)
        start = _offset(sections, rva)
        return data[start:start + size]
    return None


def _node(block, at):
    """One node: (length, value length, type, key, offset of the value, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", block, at)
    key_end = at + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[at + 6:key_end].decode("utf-16-le")
    value = (key_end + 2 + 3) & ~3
    return length, value_length, kind, key, value, at + length


def _children(block, start, end):
    at = (start + 3) & ~3
    while at < end:
        node = _node(block, at)
        if node[0] == 0:
            break
        yield node
        at = (node[5] + 3) & ~3


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    block = _version_block(data)
    if block is None:
        return None
    length, value_length, _, key, value, end = _node(block, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError("the version resource begins with %r" % key)
    fixed = struct.unpack_from("<13I", block, value)
    if fixed[0] != FIXED_SIGNATURE:
        raise ValueError("the version resource has no fixed part")

    def version(high, low):
        return "%d.%d.%d.%d" % (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF)

    result = {"file_version": version(fixed[2], fixed[3]), "product_version": version(fixed[4], fixed[5]),
              "strings": {}}
    for child in _children(block, value + value_length, end):
        if child[3] != "StringFileInfo":
            continue
        for table in _children(block, child[4], child[5]):
            strings = result["strings"].setdefault(table[3], {})
            for entry in _children(block, table[4], table[5]):
                text = block[entry[4]:entry[4] + 2 * entry[1]].decode("utf-16-le").rstrip("\0")
                strings[entry[3]] = text
    return result
