#!/usr/bin/python3
"""peutils' entry-point match over many files in one process, for
bench/scan_compare.sh: load the database, then pefile.PE (fast_load) and
SignatureDatabase.match(pe, ep_only=True) for each file.

usage: peutils_ep.py DBFILE FILELIST   (prints: load_s scan_s files matched)
"""
import sys
import time

import pefile
import peutils

db_text = open(sys.argv[1], encoding="latin-1").read()
paths = open(sys.argv[2]).read().split("\n")
start = time.perf_counter()
signatures = peutils.SignatureDatabase(data=db_text)
loaded = time.perf_counter()
files = matched = 0
for path in filter(None, paths):
    try:
        pe = pefile.PE(path, fast_load=True)
    except pefile.PEFormatError:
        continue
    files += 1
    if signatures.match(pe, ep_only=True):
        matched += 1
    pe.close()
done = time.perf_counter()
print(f"{loaded - start:.3f} {done - loaded:.3f} {files} {matched}")
