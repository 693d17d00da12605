"""Small fixture databases written from literal lines, for the tests.

Data lines use symbolic offsets, as the C++ test helper does: "@self" is
the line's own offset, "@label" a labelled line of the same data file,
"@n:label" (n, v, a, s, r) one of another file; index, exception and sense
lines may use "@n:label". Every file a database needs is written, empty
when not given. Format: docs/database-format.md.
"""

from __future__ import annotations

import re
from pathlib import Path
from typing import Dict, List, Sequence, Tuple

PARTS = ("noun", "verb", "adj", "adv")
_LETTER = {"noun": "n", "verb": "v", "adj": "a", "adv": "r"}
_PART_OF = {"n": "noun", "v": "verb", "a": "adj", "s": "adj", "r": "adv"}
# Data files open with a comment line, as compiled ones do, so that no synset
# sits at offset 0.
HEADER = b"  1 A fixture database of the Python tests.\n"
_TOKEN = re.compile(r"@([A-Za-z0-9_.\-][A-Za-z0-9_.\-:]*)")


def _resolve(text: str, here: str, self_offset: int, offsets: Dict[str, int]) -> str:
    def one(m: re.Match) -> str:
        token = m.group(1)
        if token == "self" and self_offset >= 0:
            return "%08d" % self_offset
        if len(token) > 2 and token[1] == ":":
            name = _LETTER[_PART_OF[token[0]]] + ":" + token[2:]
        else:
            name = _LETTER[here] + ":" + token
        return "%08d" % offsets[name]

    return _TOKEN.sub(one, text)


def _sorted_text(lines: Sequence[str]) -> bytes:
    encoded = sorted((l.encode() for l in lines), key=lambda b: b.split(b" ", 1)[0])
    return b"".join(l + b"\n" for l in encoded)


def write_db(
    directory: Path,
    data: Dict[str, List[Tuple[str, str]]],
    index: Dict[str, List[str]],
    exc: Dict[str, List[str]] | None = None,
    sense: List[str] | None = None,
) -> Dict[str, int]:
    """Writes a database into directory; returns the label offsets ("n:dog")."""
    offsets: Dict[str, int] = {}
    for part, lines in data.items():
        at = len(HEADER)
        for label, text in lines:
            if label:
                offsets[_LETTER[part] + ":" + label] = at
            at += len(_TOKEN.sub("00000000", text).encode()) + 1
    resolve_all = lambda lines: [_resolve(l, "noun", -1, offsets) for l in lines]
    for part in PARTS:
        body = HEADER
        for _, text in data.get(part, []):
            body += _resolve(text, part, len(body), offsets).encode() + b"\n"
        (directory / f"{part}.dat").write_bytes(body)
        (directory / f"{part}.idx").write_bytes(_sorted_text(resolve_all(index.get(part, []))))
        (directory / f"{part}.exc").write_bytes(_sorted_text((exc or {}).get(part, [])))
    (directory / "sense.idx").write_bytes(_sorted_text(resolve_all(sense or [])))
    for name in ("cousin.tps", "cousin.exc", "sents.vrb", "sentidx.vrb"):
        (directory / name).write_bytes(b"")
    return offsets
