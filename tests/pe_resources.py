#!/usr/bin/python3
"""Prints what Windows shows of a program: its version strings and the systems its manifest names.

    pe_resources.py PROGRAM.exe  ->  one "key=value" line each, e.g. FileDescription=loaddef,
                                     supportedOS={8e0f7a12-...}
"""
import re
import sys

import pefile

pe = pefile.PE(sys.argv[1])
for info in getattr(pe, "FileInfo", None) or []:
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            for key, value in table.entries.items():
                print(f"{key.decode()}={value.decode()}")
if hasattr(pe, "VS_FIXEDFILEINFO"):
    fixed = pe.VS_FIXEDFILEINFO[0]
    print("FixedFileVersion={}.{}.{}.{}".format(fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                                               fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF))

resources = pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
for kind in resources:
    if kind.id != pefile.RESOURCE_TYPE["RT_MANIFEST"]:
        continue
    for name in kind.directory.entries:
        for language in name.directory.entries:
            data = language.data.struct
            text = pe.get_data(data.OffsetToData, data.Size).decode("utf-8", "replace")
            for guid in re.findall(r'supportedOS\s+Id="([^"]+)"', text):
                print(f"supportedOS={guid}")
