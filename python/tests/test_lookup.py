"""Lookups by word, sense key and offset; synset and lemma fields; value
equality; the formatted texts. On the fixture database, whose every field
is known, and on the bundled one for the base-form reduction of real
English."""

from __future__ import annotations

import subprocess

import pytest

import quorvex
from conftest import BINARY_DIR


def test_synset_fields_on_the_fixture(small):
    (dog,) = small.synsets("dog")
    assert (dog.pos, dog.lexfile, dog.lexfile_number) == ("n", "noun.animal", 5)
    assert dog.words == ["dog", "hound"]
    assert dog.gloss == "a barking pet"
    assert dog.examples == ["the dog barked", "a good dog"]
    assert [(l.name, l.sense_number, l.key, l.count()) for l in dog.lemmas] == [
        ("dog", 1, "dog%1:05:00::", 7),
        ("hound", 1, "hound%1:05:00::", 0),
    ]
    assert dog.lemmas[0].synset == dog
    assert small.synset_at(*dog.id) == dog
    (run,) = small.synsets("run", "verb")
    assert run.frames == [(2, "Somebody ----s", None)]
    assert run.lemmas[0].frames == ["Somebody ----s"]


@pytest.mark.parametrize(
    "word, pos, expected",
    [
        ("dog", None, ["dog"]),
        ("DOGS", "n", ["dog"]),  # case, then the -s ending rule
        ("hound", None, ["dog"]),  # the second word of the same synset
        ("mice", None, ["mouse"]),  # only the exception list gives mouse
        ("ran", "v", ["run"]),
        ("ran", "n", []),  # the exception is a verb's
        ("unicorn", None, []),
        ("hot", "adjective", ["hot"]),
    ],
)
def test_synsets_apply_base_forms(small, word, pos, expected):
    assert [s.words[0] for s in small.synsets(word, pos)] == expected


@pytest.mark.parametrize(
    "word, pos, first_lemma",
    [("dogs", "n", "dog"), ("ran", "v", "run"), ("ice creams", "n", "ice_cream"),
     ("geese", "n", "goose"), ("worse", "a", "bad")],
)
def test_bundled_base_forms(bundled, word, pos, first_lemma):
    synsets = bundled.synsets(word, pos)
    assert synsets, word
    assert first_lemma in [w.lower() for w in synsets[0].words]


def test_bundled_synsets_order_and_words(bundled):
    synsets = bundled.synsets("dog")
    assert [s.pos for s in synsets][:2] == ["n", "n"]  # nouns come first
    assert "v" in [s.pos for s in synsets]
    assert bundled.lemma_names("dogs") == ["dog"]
    assert bundled.base_forms("ran", "v") == ["run"]
    assert [l.name for l in bundled.lemmas("dogs", "n")] == ["dog"] * len(bundled.synsets("dog", "n"))
    assert "n" in bundled.parts_of_speech("dog")


def test_sense_keys_round_trip(bundled):
    for synset in bundled.synsets("run", "v")[:5]:
        for lemma in synset.lemmas:
            assert lemma.key, lemma
            assert bundled.lemma_of_sense_key(lemma.key) == lemma
            assert bundled.lemma_of_sense_key(lemma.key.upper()) == lemma
            assert bundled.synset_of_sense_key(lemma.key) == synset


def test_value_equality_hash_and_repr(small, small_dir):
    other = quorvex.open(small_dir)  # the same directory opened twice
    a, b = small.synsets("dog")[0], other.synsets("hound")[0]
    assert a == b and hash(a) == hash(b) and len({a, b}) == 1
    assert a != small.synsets("cat")[0]
    assert a.lemmas[0] == b.lemmas[0] and a.lemmas[0] != a.lemmas[1]
    assert len({a.lemmas[0], b.lemmas[0], a.lemmas[1]}) == 2
    assert sorted([small.synsets("cat")[0], a])[0] == a  # by offset
    assert repr(a) == f"<Synset n {a.offset} dog, hound: a barking pet>"
    assert repr(a.lemmas[1]) == f"<Lemma hound of n {a.offset}, sense 1>"


def test_search_text_equals_the_qx_program(bundled):
    # The qx program prints the same texts through the global interface.
    qx = BINARY_DIR / "tools" / "qx" / "qx"
    if not qx.is_file():
        pytest.skip("the qx program is not built")
    ours = bundled.search_text("dog", "n", "hypernyms", recursive=True)
    env = {"QXSEARCHDIR": str(BINARY_DIR / "dict")}
    theirs = subprocess.run([str(qx), "dog", "--hypernyms", "--tree", "--pos", "noun"], capture_output=True, text=True, env=env).stdout
    # qx prints the library's lines with their trailing blanks trimmed.
    def trimmed(text):
        return "\n".join(line.rstrip() for line in text.strip().splitlines())
    assert ours and trimmed(ours) in trimmed(theirs)
    plain = bundled.search_text("dog", "n", "hypernyms", sense=1, glosses=False)
    assert "Sense 1" in plain and "(a tame" not in plain
    assert bundled.search_text("dog", "n", "overview", offsets=True).count("{") > 0
    assert bundled.search_text("qwxzzy", "n", "overview") == ""


def test_all_synsets_and_helpers(small):
    nouns = small.all_synsets("n")
    assert [s.words[0] for s in nouns] == ["entity", "animal", "dog", "cat", "mouse", "tail"]
    assert len(small.all_synsets()) == len(nouns) + 3
    assert "hypernyms" in quorvex.search_names() and "overview" in quorvex.search_names()
    assert quorvex.measure_names() == ["path", "wup", "lch", "res", "lin", "jcn"]
    assert quorvex.__version__.count(".") == 2


def test_every_public_name_has_a_docstring():
    missing = []
    for name in quorvex.__all__:
        obj = getattr(quorvex, name)
        if not (obj.__doc__ or "").strip():
            missing.append(name)
        if isinstance(obj, type) and not issubclass(obj, Exception):
            for attr, member in vars(obj).items():
                if not attr.startswith("_") and not (getattr(member, "__doc__", "") or "").strip():
                    missing.append(f"{name}.{attr}")
    assert missing == []
    assert "Database" in quorvex.__doc__ and quorvex.Synset.__module__ == "quorvex"
