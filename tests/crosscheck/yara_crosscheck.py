#!/usr/bin/env python3
"""quillo scan against Debian's yara on the same files and the same signatures.

A corpus of real PE files (a subset of Wine's own 64-bit and 32-bit PE DLLs,
and small programs built here with mingw-w64: plain, stripped, relocated, and
truncated copies) and a database made from them: an ep_only signature from
every file's entry-point bytes, signatures taken from inside files (some with
leading ??), masked bytes, signatures that match nothing and malformed ones.
The database is exported with `quillo yara export`; every (file, signature,
offset) that `quillo scan` reports must be what yara reports, and nothing
else: for a rule at the entry point the offset is yara's pe.entry_point, for
the others the lowest match.

usage: yara_crosscheck.py QUILLO [WORKDIR]
"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

WINE_FOLDERS = [
    "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows",
    "/usr/lib/i386-linux-gnu/wine/i386-windows",
]
FILES_PER_FOLDER = 24
MAX_FILE_BYTES = 3_000_000
HERE = os.path.dirname(os.path.abspath(__file__))


def run(args, **kw):
    return subprocess.run(args, capture_output=True, **kw)


def le32(data, at):
    return int.from_bytes(data[at:at + 4], "little") if at + 4 <= len(data) else 0


def ep_offset(data):
    """The usual mapping of the entry point to a file offset (to pick cut points)."""
    nt = le32(data, 0x3C)
    count = int.from_bytes(data[nt + 6:nt + 8], "little")
    table = nt + 24 + int.from_bytes(data[nt + 20:nt + 22], "little")
    rva = le32(data, nt + 40)
    for i in range(count):
        h = table + 40 * i
        va, raw, ptr = le32(data, h + 12), le32(data, h + 16), le32(data, h + 20)
        if va <= rva < va + raw:
            return rva - va + ptr, table + 40 * count
    return rva, table + 40 * count


def wine_subset(notes):
    files = []
    for folder in WINE_FOLDERS:
        if not os.path.isdir(folder):
            notes.append(f"{folder} is missing: its DLLs are not in the corpus")
            continue
        names = sorted(n for n in os.listdir(folder) if n.endswith(".dll")
                       and os.path.getsize(os.path.join(folder, n)) <= MAX_FILE_BYTES)
        step = max(1, len(names) // FILES_PER_FOLDER)
        files += [os.path.join(folder, n) for n in names[::step][:FILES_PER_FOLDER]]
    return files


def build_programs(out):
    built = []
    source = os.path.join(HERE, "probe.c")
    variants = [
        ("x86_64-w64-mingw32-gcc", "probe64.exe", ["-O2"]),
        ("x86_64-w64-mingw32-gcc", "probe64_stripped.exe", ["-O2", "-s"]),
        ("x86_64-w64-mingw32-gcc", "probe64_relocated.exe",
         ["-O1", "-Wl,--dynamicbase,--image-base=0x7ff612340000"]),
        ("i686-w64-mingw32-gcc", "probe32.exe", ["-O2"]),
        ("i686-w64-mingw32-gcc", "probe32_stripped.exe", ["-Os", "-s"]),
        ("i686-w64-mingw32-gcc", "probe32_relocated.exe", ["-O2", "-Wl,--dynamicbase,--image-base=0x10000000"]),
    ]
    for compiler, name, flags in variants:
        target = os.path.join(out, name)
        r = run([compiler, *flags, "-o", target, source])
        if r.returncode != 0:
            raise SystemExit(f"{compiler} failed: {r.stderr.decode(errors='replace')}")
        built.append(target)
    # Truncated copies: past the entry point, before it, inside the section table.
    data = open(built[0], "rb").read()
    ep, table_end = ep_offset(data)
    for name, size in [("cut_after_ep.exe", ep + 96), ("cut_before_ep.exe", ep - 16),
                       ("cut_in_section_table.exe", table_end - 20)]:
        target = os.path.join(out, name)
        open(target, "wb").write(data[:size])
        built.append(target)
    return built


def masked(hex_bytes, rng, share=0.1):
    return [b if rng.random() > share else "??" for b in hex_bytes]


def sig_text(pairs):
    while pairs and pairs[-1] == "??":
        pairs = pairs[:-1]
    return " ".join(pairs)


def make_database(quillo, corpus, rng):
    entries = []  # (name, sig, ep_only)
    for path in corpus:
        base = os.path.basename(path)
        r = run([quillo, "epsig", "--len", "48", path])
        ep = r.stdout.decode().split()
        if r.returncode == 0 and len(ep) >= 12:
            pairs = masked(ep[:rng.randint(12, 48)], rng)
            pairs[0] = ep[0]
            if rng.random() < 0.25:
                pairs[:2] = ["??", "??"]
            entries.append((f"EP {base}", sig_text(pairs), True))
        data = open(path, "rb").read()
        if rng.random() < 0.5 and len(data) > 4096:
            for _ in range(50):  # a piece with some variety in it
                at = rng.randrange(1024, len(data) - 64)
                piece = data[at:at + rng.randint(12, 40)]
                if len(set(piece)) >= 8:
                    break
            pairs = masked([f"{b:02X}" for b in piece], rng)
            pairs[-1] = f"{piece[-1]:02X}"
            lead = 0
            if rng.random() < 0.3:
                lead = 3
                pairs[:lead] = ["??"] * lead
            if pairs[lead] == "??":
                pairs[lead] = f"{piece[lead]:02X}"
            entries.append((f"Deep {base} {at}", sig_text(pairs), False))
    # Code that many files share, signatures that match nothing, malformed ones.
    entries += [
        ("Common prologue x64", "48 83 EC 28 E8 ?? ?? ?? ?? 48 83 C4 28", False),
        ("Common prologue x86", "55 89 E5 ?? EC", False),
        ("MZ header", "4D 5A 90 00 03 00 00 00", False),
        ("Never", "DE AD BE EF 13 37 C0 DE ?? ?? 42 42 42", False),
        ("Never at EP", "CC CC CC ?? CC CC CC 90 90", True),
        ("Half masked", "4D 5A 9?", False),
        ("Odd digits", "4D 5A 9", True),
        ("Bad chars", "4D 5A XX 00", False),
    ]
    return entries


def write_database(entries, path):
    with open(path, "w", newline="\r\n") as f:
        for name, sig, ep in entries:
            f.write(f"[{name}]\nsignature = {sig}\nep_only = {'true' if ep else 'false'}\n\n")


def parse_rules(text):
    """rule identifier -> (name, ep_only, leading masks)"""
    rules = {}
    for m in re.finditer(r'rule (\S+)\n\{\n  meta:\n    name = "((?:[^"\\]|\\.)*)"\n.*?condition:\n    ([^\n]*)\n',
                         text, re.S):
        cond = m.group(3)
        k = re.search(r"\+ (\d+)$|\((\d+)\.\.filesize\)", cond)
        lead = int(next(g for g in k.groups() if g)) if k else 0
        name = bytes(m.group(2), "latin-1").decode("unicode_escape")
        rules[m.group(1)] = (name, "pe.entry_point" in cond, lead)
    return rules


def yara_entry_point(path, probe_rules):
    r = run(["yara", "-D", probe_rules, path])
    m = re.search(rb"^\tentry_point = (\d+)$", r.stdout, re.M)
    return int(m.group(1)) if m else None


def yara_matches(rules_file, rules, corpus_dir, files, probe_rules):
    r = run(["yara", "-s", "-r", "-p", "2", "-w", rules_file, corpus_dir])
    if r.returncode != 0:
        raise SystemExit("yara failed: " + r.stderr.decode(errors="replace"))
    found = set()
    current = None
    offsets = {}
    for line in r.stdout.decode(errors="replace").splitlines():
        m = re.match(r"^0x([0-9a-f]+):\$sig: ", line)
        if m and current:
            offsets.setdefault(current, []).append(int(m.group(1), 16))
            continue
        rule, path = line.split(" ", 1)
        current = (rule, path)
        offsets.setdefault(current, [])
    entry_points = {}
    for (rule, path), hits in offsets.items():
        name, ep_only, lead = rules[rule]
        if ep_only:
            if path not in entry_points:
                entry_points[path] = yara_entry_point(path, probe_rules)
            offset = entry_points[path]
            if offset is None or offset + lead not in hits:
                raise SystemExit(f"yara: {rule} on {path} without its string at the entry point")
        else:
            offset = min(o for o in hits if o >= lead) - lead
        found.add((os.path.basename(path), name, offset))
    return found


def unaligned_entry_section(quillo, work):
    """The one known difference, which the export's help and header name: a
    section whose raw-data pointer is 0x401 (FileAlignment 0x200) puts quillo's
    entry point at 0x401 and yara's pe.entry_point at 0x400, so the exported
    rule misses. Returns a problem, or None when it is still as documented."""
    image = bytearray(0x1000)
    image[0:2], image[0x3C:0x40] = b"MZ", (0x80).to_bytes(4, "little")
    nt = 0x80
    image[nt:nt + 24] = b"PE\0\0" + (0x14C).to_bytes(2, "little") + (1).to_bytes(2, "little") + bytes(12) + \
        (0xE0).to_bytes(2, "little") + (0x102).to_bytes(2, "little")
    fields = {0: (0x10B, 2), 16: (0x1000, 4), 28: (0x400000, 4), 32: (0x1000, 4), 36: (0x200, 4),
              56: (0x2000, 4), 60: (0x200, 4), 92: (16, 4)}
    for at, (value, width) in fields.items():
        image[nt + 24 + at:nt + 24 + at + width] = value.to_bytes(width, "little")
    section = nt + 24 + 0xE0
    image[section:section + 40] = b".text\0\0\0" + b"".join(v.to_bytes(4, "little") for v in
                                                              (0x1000, 0x1000, 0x400, 0x401, 0, 0, 0, 0x60000020))
    image[0x401:0x409] = bytes.fromhex("A1A2A3A4A5A6A7A8")
    exe, db, rules = (os.path.join(work, n) for n in ("unaligned.exe", "unaligned.txt", "unaligned.yar"))
    open(exe, "wb").write(image)
    write_database([("Unaligned", "A1 A2 A3 A4 A5 A6 A7 A8", True)], db)
    run([quillo, "yara", "export", db, "-o", rules])
    ours = run([quillo, "scan", db, exe]).stdout
    theirs = run(["yara", rules, exe]).stdout
    probe = os.path.join(work, "unaligned_probe.yar")
    open(probe, "w").write('import "pe"\nrule probe { condition: false }\n')
    if ours != f"{exe}\tUnaligned\t1025\n".encode():
        return f"quillo scan on a raw-data pointer of 0x401: {ours!r}"
    if theirs or yara_entry_point(exe, probe) != 0x400:
        return "yara no longer rounds the raw-data pointer down: the export's note is out of date"
    if "0x401 becomes 0x400" not in open(rules).read():
        return "the exported rules do not name the rounding"
    return None


def main():
    quillo = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="quillo_crosscheck_")
    started = time.time()
    notes = []
    for tool in ("yara", "x86_64-w64-mingw32-gcc", "i686-w64-mingw32-gcc"):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is not installed (scripts/setup.sh installs it)")
    corpus_dir = os.path.join(work, "corpus")
    os.makedirs(corpus_dir, exist_ok=True)
    try:
        sources = wine_subset(notes) + build_programs(work)
        corpus = []
        for path in sources:
            target = os.path.join(corpus_dir, os.path.basename(path))
            if os.path.exists(target):
                target = os.path.join(corpus_dir, "x86_" + os.path.basename(path))
            shutil.copyfile(path, target)
            corpus.append(target)
        rng = random.Random(15)
        entries = make_database(quillo, corpus, rng)
        db = os.path.join(work, "crosscheck.txt")
        write_database(entries, db)

        rules_file = os.path.join(work, "crosscheck.yar")
        r = run([quillo, "yara", "export", db, "-o", rules_file])
        losses = r.stderr.decode()
        if r.returncode != 1 or "3 signatures have no rule" not in losses:
            raise SystemExit("export: the three malformed signatures should be reported lost:\n" + losses)
        rules = parse_rules(open(rules_file, encoding="latin-1").read())
        probe_rules = os.path.join(work, "probe.yar")
        open(probe_rules, "w").write('import "pe"\nrule probe { condition: false }\n')

        r = run([quillo, "scan", db, corpus_dir, "--format", "json", "--threads", "2"])
        if r.returncode not in (0, 1):
            raise SystemExit("quillo scan failed:\n" + r.stderr.decode())
        ours = {(os.path.basename(m["file"]), m["signature"], m["offset"]) for m in json.loads(r.stdout)}
        theirs = yara_matches(rules_file, rules, corpus_dir, corpus, probe_rules)

        print(f"corpus: {len(corpus)} files; database: {len(entries)} signatures, {len(rules)} rules")
        for note in notes:
            print("note:", note)
        print(f"matches: quillo {len(ours)}, yara {len(theirs)}")
        only_ours, only_theirs = sorted(ours - theirs), sorted(theirs - ours)
        for m in only_ours:
            print("only quillo:", m)
        for m in only_theirs:
            print("only yara:  ", m)
        ep_files = {f for f, n, o in ours if n.startswith("EP ")}
        if len(ep_files) < len(corpus) - 3:
            raise SystemExit(f"only {len(ep_files)} files matched at their entry point")
        unaligned = unaligned_entry_section(quillo, work)
        print("unaligned raw-data pointer:", unaligned or "yara rounds it down, as the export says")
        print(f"took {time.time() - started:.1f} s")
        ok = not only_ours and not only_theirs and not unaligned
        print("crosscheck: 1 passed, 0 failed" if ok else "crosscheck: 0 passed, 1 failed")
        return 0 if ok else 1
    finally:
        if len(sys.argv) <= 2:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
