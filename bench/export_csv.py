#!/usr/bin/env python3
"""Exports a load.def to CSV the obvious way: struct over the file, the csv module.

The yardstick for loaddef export: python3 export_csv.py IN.def OUT.csv
"""
import csv
import struct
import sys


def text(field):
    return field.split(b"\0", 1)[0].decode("cp1250")


with open(sys.argv[1], "rb") as f:
    data = f.read()
with open(sys.argv[2], "w", newline="", encoding="utf-8") as out:
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(["name", "filename", "textid"])
    for name, filename, textid in struct.iter_unpack("<32s32sI", data[: len(data) // 68 * 68]):
        writer.writerow([text(name), text(filename), textid])
