#!/usr/bin/env python3
"""Quality figures of the precise engine on a listing, measured (never asserted):

    bench/precise_figures.py --quillet PROGRAM LISTING [--samples N]

Runs `quillet annotate --precise --brief --encoding gbk` and prints: the share of instructions that
are not alignment padding and got a comment; comments that show a placeholder, an unbalanced
bracket or a piece of an import reference; the median length and the longest comments; the
fallback comments (instructions the library does not cover). --samples N also prints N comments
picked evenly over the listing, for reading.
"""
import argparse
import collections
import re
import statistics
import subprocess
import sys

PADDING = re.compile(r"^(nop|int3)\b|^lea (e\w\w),dword ptr \w\w:\[\2(\+0)?\]$|^(mov|xchg) (\w+),\5$", re.I)
BRACKETS = [("[", "]"), ("(", ")"), ("（", "）"), ("{", "}"), ("<", ">")]
# Text of the fallback lines of the shipped library.
FALLBACKS = {"unknown": "精确注释库未收录", "unparsed": "无法解读", "data": "这里不是指令"}


def listing_texts(path):
    with open(path, "rb") as f:
        for raw in f:
            line = raw.rstrip(b"\r\n")
            if not line or line.startswith(b";"):
                continue
            parts = line.split(b"\t", 2)
            yield parts[2].decode("cp936", "replace") if len(parts) == 3 else ""


def balanced(text):
    for opening, closing in BRACKETS:
        depth = 0
        for ch in text:
            depth += ch == opening
            depth -= ch == closing
            if depth < 0:
                return False
        if depth:
            return False
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--quillet", required=True)
    parser.add_argument("listing")
    parser.add_argument("--samples", type=int, default=0)
    args = parser.parse_args()
    out = subprocess.run([args.quillet, "annotate", "--precise", "--brief", "--encoding", "gbk", args.listing],
                         check=True, capture_output=True).stdout
    comments = [line[10:].decode("cp936", "replace") for line in out.split(b"\r\n")[:-1]]
    texts = list(listing_texts(args.listing))
    if len(texts) != len(comments):
        sys.exit("listing has %d instructions, output %d lines" % (len(texts), len(comments)))

    total = len(texts)
    padding = sum(1 for t in texts if PADDING.match(t))
    commented = sum(1 for t, c in zip(texts, comments) if c and not PADDING.match(t))
    placeholders = [c for c in comments if "{" in c or "}" in c]
    unbalanced = [c for c in comments if not balanced(c)]
    import_pieces = [c for c in comments if ">]" in c or "<&" in c or "&" in c]
    lengths = [len(c) for c in comments if c]
    over = [c for c in comments if len(c) > 60]
    fallbacks = collections.Counter()
    fallback_mnemonics = collections.Counter()
    for t, c in zip(texts, comments):
        for name, words in FALLBACKS.items():
            if words in c:
                fallbacks[name] += 1
                fallback_mnemonics[t.split(" ")[0].lower()] += 1

    print("Precise comments on %d instructions (%d alignment padding)" % (total, padding))
    print("  non-padding instructions with a comment: %d of %d (%.2f %%)"
          % (commented, total - padding, 100.0 * commented / max(1, total - padding)))
    print("  comments with a placeholder: %d; unbalanced bracket: %d; piece of an import reference: %d"
          % (len(placeholders), len(unbalanced), len(import_pieces)))
    print("  comment length in characters: median %d, 90th percentile %d, longest %d; over 60: %d"
          % (statistics.median(lengths), sorted(lengths)[len(lengths) * 9 // 10], max(lengths), len(over)))
    print("  fallback comments: %s (%.2f %% of all)"
          % (", ".join("%s %d" % kv for kv in sorted(fallbacks.items())) or "none",
             100.0 * sum(fallbacks.values()) / max(1, total)))
    if fallback_mnemonics:
        print("  most frequent mnemonics without a form: %s"
              % ", ".join("%s %d" % kv for kv in fallback_mnemonics.most_common(12)))
    for sample in (placeholders + unbalanced + import_pieces)[:5]:
        print("  example of a fault: %s" % sample)
    if args.samples:
        step = max(1, total // args.samples)
        for i in range(0, total, step):
            print("%-45s %s" % (texts[i], comments[i]))


if __name__ == "__main__":
    main()
