"""Shared fixtures: the bundled database of the build tree, a small fixture
database whose every relation is known, and the C++ reference program."""

from __future__ import annotations

import os
from pathlib import Path

import pytest

import quorvex
from fixture import write_db

BINARY_DIR = Path(os.environ.get("QX_TEST_BINARY_DIR", Path(__file__).parents[2] / "build"))


@pytest.fixture(scope="session")
def bundled() -> quorvex.Database:
    return quorvex.open(BINARY_DIR / "dict")


# A hierarchy entity > animal > {dog, cat}; dog has a part (tail); hot and
# cold are opposites word to word; run is a verb with one frame; "mice"
# reaches "mouse" only through the exception list.
SMALL_DATA = {
    "noun": [
        ("entity", "@self 03 n 01 entity 0 001 ~ @animal n 0000 | something that exists"),
        ("animal", "@self 05 n 01 animal 0 004 @ @entity n 0000 ~ @dog n 0000 ~ @cat n 0000 ~ @mouse n 0000 | a living being; \"animals move\""),
        ("dog", "@self 05 n 02 dog 0 hound 0 002 @ @animal n 0000 %p @tail n 0000 | a barking pet; \"the dog barked\"; \"a good dog\""),
        ("cat", "@self 05 n 01 cat 0 001 @ @animal n 0000 | a purring pet"),
        ("mouse", "@self 05 n 01 mouse 0 001 @ @animal n 0000 | a small rodent"),
        ("tail", "@self 08 n 01 tail 0 001 #p @dog n 0000 | the end of the back"),
    ],
    "verb": [
        ("run", "@self 38 v 01 run 0 000 01 + 02 00 | move fast on foot"),
    ],
    "adj": [
        ("hot", "@self 00 a 01 hot 0 001 ! @cold a 0101 | high in temperature"),
        ("cold", "@self 00 a 01 cold 0 001 ! @hot a 0101 | low in temperature"),
    ],
}
SMALL_INDEX = {
    "noun": [
        "entity n 1 1 ~ 1 0 @n:entity",
        "animal n 1 2 @ ~ 1 0 @n:animal",
        "dog n 1 2 @ %p 1 1 @n:dog",
        "hound n 1 2 @ %p 1 0 @n:dog",
        "cat n 1 1 @ 1 0 @n:cat",
        "mouse n 1 1 @ 1 0 @n:mouse",
        "tail n 1 1 #p 1 0 @n:tail",
    ],
    "verb": ["run v 1 0 1 0 @v:run"],
    "adj": ["hot a 1 1 ! 1 0 @a:hot", "cold a 1 1 ! 1 0 @a:cold"],
}
SMALL_EXC = {"noun": ["mice mouse"], "verb": ["ran run"]}
SMALL_SENSE = [
    "dog%1:05:00:: @n:dog 1 7",
    "hound%1:05:00:: @n:dog 1 0",
    "cat%1:05:00:: @n:cat 1 2",
    "hot%3:00:00:: @a:hot 1 0",
]


@pytest.fixture(scope="session")
def small_dir(tmp_path_factory) -> Path:
    d = tmp_path_factory.mktemp("small")
    write_db(d, SMALL_DATA, SMALL_INDEX, SMALL_EXC, SMALL_SENSE)
    return d


@pytest.fixture()
def small(small_dir) -> quorvex.Database:
    return quorvex.open(small_dir)


@pytest.fixture(scope="session")
def reference() -> Path:
    """The C++ reference program (python/tests/cpp_reference.cpp)."""
    path = BINARY_DIR / "python" / "qxpy-reference"
    assert path.is_file(), f"{path} is not built"
    return path
