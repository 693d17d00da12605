"""Bad input and bad databases become Python exceptions with clear messages;
objects that outlive their Database keep it open, or after close() say so."""

from __future__ import annotations

import gc
import time

import pytest

import quorvex
from conftest import SMALL_DATA, SMALL_INDEX
from fixture import write_db


@pytest.mark.parametrize(
    "word, error, message",
    [
        (42, TypeError, "word must be str or bytes, not int"),
        (None, TypeError, "word must be str or bytes, not NoneType"),
        (["dog"], TypeError, "not list"),
        (b"d\xffg", ValueError, "word is not valid UTF-8: .*position 1"),
        ("d\udcffg", ValueError, "lone surrogate"),
        ("", ValueError, "word is empty"),
        (b"", ValueError, "word is empty"),
    ],
)
def test_bad_words(small, word, error, message):
    for call in (small.synsets, small.lemmas, small.lemma_names, small.parts_of_speech,
                 lambda w: small.base_forms(w, "n"), lambda w: small.search_text(w, "n", "overview")):
        with pytest.raises(error, match=message):
            call(word)
    assert small.synsets("dog")  # still usable afterwards


def test_words_that_are_not_in_any_index(bundled):
    start = time.monotonic()
    assert bundled.synsets("x" * (1 << 20)) == []
    assert bundled.synsets("dog " * 250_000) == []
    assert bundled.search_text("y" * (1 << 20), "n", "overview") == ""
    tokens = list(bundled.lemmatize("z" * (1 << 20)))  # cut into pieces of 255 bytes
    assert "".join(t for t, _, _ in tokens) == "z" * (1 << 20)
    assert {len(t) for t, _, _ in tokens} <= set(range(1, 256))
    assert all(lemma is None and pos is None for _, lemma, pos in tokens)
    assert time.monotonic() - start < 60  # a guard against a hang, not a timing
    assert bundled.synsets(b"dogs") == bundled.synsets("dogs")  # UTF-8 bytes are words


@pytest.mark.parametrize(
    "pos, error, message",
    [
        ("x", ValueError, "unknown part of speech 'x': use n, v, a, s, r"),
        ("Noun", ValueError, "unknown part of speech 'Noun'"),
        (1, TypeError, "pos must be a str"),
    ],
)
def test_bad_parts_of_speech(small, pos, error, message):
    with pytest.raises(error, match=message):
        small.synsets("dog", pos)
    with pytest.raises(error, match=message):
        small.synset_at(pos, 0)


@pytest.mark.parametrize("key", ["dog", "dog%1", "dog%9:05:00::", "dog%1:5:00::", "dog 1:05:00::",
                                 "%1:05:00::", "dog%1:05:00::" + "x" * 2000])
def test_sense_keys_that_do_not_parse(small, key):
    for call in (small.lemma_of_sense_key, small.synset_of_sense_key):
        with pytest.raises(ValueError, match="does not parse: expected lemma%N:FF:II:HEAD:HH"):
            call(key)


def test_not_found_is_a_lookup_error(small):
    with pytest.raises(quorvex.NotFoundError, match="no sense has the key 'cow%1:05:00::'"):
        small.lemma_of_sense_key("cow%1:05:00::")
    with pytest.raises(LookupError, match="no sense has the key"):
        small.synset_of_sense_key("cow%1:05:00::")
    with pytest.raises(LookupError, match="no synset starts at offset 3 of the noun data file"):
        small.synset_at("n", 3)
    with pytest.raises(ValueError, match="negative"):
        small.synset_at("n", -1)
    with pytest.raises(ValueError, match="unknown search 'hypernym'"):
        small.search_text("dog", "n", "hypernym")
    with pytest.raises(TypeError, match="unknown display option 'gloss'"):
        small.search_text("dog", "n", "overview", gloss=False)


def test_paths_that_are_not_databases(tmp_path):
    with pytest.raises(quorvex.DatabaseError, match=str(tmp_path / "nowhere")):
        quorvex.open(tmp_path / "nowhere")
    (tmp_path / "noun.idx").write_text("")
    with pytest.raises(quorvex.DatabaseError, match=r"\.dat|\.idx|\.exc"):
        quorvex.open(tmp_path)
    with pytest.raises(TypeError):
        quorvex.open(3.5)


def test_a_damaged_record_is_an_error_of_the_call(tmp_path):
    data = {"noun": [("dog", "@self 05 q 01 dog 0 000 | a pet")]}  # 'q' is no part of speech
    write_db(tmp_path, data, {"noun": ["dog n 1 0 1 0 @n:dog"]})
    db = quorvex.open(tmp_path)
    with pytest.raises(quorvex.DatabaseError):
        db.synsets("dog")
    assert db.parts_of_speech("dog") == ["n"]  # the database stays usable


def test_objects_outliving_their_database(small_dir):
    db = quorvex.open(small_dir)
    dog = db.synsets("dog")[0]
    del db
    gc.collect()
    assert words(dog.hypernyms()) == ["animal"]  # kept open by the synset

    db = quorvex.open(small_dir)
    with db:
        dog = db.synsets("dog")[0]
    assert db.closed and "closed" in repr(db)
    assert dog.words == ["dog", "hound"]  # what was read stays readable
    for call in (lambda: db.synsets("dog"), dog.hypernyms, lambda: dog.lemmas[0].key,
                 lambda: dog.path_similarity(dog), lambda: next(db.lemmatize("dog"))):
        with pytest.raises(quorvex.DatabaseError, match="is closed"):
            call()


def words(synsets):
    return [s.words[0] for s in synsets]
