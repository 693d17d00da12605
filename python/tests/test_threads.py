"""One Database from 8 threads gives what one thread gives; two databases
used at once stay apart."""

from __future__ import annotations

from concurrent.futures import ThreadPoolExecutor

import quorvex

WORDS = ["dog", "dogs", "ran", "ice creams", "cat", "car", "trees", "wet", "better", "geese",
         "water", "run", "look up", "idea", "went", "children", "qwxzzy", "houses"]


def lookup_all(db):
    out = []
    for word in WORDS * 20:
        synsets = db.synsets(word)
        out.append((word, [s.id for s in synsets], [s.gloss for s in synsets],
                    [len(s.hypernym_paths()) for s in synsets[:2]],
                    db.search_text(word, "n", "hypernyms", recursive=True)))
    return out


def test_eight_threads_equal_one(bundled):
    expected = lookup_all(bundled)
    with ThreadPoolExecutor(8) as pool:
        results = list(pool.map(lambda _: lookup_all(bundled), range(8)))
    assert all(r == expected for r in results)


def test_two_databases_at_once(bundled, small):
    def both(_):
        return [(bundled.synsets("dog")[0].gloss, small.synsets("dog")[0].gloss) for _ in range(200)]

    with ThreadPoolExecutor(8) as pool:
        results = [pair for chunk in pool.map(both, range(8)) for pair in chunk]
    assert set(results) == {(bundled.synsets("dog")[0].gloss, "a barking pet")}
    assert bundled.synsets("dog")[0] != small.synsets("dog")[0]
    assert small.synsets("hot") and not small.synsets("wet")
    other = quorvex.open(bundled.directory)
    assert other.synsets("dogs") == bundled.synsets("dogs")
