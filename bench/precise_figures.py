#!/usr/bin/env python3
"""Quality figures of the precise engine on a listing, measured (never asserted):

    bench/precise_figures.py --quillet PROGRAM LISTING [--samples N]

Runs `quillet annotate --precise --brief --encoding gbk` and prints: the share of instructions that
are not alignment padding and got a comment; comments that show a placeholder, an unbalanced
bracket or a piece of an import reference; the median length and the longest comments; the
fallback comments (instructions the library does not cover); among the calls to imported functions
that the API catalogue describes (found as tools/catalogue-coverage finds them), the share whose
comment names the function with its description, and among those with a prototype, the share whose
parameters are all named at their push or store. --samples N also prints N comments picked evenly
over the listing, for reading.
"""
import argparse
import collections
import importlib.machinery
import importlib.util
import os
import re
import statistics
import subprocess
import sys

PADDING = re.compile(r"^(nop|int3)\b|^lea (e\w\w),dword ptr \w\w:\[\2(\+0)?\]$|^(mov|xchg) (\w+),\5$", re.I)
BRACKETS = [("[", "]"), ("(", ")"), ("（", "）"), ("{", "}"), ("<", ">")]
# Text of the fallback lines of the shipped library.
FALLBACKS = {"unknown": "精确注释库未收录", "unparsed": "无法解读", "data": "这里不是指令"}
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# A comment that names parameter N of the call it prepares ("参数3 dwShareMode（共享方式）= 0x1").
NAMED_ARGUMENT = re.compile(r"^参数(\d+)[ （]")
PROTOTYPE = re.compile(r"^函数 (\S+) (\S+) \S+ \S+ .*?\((.*)\)\s*$")


def coverage_tool():
    path = os.path.join(ROOT, "tools", "catalogue-coverage")
    loader = importlib.machinery.SourceFileLoader("catalogue_coverage", path)
    spec = importlib.util.spec_from_loader("catalogue_coverage", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def catalogue_texts(path):
    """(module, name) -> description, and (module, name) -> number of fixed parameters."""
    descriptions, parameters = {}, {}
    with open(path, "rb") as f:
        for line in f.read().decode("gbk", errors="replace").replace("\r\n", "\n").split("\n"):
            words = line.split(None, 3)
            if len(words) == 4 and words[0] == "说明":
                descriptions[(words[1], words[2])] = words[3].strip()
            match = PROTOTYPE.match(line)
            if match:
                listed = [p.strip() for p in match.group(3).split(",") if p.strip() not in ("", "void", "...")]
                parameters[(match.group(1), match.group(2))] = len(listed)
    return descriptions, parameters


def call_figures(listing, texts, comments):
    """Shares of the described import calls that are said with their description and whose
    parameters are all named; None when the listing's lines cannot be matched."""
    tool = coverage_tool()
    catalogue = tool.Catalogue(tool.CATALOGUE)
    descriptions, parameters = catalogue_texts(tool.CATALOGUE)
    described = said = with_prototype = all_named = 0
    unnamed = []
    for index, (module, name) in tool.import_call_sites(listing):
        if index >= len(texts) or not texts[index].lower().startswith("call"):
            return None
        found = catalogue.find(module, name)
        if found is None or not catalogue.has_description(module, name):
            continue
        described += 1
        text = descriptions.get(found) or descriptions.get((found[0], name[:-1]), "")
        said += bool(text) and text in comments[index] and (name in comments[index] or comments[index] == text)
        count = parameters.get(found, 0)
        if count == 0:
            continue
        with_prototype += 1
        named = set()
        for before in range(index - 1, max(-1, index - 48), -1):
            if texts[before].lower().startswith(("call", "ret", "jmp")):
                break
            match = NAMED_ARGUMENT.match(comments[before])
            if match:
                named.add(int(match.group(1)))
        if all(n in named for n in range(1, count + 1)):
            all_named += 1
        elif len(unnamed) < 5:
            unnamed.append(index)
    return described, said, with_prototype, all_named, unnamed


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
    calls = call_figures(args.listing, texts, comments)
    if calls is None:
        print("  calls to imports: the listing's lines do not match the catalogue tool's")
    else:
        described, said, with_prototype, all_named, unnamed = calls
        print("  calls to imports the catalogue describes: %d; said with the function's description: %d (%.1f %%)"
              % (described, said, 100.0 * said / max(1, described)))
        print("  of those with a prototype, every parameter named at its push or store: %d of %d (%.1f %%)"
              % (all_named, with_prototype, 100.0 * all_named / max(1, with_prototype)))
        for index in unnamed:
            print("  example of a call with a parameter not named: %s" % texts[index])
    for sample in (placeholders + unbalanced + import_pieces)[:5]:
        print("  example of a fault: %s" % sample)
    if args.samples:
        step = max(1, total // args.samples)
        for i in range(0, total, step):
            print("%-45s %s" % (texts[i], comments[i]))


if __name__ == "__main__":
    main()
