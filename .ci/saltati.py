#!/usr/bin/env python3
"""Prints why each skipped test was skipped: CTest names them but does not
show their output. Reads the JUnit file of a run (ctest --output-junit)."""
import sys
import xml.etree.ElementTree as ET

# GoogleTest's own lines around a test's output.
CORNICE = ("Running main()", "Note: Google Test filter", "[")

saltati = 0
for caso in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if caso.get("status") != "notrun":
        continue
    saltati += 1
    uscita = caso.findtext("system-out") or ""
    righe = [r for r in uscita.splitlines()
             if r.strip() and not r.startswith(CORNICE)]
    print(f"  {caso.get('name')}: {' / '.join(righe) or '(nessun motivo scritto)'}")
print(f"{saltati} test saltati")
