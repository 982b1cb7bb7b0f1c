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
    """The qualified name a demangled symbol defines, without its return type
    (function template instances carry one) and its parameters."""
    symbol = PREFIX.sub("", symbol)
    angle = paren = 0
    end = len(symbol)
    for i, c in enumerate(symbol):
        if c == "<":
            angle += 1
        elif c == ">":
            angle -= 1
        elif c == "(" and angle == 0:
            # The parameter list follows the name; a decltype(...) or the
            # like in the return type does not.
            if paren == 0 and i > 0 and (symbol[i - 1].isalnum() or symbol[i - 1] in "_>]"):
                end = i
                break
            paren += 1
        elif c == ")" and angle == 0:
            paren -= 1
    head = symbol[:end]
    cut = head.find("operator")
    before = head[:cut] if cut >= 0 else head
    # The name starts after the last blank outside <...> and (...).
    angle = paren = 0
    start = 0
    for i, c in enumerate(before):
        if c in "<(":
            angle += 1
        elif c in ">)":
            angle -= 1
        elif c == " " and angle == 0:
            start = i + 1
    return head[start:]


def main():
    found = []
    for library in sys.argv[1:]:
        # With -l each symbol that has debug information carries the source
        # line that defines it: template instances and inline functions of
        # the system's headers (Qt, the standard library) are not ours.
        out = subprocess.run(["nm", "-C", "-l", "--defined-only", library], check=True,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            line, _, where = line.partition("\t")
            parts = line.split(" ", 2)
            if (len(parts) < 3 or parts[1] == "" or parts[1] not in "TDBRVWGSU"
                    or where.startswith("/usr/")):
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
