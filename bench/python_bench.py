#!/usr/bin/env python3
"""Speed and memory of the Python package against the C++ interface, on the
bundled database of a CMake build tree (tests on, for qxpy-reference):

    bench/python_bench.py [--build build] [--calls 100000]

Prints ns per call of lemma_names() and synsets() from Python and of the
same engine calls from C++ (in this process, and from the qxpy-reference
program), the difference being the binding's cost per call; the resident memory before and after 100,000
synsets() lookups; and calls/s from 1, 2, 4 and 8 threads.
"""

from __future__ import annotations

import argparse
import os
import statistics
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path


def rss_kib() -> int:
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def index_words(dict_dir: Path, limit: int) -> list:
    words = []
    with open(dict_dir / "noun.idx", encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line.startswith(" "):
                words.append(line.split(" ", 1)[0].replace("_", " "))
    step = max(1, len(words) // limit)
    picked = words[::step][:limit]
    # Half inflected, so that base-form reduction is part of the cost.
    return [w + "s" if i % 2 else w for i, w in enumerate(picked)]


def ns_per_call(fn, words, calls) -> float:
    n = len(words)
    start = time.perf_counter()
    for i in range(calls):
        fn(words[i % n])
    return (time.perf_counter() - start) * 1e9 / calls


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--calls", type=int, default=100_000)
    ap.add_argument("--rounds", type=int, default=20)
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    build = Path(args.build).resolve()
    sys.path.insert(0, str(build / "python"))
    import quorvex
    from quorvex import _quorvex

    db = quorvex.open(build / "dict")
    words = index_words(build / "dict", 2000)
    for w in words:  # warm the page cache and the sessions
        db.synsets(w)

    # Rounds of short blocks, Python and C++ in turn, so that a change of the
    # machine's load hits both sides of a pair; medians over the rounds. The
    # in-process C++ figure (_time_engine) runs the same engine code from
    # the extension module; the separate program links the static library.
    block = max(1, args.calls // args.rounds)
    py_l, py_s, cpp_l, cpp_s, diff_l, diff_s = ([] for _ in range(6))
    for _ in range(args.rounds):
        pl = ns_per_call(lambda w: db.lemma_names(w, "n"), words, block)
        el, es, _ = _quorvex._time_engine(db, words, block)
        ps = ns_per_call(db.synsets, words, block)
        py_l.append(pl), py_s.append(ps), cpp_l.append(el), cpp_s.append(es)
        diff_l.append(pl - el), diff_s.append(ps - es)
    program = {}
    out = subprocess.run([str(build / "python" / "qxpy-reference"), "time", str(build / "dict"),
                          str(args.calls)], input="\n".join(words), capture_output=True,
                         text=True, check=True).stdout
    for line in out.split("\n"):
        if line.strip():
            name, value = line.split()
            program[name] = float(value)

    med = statistics.median
    print(f"words: {len(words)} (half inflected); {args.rounds} rounds of {block} calls; medians, ns per call")
    print(f"{'call':<14}{'Python':>9}{'C++ in-process':>16}{'C++ program':>13}{'binding':>9}"
          f"{'Python calls/s':>16}")
    for name, py, cpp, diff, prog in (("lemma_names", py_l, cpp_l, diff_l, program["lemmas"]),
                                      ("synsets", py_s, cpp_s, diff_s, program["synsets"])):
        print(f"{name:<14}{med(py):>9.0f}{med(cpp):>16.0f}{prog:>13.0f}{med(diff):>9.0f}"
              f"{1e9 / med(py):>16,.0f}")

    # A word of 300 bytes is in no index, and the engine says so before any
    # search: what is left is the binding's fixed cost per call (arguments,
    # GIL release and re-acquisition, the result list).
    long_word = "x" * 300
    fixed = min(ns_per_call(lambda w: db.parts_of_speech(w), [long_word], args.calls)
                for _ in range(args.runs))
    print(f"fixed cost per call (parts_of_speech of a word in no index): {fixed:.0f} ns")

    before = rss_kib()
    for i in range(100_000):
        for s in db.synsets(words[i % len(words)]):
            s.lemmas  # touch the objects, then drop them
    middle = rss_kib()
    for i in range(100_000):
        db.synsets(words[i % len(words)])
    after = rss_kib()
    print(f"resident memory: {before} KiB before, {middle} KiB after 100,000 synsets() lookups, "
          f"{after} KiB after 100,000 more (growth {after - middle} KiB)")

    calls = {
        "synsets()": (20_000, lambda w: db.synsets(w)),
        "search_text(hypernyms, recursive)": (
            2_000, lambda w: db.search_text(w, "n", "hypernyms", recursive=True)),
    }
    for name, (per_thread, fn) in calls.items():
        rates = []
        for threads in (1, 2, 4, 8):
            start = time.perf_counter()
            with ThreadPoolExecutor(threads) as pool:
                list(pool.map(lambda k: [fn(words[(k * 997 + i) % len(words)]) and None
                                         for i in range(per_thread)], range(threads)))
            rates.append(f"{threads}: {threads * per_thread / (time.perf_counter() - start):,.0f}")
        print(f"{name} calls/s by threads: " + ", ".join(rates))
    return 0


if __name__ == "__main__":
    sys.exit(main())
