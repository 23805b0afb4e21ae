#!/usr/bin/env python3
"""How much of a wasm each library is: the size of every function's code, summed by the archive that defines it.

    tools/web/wasm-shares.py PROGRAM.wasm ARCHIVE.a...

The wasm must carry its function names (link with --profiling-funcs). A function no archive defines is counted
under emscripten's C and C++ libraries and the glue emcc writes (a template instantiated in several archives goes
to the first named). Prints a table, largest first; `gzip` is the code's gzipped share (each library's functions
gzipped on their own, a rough but fair measure of what it costs on the wire). The data section (string tables,
Unicode tables, ...) is not split by library: wasm objects carry no symbol sizes; its total is printed.
"""
import gzip
import os
import subprocess
import sys


def leb(data, at):
    result = shift = 0
    while True:
        byte = data[at]
        at += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return result, at


def sections(data):
    at = 8
    while at < len(data):
        kind = data[at]
        size, at = leb(data, at + 1)
        yield kind, data[at:at + size]
        at += size


def imported_functions(payload):
    count, at = leb(payload, 0)
    functions = 0
    for _ in range(count):
        for _ in range(2):
            n, at = leb(payload, at)
            at += n
        kind = payload[at]
        at += 1
        if kind == 0:
            _, at = leb(payload, at)
            functions += 1
        elif kind == 1:
            at += 1
            flags, at = leb(payload, at)
            _, at = leb(payload, at)
            if flags & 1:
                _, at = leb(payload, at)
        elif kind == 2:
            flags, at = leb(payload, at)
            _, at = leb(payload, at)
            if flags & 1:
                _, at = leb(payload, at)
        elif kind == 3:
            at += 2
        elif kind == 4:
            at += 1
            _, at = leb(payload, at)
    return functions


def read_wasm(path):
    """Each function's name and body, and the size of the data section."""
    data = open(path, "rb").read()
    imports = 0
    bodies = []
    names = {}
    data_section = b""
    for kind, payload in sections(data):
        if kind == 11:
            data_section = payload
        elif kind == 2:
            imports = imported_functions(payload)
        elif kind == 10:
            count, at = leb(payload, 0)
            for _ in range(count):
                size, start = leb(payload, at)
                bodies.append(payload[start:start + size])
                at = start + size
        elif kind == 0:
            n, at = leb(payload, 0)
            if payload[at:at + n] != b"name":
                continue
            at += n
            while at < len(payload):
                sub = payload[at]
                size, at = leb(payload, at + 1)
                if sub == 1:
                    count, p = leb(payload, at)
                    for _ in range(count):
                        index, p = leb(payload, p)
                        length, p = leb(payload, p)
                        names[index] = payload[p:p + length].decode("utf-8", "replace")
                        p += length
                at += size
    return [(names.get(imports + i, "?"), body) for i, body in enumerate(bodies)], data_section


def defined(archive):
    """The functions an archive defines, by the demangled names the wasm's name section uses."""
    out = subprocess.run(["llvm-nm", "--defined-only", "--demangle", archive], capture_output=True, text=True,
                         check=False).stdout
    code = set()
    for line in out.splitlines():
        # "OFFSET KIND NAME" (NAME may hold spaces).
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1] in ("t", "T", "w", "W"):
            code.add(parts[2])
    return code


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    functions, data = read_wasm(sys.argv[1])
    owners = [(os.path.basename(archive), defined(archive)) for archive in sys.argv[2:]]
    shares = {}
    for name, body in functions:
        owner = next((a for a, code in owners if name in code), "(emscripten's libc, libc++ and glue)")
        shares.setdefault(owner, []).append(body)
    print(f"{'library':40} {'functions':>9} {'code':>10} {'gzip':>9}")
    for owner, bodies in sorted(shares.items(), key=lambda kv: -sum(len(b) for b in kv[1])):
        size = sum(len(b) for b in bodies)
        gz = len(gzip.compress(b"".join(bodies), 9))
        print(f"{owner:40} {len(bodies):9} {size:10} {gz:9}")
    print(f"{'all code':40} {len(functions):9} {sum(len(b) for _, b in functions):10}")
    print(f"{'data section':40} {'':9} {len(data):10} {len(gzip.compress(data, 9)):9}")


if __name__ == "__main__":
    main()
