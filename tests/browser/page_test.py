#!/usr/bin/env python3
"""The lexicon browser page of qx serve in headless Chromium, driven over
WebDriver (chromedriver) with Python's standard library only: look up
"dogs" and open the noun sense from the keyboard, follow a hypernym, go
back, compare "dog" and "cat", and check that a word full of markup stays
text. What the page must show (glosses, names, scores) is read from the same
server's JSON API, so that the test holds as the database grows. Saves a
screenshot. Usage:
  page_test.py --serve QX_SERVE --db DICT --screenshot OUT.png
"""
import argparse
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

WAIT_SECONDS = 20  # longest wait for one element or page state


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriver:
    """The few WebDriver commands the test needs."""

    def __init__(self, url):
        self.url = url
        self.session = None

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(self.url + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=60) as r:
                return json.loads(r.read() or b"null")["value"]
        except urllib.error.HTTPError as e:
            raise RuntimeError("%s %s: %s" % (method, path, e.read()[:500])) from None

    def s(self, method, path, body=None):
        return self.call(method, "/session/%s%s" % (self.session, path), body)

    def start(self, chromium, user_dir):
        args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + user_dir,
                "--window-size=412,915"]  # a phone-sized window
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": chromium, "args": args}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def js(self, script, *args):
        return self.s("POST", "/execute/sync", {"script": script, "args": list(args)})

    def find(self, css):
        return self.s("POST", "/element", {"using": "css selector", "value": css})

    def click(self, element):
        self.s("POST", "/element/%s/click" % list(element.values())[0], {})

    def type(self, element, text):
        self.s("POST", "/element/%s/value" % list(element.values())[0], {"text": text})

    def wait(self, script, what, *args):
        """Polls script until it returns a true value; returns that value."""
        end = time.time() + WAIT_SECONDS
        while time.time() < end:
            value = self.js(script, *args)
            if value:
                return value
            time.sleep(0.1)
        raise AssertionError("timed out waiting for " + what)


def api(base, path):
    """The JSON answer of one API request to the server under test."""
    with urllib.request.urlopen(base + path.lstrip("/"), timeout=60) as r:
        return json.loads(r.read())


def label(synset):
    """A synset's name as the page writes it: its words, comma-separated."""
    return ", ".join(synset["words"])


def check(results, condition, message):
    results.append(bool(condition))
    if not condition:
        print("FAIL:", message)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--serve", required=True)
    p.add_argument("--db", required=True)
    p.add_argument("--screenshot", required=True)
    a = p.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    chromedriver = shutil.which("chromedriver")
    if not chromium or not chromedriver:
        print("page_test: chromium and chromedriver are needed", file=sys.stderr)
        return 1

    server = subprocess.Popen([a.serve, "--db", a.db, "--port", "0"],
                              stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline().strip()
    base = line.split(" ", 2)[2] if line.startswith("listening on ") else None
    driver_port = free_port()
    driver = subprocess.Popen([chromedriver, "--port=%d" % driver_port],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    user_dir = tempfile.mkdtemp(prefix="qx-page-test-")
    wd = WebDriver("http://127.0.0.1:%d" % driver_port)
    results = []  # one entry per check; False for a failed one
    try:
        if not base:
            raise AssertionError("qx-serve did not start: " + line)
        end = time.time() + WAIT_SECONDS
        while True:
            try:
                if wd.call("GET", "/status").get("ready"):
                    break
            except (OSError, RuntimeError):
                pass
            if time.time() > end:
                raise AssertionError("chromedriver did not start")
            time.sleep(0.1)
        # The answers the page is built from.
        noun = next(p for p in api(base, "/api/word?q=dogs")["parts"]
                    if p["pos"] == "noun")
        first = noun["senses"][0]
        hypernym = next(r["target"] for r in first["relations"]
                        if r["relation"] == "hypernyms")
        path = api(base, "/api/paths?pos=noun&offset=%d" % first["offset"])["paths"][0]
        similar = api(base, "/api/similarity?a=dog&b=cat&measure=path")

        wd.start(chromium, user_dir)
        wd.s("POST", "/url", {"url": base})

        # Look up "dogs" by typing it and pressing Enter.
        box = wd.find("#q")
        wd.type(box, "dogs\ue007")
        wd.wait("return document.querySelector('.part[data-pos=noun] .sense')",
                "the noun senses of dogs")
        check(results, wd.js("return location.hash") == "#/word/dogs",
              "the URL names the word")
        heading = wd.js("return document.querySelector('main h3').textContent")
        check(results, heading == "noun (%s)" % ", ".join(noun["lemmas"]),
              "base form shown: %r" % heading)
        gloss = wd.js("return document.querySelector('.part[data-pos=noun] .gloss').textContent")
        check(results, gloss == first["gloss"], "the first noun gloss: %r" % gloss)

        check(results, wd.js("return document.activeElement.id") == "view",
              "the focus moves to the new view")

        # Open the first noun sense from the keyboard, then follow its first
        # hypernym with a click.
        sense = wd.js("return document.querySelector('.part[data-pos=noun] .sense').dataset.offset")
        check(results, sense == str(first["offset"]), "the first sense: %r" % sense)
        wd.type(wd.find(".part[data-pos=noun] .sense a.open"), "\ue007")
        wd.wait("return document.querySelector('h2.synset-title[data-offset=\"' + arguments[0] + '\"]')",
                "the synset view of the sense", sense)
        wd.wait("return document.querySelector('ul.tree li.current')", "the hypernym tree")
        tree = wd.js("return document.querySelector('ul.tree').textContent")
        check(results, path and all(label(s) in tree for s in path),
              "every synset of the first path in the tree: %r" % tree[:200])
        link = wd.find(".relation[data-relation=hypernyms] a")
        target = wd.js("return arguments[0].getAttribute('href')", link)
        wd.click(link)
        wd.wait("return location.hash === arguments[0] && document.querySelector('h2.synset-title[data-offset=\"' + arguments[0].split('/').pop() + '\"]')",
                "the hypernym's view", target)
        title = wd.js("return document.querySelector('h2.synset-title').textContent")
        check(results, title == label(hypernym), "the hypernym: %r" % title)

        # Back to the sense, then back to the word.
        wd.s("POST", "/back", {})
        wd.wait("return document.querySelector('h2.synset-title[data-offset=\"' + arguments[0] + '\"]')",
                "the sense again after going back", sense)
        wd.s("POST", "/back", {})
        wd.wait("return location.hash === '#/word/dogs' && document.querySelector('.part .sense')",
                "the word again after going back")

        # Compare dog and cat.
        wd.type(wd.find("#compare-a"), "dog")
        wd.type(wd.find("#compare-b"), "cat")
        wd.click(wd.find("#compare button"))
        score = wd.wait("var s = document.querySelector('#compare-result .score'); return s && s.textContent",
                        "the similarity of dog and cat")
        check(results, similar["status"] == "ok" and
              score == "%s (%s): %.4f" % (similar["measure"], similar["pos"], similar["score"]),
              "the score: %r" % score)
        result = wd.js("return document.querySelector('#compare-result').textContent")
        lowest = similar["lowest_common_hypernyms"]
        check(results, lowest and all(label(s) in result for s in lowest),
              "the common hypernyms: %r" % result[:200])
        wd.js("document.getElementById('compare-result').scrollIntoView(false)")
        shot = wd.s("GET", "/screenshot")
        with open(a.screenshot, "wb") as f:
            f.write(base64.b64decode(shot))

        # Markup typed as a word is shown as text and never parsed.
        wd.js("location.hash = '#/word/' + encodeURIComponent('<img src=x id=injected>')")
        wd.wait("return document.querySelector('main h2') && document.querySelector('main h2').textContent.startsWith('<img')",
                "the markup word shown as text")
        check(results, wd.js("return document.getElementById('injected') === null"),
              "no element made from a word")
        check(results, wd.js("return document.querySelectorAll('main p.error').length") == 1,
              "the not-found message")
    except (AssertionError, RuntimeError, OSError, KeyError, StopIteration) as e:
        results.append(False)  # the steps after it did not run
        print("FAIL:", e)
    finally:
        if wd.session:
            try:
                wd.call("DELETE", "/session/" + wd.session)
            except (OSError, RuntimeError):
                pass
        driver.terminate()
        driver.wait(timeout=30)
        server.terminate()
        server.wait(timeout=30)
        shutil.rmtree(user_dir, ignore_errors=True)
    failed = results.count(False)
    print("browser: %d passed, %d failed" % (len(results) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
