#!/usr/bin/env python3
"""The interactive mode of qx, driven through a pseudo-terminal: the prompt,
suggestions, history recall and the history file (also when it is corrupt
or unreadable), Ctrl-C at the prompt and during a search, Ctrl-D.

Usage: qx_prompt_test.py QX DB_DIR   (exit 0 when every check passes)
"""
import os
import pty
import select
import sys
import tempfile
import time

QX, DB = sys.argv[1], sys.argv[2]
failures = []


def check(ok, what, detail=b""):
    if not ok:
        failures.append(what)
        sys.stderr.write("FAILED: %s\n%s\n" % (what, detail.decode(errors="replace")[-2000:]))


class Session:
    """qx at a prompt on a pseudo-terminal, with state in a fresh home."""

    def __init__(self, state_dir, args=(), stdout_file=None):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if stdout_file:
                os.dup2(os.open(stdout_file, os.O_WRONLY | os.O_CREAT, 0o600), 1)
            env = {"PATH": "/usr/bin:/bin", "XDG_STATE_HOME": state_dir,
                   "HOME": state_dir, "TERM": "dumb"}
            os.execve(QX, [QX, "--db", DB] + list(args), env)

    def read_until(self, token, seconds=30.0):
        """Output up to and including token (or all there is at the time)."""
        data = b""
        end = time.time() + seconds
        while token not in data and time.time() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                data += chunk
        return data

    def send(self, keys):
        os.write(self.fd, keys)

    def finish(self, seconds=30.0):
        """The exit status after Ctrl-D, or None when qx does not end."""
        self.send(b"\x04")
        end = time.time() + seconds
        while time.time() < end:
            self.read_until(b"\0", 0.1)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        return None


PROMPT = b"qx> "
# The prompt after a command's output (a recalled line is redrawn after \r).
NEXT = b"\nqx> "

with tempfile.TemporaryDirectory() as state:
    history = os.path.join(state, "qx", "history")

    # Lines, suggestions, Ctrl-C at the prompt, history recall, Ctrl-D.
    s = Session(state)
    check(PROMPT in s.read_until(PROMPT), "the prompt is shown")
    s.send(b"dgo\r")
    out = s.read_until(NEXT)
    check(b"dgo: not found" in out and b"Did you mean:" in out and b"dog" in out,
          "a word not found gets suggestions", out)
    s.send(b"xyz\x03")
    out = s.read_until(NEXT)
    check(PROMPT in out, "Ctrl-C at the prompt gives a new prompt", out)
    s.send(b"dog\r")
    out = s.read_until(NEXT)
    check(b"Overview of noun dog" in out and b"xyz" not in out.split(b"\n", 1)[-1],
          "the cancelled line is gone; the next line runs", out)
    s.send(b"\x10\r")  # Ctrl-P: the line before
    out = s.read_until(NEXT)
    check(b"Overview of noun dog" in out, "Ctrl-P recalls the last line", out)
    check(s.finish() == 0, "Ctrl-D ends the session with status 0")
    with open(history, "rb") as f:
        saved = f.read()
    check(b"dgo" in saved and b"dog" in saved, "the history file holds the lines", saved)

    # The history of the last session is there in the next one.
    s = Session(state)
    s.read_until(PROMPT)
    s.send(b"\x10\r")
    out = s.read_until(NEXT)
    check(b"Overview of noun dog" in out, "history survives the session", out)
    s.finish()

    # Ctrl-C during a search: the listing of every index word is cut, the
    # session goes on. The terminal is not read meanwhile, so qx blocks on
    # its output in the middle of the listing when the Ctrl-C comes.
    s = Session(state)
    s.read_until(PROMPT)
    s.send(b"*\r")
    time.sleep(0.5)
    s.send(b"\x03")
    out = s.read_until(NEXT)
    check(PROMPT in out, "a search cancelled by Ctrl-C returns to the prompt", out)
    full = os.popen("'%s' --db '%s' '*' | wc -l" % (QX, DB)).read().strip()
    check(out.count(b"\n") < int(full), "Ctrl-C cut the listing short")
    s.send(b"cat\r")
    out = s.read_until(NEXT)
    check(b"Overview of noun cat" in out, "the session goes on after Ctrl-C", out)
    check(s.finish() == 0, "and ends normally")

    # A corrupt history file is ignored and written anew.
    with open(history, "wb") as f:
        f.write(b"\xff\xfe garbage \x00\x01\n" * 50)
    s = Session(state)
    out = s.read_until(PROMPT)
    check(PROMPT in out, "a corrupt history file does not stop the prompt", out)
    s.send(b"dog\r")
    check(b"Overview of noun dog" in s.read_until(NEXT), "and lines run")
    check(s.finish() == 0, "and the session ends normally")
    with open(history, "rb") as f:
        check(f.read().startswith(b"_HiStOrY_V2_"), "the corrupt file is replaced")

    # An unreadable history (a directory in its place) is ignored.
    os.remove(history)
    os.mkdir(history)
    s = Session(state)
    out = s.read_until(PROMPT)
    check(PROMPT in out, "an unreadable history file does not stop the prompt", out)
    s.send(b"dog\r")
    check(b"Overview of noun dog" in s.read_until(NEXT), "and lines run there")
    check(s.finish() == 0, "and the session ends normally there")


def stderr_of_batch(args, words):
    """What qx writes on a terminal standard error while reading a file of
    words (its standard output discarded)."""
    with tempfile.NamedTemporaryFile("w", delete=False) as f:
        f.write(words)
    pid, fd = pty.fork()
    if pid == 0:
        os.dup2(os.open(f.name, os.O_RDONLY), 0)
        os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
        os.execv(QX, [QX, "--db", DB] + args)
    data = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    os.waitpid(pid, 0)
    os.unlink(f.name)
    return data


# Progress of a long batch: on a terminal's standard error, erased at the
# end; nothing with --quiet.
words = "dog\ncat\nrun\n" * 4000
shown = stderr_of_batch(["--synonyms"], words)
check(b"%" in shown and b" words " in shown and shown.endswith(b"\r\x1b[K"),
      "progress is shown and erased", shown[-300:])
check(stderr_of_batch(["--synonyms", "--quiet"], words) == b"",
      "--quiet shows no progress")

# Results sent to a file: the prompt stays on the terminal (standard
# error), the file gets only the results.
with tempfile.TemporaryDirectory() as state:
    results = os.path.join(state, "out")
    s = Session(state, stdout_file=results)
    check(PROMPT in s.read_until(PROMPT), "the prompt is on the terminal")
    s.send(b"dog\r")
    check(NEXT in s.read_until(NEXT), "and comes back after a line")
    check(s.finish() == 0, "the session with redirected results ends normally")
    with open(results, "rb") as f:
        text = f.read()
    check(b"Overview of noun dog" in text and PROMPT not in text,
          "the file holds the results and no prompt", text)

sys.exit(1 if failures else 0)
