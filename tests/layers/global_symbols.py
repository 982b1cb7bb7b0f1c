#!/usr/bin/env python3
"""Lists the symbols the given static libraries define outside our folder
namespaces and fails when there is any: every folder keeps its code in the
namespace named after it, and only main() is global."""
import re
import subprocess
import sys

OURS = ("engine::", "platform::", "core::", "view::", "search::", "details::",
        "settings::", "app::")
# What the compiler and the libraries we use add to any object file: Qt's
# and the standard library's template instances, their type information, the
# runtime's own names.
FOREIGN = re.compile(r"^(std::|__|_GLOBAL_|DW\.ref\.|Q|q|operator|gnu_cxx::|.*\bQ\w*<)")
PREFIX = re.compile(r"^(typeinfo name for |typeinfo for |vtable for |VTT for |"
                    r"construction vtable for |guard variable for |"
                    r"(non-)?virtual thunk to |covariant return thunk to )")


def name_of(symbol):
    symbol = PREFIX.sub("", symbol)
    # A function template's instance starts with its return type.
    head = symbol.split("(", 1)[0]
    if " " in head.split("<", 1)[0]:
        symbol = symbol.split(" ", 1)[1]
    return symbol


def main():
    found = []
    for library in sys.argv[1:]:
        out = subprocess.run(["nm", "-C", "--defined-only", library], check=True,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split(" ", 2)
            if len(parts) < 3 or parts[1] not in "TDBRVWGSU" or parts[1] == "":
                continue
            name = name_of(parts[2])
            if name.startswith(OURS) or FOREIGN.match(name):
                continue
            found.append(f"{library}: {parts[2]}")
    for f in sorted(set(found)):
        print("global symbol:", f)
    print(f"{len(set(found))} symbols of ours outside the folder namespaces")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
