"""Quorvex: a lexical database of English, from Python.

Open the bundled database and look words up::

    >>> import quorvex
    >>> db = quorvex.open()
    >>> dog = db.synsets("dogs", "n")[0]      # base forms are applied
    >>> dog.words, dog.gloss
    >>> dog.hypernyms()                       # every relation by name
    >>> dog.path_similarity(db.synsets("cat", "n")[0])
    >>> list(db.lemmatize("The geese ran"))   # (token, lemma, pos)

Classes: Database (open with quorvex.open), Synset, Lemma. Errors:
DatabaseError (cannot open, closed, damaged), NotFoundError (a LookupError:
no such sense key or offset); bad arguments raise TypeError or ValueError.
Parts of speech are the letters 'n', 'v', 'a' ('s' for adjective
satellites), 'r', and may be given as names ('noun', 'verb', 'adj', 'adv').
"""

from __future__ import annotations

import os
from pathlib import Path
from typing import Iterable, Iterator, Optional, Tuple, Union

from ._quorvex import (
    Database,
    DatabaseError,
    Lemma,
    NotFoundError,
    Synset,
    _Lemmatizer,
    library_version,
    measure_names,
    search_names,
)

__all__ = [
    "Database",
    "DatabaseError",
    "Lemma",
    "NotFoundError",
    "Synset",
    "bundled_path",
    "library_version",
    "measure_names",
    "open",
    "search_names",
]
__version__ = library_version()

for _cls in (Database, Synset, Lemma, DatabaseError, NotFoundError):
    _cls.__module__ = __name__  # help(quorvex) lists them as its own

_PACKAGE_DICT = Path(__file__).resolve().parent / "dict"


def bundled_path() -> Optional[str]:
    """The directory that open() uses when given no path.

    QXSEARCHDIR, then QXHOME + "/dict", when set; else the database
    installed with the package (pip install puts it in quorvex/dict); else
    None, meaning the directory the library was built with (build/dict in
    a CMake build tree).
    """
    if os.environ.get("QXSEARCHDIR"):
        return os.environ["QXSEARCHDIR"]
    if os.environ.get("QXHOME"):
        return os.path.join(os.environ["QXHOME"], "dict")
    if (_PACKAGE_DICT / "noun.idx").is_file():
        return str(_PACKAGE_DICT)
    return None


def open(path: Union[str, bytes, os.PathLike, None] = None) -> Database:  # noqa: A001
    """Opens the database directory path, or the bundled database.

    Raises DatabaseError, naming the directory and the first missing file,
    when path is not a database. Any number of databases may be open at
    once; each may be used from many threads.
    """
    return Database(bundled_path() if path is None else path)


Token = Tuple[str, Optional[str], Optional[str]]


def _lemmatize(self: Database, text: Union[str, bytes, Iterable[Union[str, bytes]]]) -> Iterator[Token]:
    """Yields (token, lemma, pos) for each token of text, in order.

    text is a str (or UTF-8 bytes) or an iterable of pieces (such as an open
    text file), read as it is consumed. Consecutive words that form a
    collocation of the database become one token ("ice cream"); lemma is in
    the database's form (lower case, '_' between words) and pos one of 'n',
    'v', 'a', 'r', the first that the word has; both are None for numbers,
    punctuation and unknown words.
    """
    stream = _Lemmatizer(self)
    if isinstance(text, (str, bytes)):
        pieces: Iterable[Union[str, bytes]] = (text,)
    else:
        try:
            pieces = iter(text)
        except TypeError:
            raise TypeError(
                "text must be str, bytes or an iterable of them, not "
                + type(text).__name__
            ) from None
    for piece in pieces:
        yield from stream.feed(piece)
    yield from stream.finish()


Database.lemmatize = _lemmatize  # type: ignore[attr-defined]
