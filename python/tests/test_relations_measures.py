"""Relations by name at synset and word level, the hierarchy walks, and the
similarity measures, checked against the C++ interface on the same pairs."""

from __future__ import annotations

import math
import subprocess

import pytest


def words(synsets):
    return [s.words[0] for s in synsets]


@pytest.mark.parametrize(
    "word, relation, expected",
    [
        ("dog", "hypernyms", ["animal"]),
        ("animal", "hyponyms", ["dog", "cat", "mouse"]),
        ("dog", "part_meronyms", ["tail"]),
        ("tail", "part_holonyms", ["dog"]),
        ("dog", "member_holonyms", []),
        ("hot", "antonyms", ["cold"]),  # a word's link, seen from the synset
        ("entity", "hypernyms", []),
    ],
)
def test_synset_relations(small, word, relation, expected):
    assert words(getattr(small.synsets(word)[0], relation)()) == expected


def test_word_level_relations(small, bundled):
    (hot,) = small.synsets("hot")
    assert [l.name for l in hot.lemmas[0].antonyms()] == ["cold"]
    assert small.synsets("dog")[0].lemmas[0].antonyms() == []
    # Only the words the database links: "wet" is opposed to "dry".
    wet = bundled.synsets("wet", "a")[0]
    assert "dry" in [l.name for l in wet.lemmas[0].antonyms()]
    dog = bundled.synsets("dog", "n")[0]
    assert dog.hypernyms() and all(h.pos == "n" for h in dog.hypernyms())
    assert dog in dog.hypernyms()[0].hyponyms()
    for name in ("entailments", "similar", "also", "pertainyms", "attributes", "causes",
                 "verb_groups", "member_holonyms", "substance_meronyms", "participles"):
        assert isinstance(getattr(dog, name)(), list)
        assert isinstance(getattr(dog.lemmas[0], name)(), list)


def test_hierarchy_walks(small):
    dog, cat, tail = (small.synsets(w)[0] for w in ("dog", "cat", "tail"))
    (path,) = dog.hypernym_paths()
    assert words(path) == ["entity", "animal", "dog"]
    assert (dog.min_depth(), dog.max_depth()) == (2, 2)
    assert words(dog.lowest_common_hypernyms(cat)) == ["animal"]
    assert dog.shortest_path_distance(cat) == 2
    assert dog.shortest_path_distance(dog) == 0
    # tail has no hypernym: no common one, unless under the virtual root.
    assert dog.lowest_common_hypernyms(tail) == []
    assert dog.shortest_path_distance(tail) is None
    assert dog.path_similarity(tail) is None
    assert dog.path_similarity(tail, virtual_root=True) == pytest.approx(1 / (1 + 4))
    assert dog.path_similarity(cat) == pytest.approx(1 / 3)


def _pairs(bundled):
    first = lambda w, p: bundled.synsets(w, p)[0]
    words_n = ["dog", "cat", "car", "truck", "tree", "water", "idea"]
    pairs = [(first(a, "n"), first(b, "n")) for a in words_n for b in words_n]
    pairs.append((first("run", "v"), first("walk", "v")))
    pairs.append((first("dog", "n"), first("run", "v")))  # no path: parts differ
    return pairs


def test_measures_equal_the_cpp_interface(bundled, reference):
    pairs = _pairs(bundled)
    stdin = "".join(f"{a.id[0]} {a.offset} {b.id[0]} {b.offset}\n" for a, b in pairs)
    out = subprocess.run([str(reference), "measures", bundled.directory], input=stdin,
                         capture_output=True, text=True, check=True).stdout.splitlines()
    assert len(out) == len(pairs)
    methods = ["path", "wup", "lch", "res", "lin", "jcn"]
    seen_none = seen_value = False
    for (a, b), line in zip(pairs, out):
        for method, cpp in zip(methods, line.split()):
            ours = getattr(a, method + "_similarity")(b)
            assert ours == bundled.similarity(method, a, b)
            if cpp == "none":
                seen_none = True
                assert ours is None, (a, b, method)
            else:
                seen_value = True
                assert ours is not None and math.isclose(ours, float(cpp), rel_tol=1e-15), (a, b, method)
    assert seen_none and seen_value


def test_measure_errors(small, bundled):
    dog = small.synsets("dog")[0]
    with pytest.raises(ValueError, match="different databases"):
        dog.path_similarity(bundled.synsets("dog")[0])
    with pytest.raises(ValueError, match="unknown measure 'cosine'"):
        small.similarity("cosine", dog, dog)
    with pytest.raises(TypeError):
        dog.path_similarity("cat")
