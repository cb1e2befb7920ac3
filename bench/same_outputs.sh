#!/usr/bin/env bash
# Runs two builds of quillo over the same databases and PE files and compares
# every output (standard output, standard error, exit status, written files)
# byte for byte: for changes that must not change what quillo prints.
#
#   bench/same_outputs.sh OLD_QUILLO NEW_QUILLO [MAKE_SCAN_DB]
#
# The inputs: the fixture databases and PE files under tests/data, a
# database of signatures in every shape a text can take (faults included),
# one of entry-point signatures cut from Wine's PE files (so that match and
# scan find something), and, given make_scan_db, a generated one.
set -u
cd "$(dirname "$0")/.."
old=$(realpath "$1")
new=$(realpath "$2")
makedb=${3:+$(realpath "$3")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"

pe=(tests/data/pe/*.exe tests/data/pe/*.dll)
wine=()
for dir in /usr/lib/{wine,i386-linux-gnu/wine}/i386-windows /usr/lib/{wine,x86_64-linux-gnu/wine}/x86_64-windows; do
  [ -d "$dir" ] && mapfile -t -O "${#wine[@]}" wine < <(ls "$dir"/*.dll "$dir"/*.exe 2>/dev/null | sort | awk 'NR % 12 == 1' | head -40)
done

# Signature texts in every shape: case, blanks, masks, faults, trailing ??.
python3 - "$work/in/shapes.txt" <<'EOF'
import random, sys
random.seed(25)
alphabet = "0123456789abcdefABCDEF??????      \tZg\x00"
lines = ["; every shape of signature text"]
fixed = ["55 8B EC 6A FF 68 ?? ?? ?? ?? 68 ?? ?? ?? ?? 64 A1", "60 E8 00 00 00 00 5D 81 ED", "?? ?? 55 8B EC 83 EC 10"]
for n in range(1500):
    if n % 3 == 0:
        base = random.choice(fixed).split()
        cut = base[random.randrange(len(base)):][:random.randrange(1, len(base) + 1)]
        sig = " ".join(c if random.random() > 0.15 else "??" for c in cut)
        if random.random() < 0.2: sig += " ??"
        if random.random() < 0.2: sig = sig.lower().replace(" ", "")
    else:
        sig = "".join(random.choice(alphabet) for _ in range(random.randrange(0, 60)))
    lines += ["[Shape %d]" % (n % 700), "signature = " + sig, "ep_only = " + random.choice(["true", "false"])]
open(sys.argv[1], "wb").write(("\r\n".join(lines) + "\r\n").encode("latin-1"))
EOF

# Entry-point signatures of Wine's files, some shortened or masked.
{
  i=0
  for f in "${wine[@]}" "${pe[@]}"; do
    sig=$("$old" epsig --len $((8 + i % 40)) "$f" 2>/dev/null) || continue
    printf '[EP %s]\r\nsignature = %s\r\nep_only = %s\r\n' "$(basename "$f")" "$sig" $([ $((i % 4)) = 0 ] && echo false || echo true)
    printf '[EP head %s]\r\nsignature = %s\r\nep_only = true\r\n' "$(basename "$f")" "${sig:0:17}"
    i=$((i + 1))
  done
} > "$work/in/ep.txt"
[ -n "$makedb" ] && "$makedb" 3000 "$work/in/generated.txt" >/dev/null
dbs=(tests/data/userdb/*.txt "$work/in/shapes.txt" "$work/in/ep.txt")
[ -n "$makedb" ] && dbs+=("$work/in/generated.txt")

# run TAG NAME ARGS...: one command of one build, outputs under $work/TAG.
run() {
  local tag=$1 name=$2
  shift 2
  local bin=$old
  [ "$tag" = new ] && bin=$new
  local dir="$work/$tag/$name"
  mkdir -p "$dir"
  (cd "$dir" && timeout 600 "$bin" "$@" > stdout 2> stderr; echo $? > status)
}

for tag in old new; do
  for db in "${dbs[@]}"; do
    d=$(realpath "$db")
    n=$(basename "$db" .txt)
    run $tag "$n.check" check "$d"
    for sort in name sig ep rating; do run $tag "$n.normalize.$sort" normalize "$d" --sort $sort; done
    run $tag "$n.lint" lint "$d"
    run $tag "$n.lint-remove" lint "$d" --remove duplicates,dodgy,subsumed -o out.txt
    run $tag "$n.lint-clean" lint "$d" --clean "$(realpath tests/data/pe)"
    run $tag "$n.scan.tsv" scan "$d" "${pe[@]/#/$PWD/}" "${wine[@]}" --threads 1
    run $tag "$n.scan.json" scan "$d" "${pe[@]/#/$PWD/}" "${wine[@]}" --threads 1 --format json --clean "${wine[@]:0:10}"
    run $tag "$n.yara-export" yara export "$d" -o out.yar
    run $tag "$n.yara-import" yara import "$work/old/$n.yara-export/out.yar" -o out.txt
    run $tag "$n.match" match "$d" "${pe[@]/#/$PWD/}" "${wine[@]}"
  done
  run $tag epsig.tests epsig --mask relocs,branches,addresses --explain "${pe[@]/#/$PWD/}"
  for k in 0 1 2 3; do
    run $tag "epsig.wine$k" epsig --len $((30 + 40 * k)) --mask relocs,branches,addresses --explain "${wine[@]:$((k * 5)):5}"
  done
done

# The summaries' timings are the only expected differences.
for f in "$work"/old/*/stderr "$work"/new/*/stderr; do sed -i -E 's/[0-9]+(\.[0-9]+)? ?(s|ms|seconds|MB\/s|files\/s)\b/T/g' "$f"; done
compared=0
differ=0
while IFS= read -r f; do
  compared=$((compared + 1))
  if ! cmp -s "$work/old/$f" "$work/new/$f"; then
    echo "differs: $f"
    differ=$((differ + 1))
  fi
done < <(cd "$work/old" && find . -type f | sort)
[ "$(cd "$work/old" && find . -type f | wc -l)" = "$(cd "$work/new" && find . -type f | wc -l)" ] || { echo "different sets of files"; differ=$((differ + 1)); }
lines=$(cat "$work"/old/*/stdout | wc -l)
written=$(find "$work/old" -name 'out.*' -size +0 | wc -l)
echo "same_outputs: $compared outputs ($lines lines printed, $written files written) compared over ${#dbs[@]} databases and $((${#pe[@]} + ${#wine[@]})) PE files, $differ differ"
[ "$differ" = 0 ]
