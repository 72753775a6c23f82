#!/usr/bin/env python3
"""Turns bmp_bench's JSON output into the README's table: medians and ratios to the floor."""
import json
import sys

results = json.load(open(sys.argv[1]))["benchmarks"]
medians = {}
for r in results:
    if r.get("aggregate_name") == "median":
        _, variant, decoder = r["run_name"].split("/")
        medians.setdefault(variant, {})[decoder] = r["real_time"]

decoders = ["flimbrel", "qt", "stb"]
print("| variant | floor µs | " + " | ".join(f"{d} µs (× floor)" for d in decoders) + " |")
print("| --- | --- | " + " | ".join("---" for _ in decoders) + " |")
for variant, times in medians.items():
    floor = times["floor"]
    cells = []
    for d in decoders:
        cells.append(f"{times[d]:.0f} ({times[d] / floor:.2f}×)" if d in times else "refused")
    print(f"| {variant} | {floor:.0f} | " + " | ".join(cells) + " |")
