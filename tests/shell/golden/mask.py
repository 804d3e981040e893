#!/usr/bin/env python3
"""Turns a transcript into an expected file: clock-dependent figures become masks.

Usage: mask.py [--timed] < actual > expected
Thinking lines keep depth, score and variation; their time and node columns are masked.
With --timed (a search bounded by the clock) the statistics' figures and the variations are
masked as well, since how far the search got depends on the machine.
"""
import re
import sys

timed = "--timed" in sys.argv
thinking = re.compile(r"^( {0,2}\d+ )(.{7})( +\d+)( +\d+)(   (.*))?$")
out = []
for line in sys.stdin.read().split("\n"):
    m = thinking.match(line)
    if m and not line.startswith("Total"):
        line = m.group(1) + ("<*>" if timed else m.group(2) + "<*>" + (("   " + m.group(6)) if m.group(5) and m.group(6) else ""))
    elif line.startswith("Search Time : ") or line.startswith("Time Taken : "):
        line = re.sub(r"\d+(\.\d+)?", "<#>", line)
    elif timed and re.match(r"^(Total Nodes|Cuts|           :|Extensions|Hash |EGTB|Move Ordering|Best Move|Move Score)", line):
        line = re.sub(r"-?\d+(\.\d+)?", "<#>", line)
        if line.startswith("Best Move"):
            line = "Best Move = <*>"
    out.append(line)
sys.stdout.write("\n".join(out))
