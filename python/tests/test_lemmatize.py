"""Lemmatising text: every token in order with its first lemma, whole text
and the same text streamed in pieces giving the same tokens."""

from __future__ import annotations

import io


def test_lemmatize_tokens(bundled):
    assert list(bundled.lemmatize("The geese ran to the ice cream shop, 3 times!")) == [
        ("The", None, None),
        ("geese", "goose", "n"),
        ("ran", "run", "v"),
        ("to", None, None),
        ("the", None, None),
        ("ice cream", "ice_cream", "n"),  # a collocation is one token
        ("shop", "shop", "n"),
        (",", None, None),
        ("3", None, None),
        ("times", "time", "n"),
        ("!", None, None),
    ]


def test_streamed_pieces_give_the_same_tokens(bundled):
    text = "Dogs chased the cats. She looked up the ice creams in the old books.\n" * 50
    whole = list(bundled.lemmatize(text))
    # Pieces cut inside words and inside "ice cream" must not change tokens.
    pieces = [text[i:i + 7] for i in range(0, len(text), 7)]
    assert list(bundled.lemmatize(pieces)) == whole
    assert list(bundled.lemmatize(io.StringIO(text))) == whole
    assert list(bundled.lemmatize(text.encode())) == whole
    assert list(bundled.lemmatize("")) == []
