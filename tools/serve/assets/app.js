// The lexicon browser page: routes in the URL's fragment (#/word/dog,
// #/synset/noun/123, #/compare/dog/cat) so that the back button and
// shared links work; everything from the JSON API is inserted as text.
"use strict";

const view = document.getElementById("view");

// An element with attributes and children (strings become text nodes).
function el(tag, attrs, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
  for (const c of children) {
    if (c === null || c === undefined) continue;
    e.append(typeof c === "string" ? document.createTextNode(c) : c);
  }
  return e;
}

async function api(path) {
  const res = await fetch(path);
  const body = await res.json();
  if (!res.ok) throw Object.assign(new Error(body.error.message), { status: res.status });
  return body;
}

const enc = encodeURIComponent;
const wordHref = (w) => "#/word/" + enc(w);
const synsetHref = (s) => "#/synset/" + s.pos + "/" + s.offset;
const synsetLabel = (s) => (s.words || []).join(", ") || s.pos + " " + s.offset;

function show(...nodes) {
  view.replaceChildren(...nodes);
}

function synsetLink(s) {
  return el("a", { href: synsetHref(s), class: "synset-link", title: s.gloss || "" },
            synsetLabel(s));
}

// The relations of a synset, one line per relation name.
function relations(synset) {
  const groups = new Map();
  for (const r of synset.relations) {
    const name = r.relation || r.symbol;
    if (!groups.has(name)) groups.set(name, []);
    groups.get(name).push(r.target);
  }
  const list = el("ul", { class: "relations" });
  for (const [name, targets] of groups) {
    const li = el("li", { class: "relation", "data-relation": name },
                  el("span", { class: "relation-name" }, name + ":"));
    targets.forEach((t, i) => {
      if (i) li.append(", ");
      li.append(synsetLink(t));
    });
    list.append(li);
  }
  return list;
}

function senseBlock(s) {
  const words = el("span", { class: "words" });
  s.words.forEach((w, i) => {
    if (i) words.append(", ");
    words.append(el("a", { href: wordHref(w) }, w));
  });
  const li = el("li", { class: "sense", "data-offset": String(s.offset) },
                words, " ", el("a", { href: synsetHref(s), class: "open" }, "(open)"),
                el("span", { class: "gloss" }, s.gloss));
  for (const x of s.examples) li.append(el("span", { class: "example" }, "\u201c" + x + "\u201d"));
  li.append(relations(s));
  return li;
}

async function showWord(word) {
  document.title = word + " \u2013 Quorvex";
  document.getElementById("q").value = word;
  try {
    const data = await api("/api/word?q=" + enc(word));
    const nodes = [el("h2", {}, data.query)];
    for (const part of data.parts) {
      const sec = el("section", { class: "part", "data-pos": part.pos },
                     el("h3", {}, el("span", { class: "pos" }, part.pos),
                        part.lemmas.length && part.lemmas[0] !== word
                          ? " (" + part.lemmas.join(", ") + ")" : ""));
      const ol = el("ol");
      for (const s of part.senses) ol.append(senseBlock(s));
      sec.append(ol);
      nodes.push(sec);
    }
    show(...nodes);
  } catch (e) {
    const nodes = [el("h2", {}, word), el("p", { class: "error" }, e.message)];
    if (e.status === 404) {
      const sug = await api("/api/suggest?q=" + enc(word)).catch(() => null);
      const alts = sug ? sug.did_you_mean.concat(sug.completions) : [];
      if (alts.length) {
        const p = el("p", { class: "suggest" }, "Did you mean: ");
        for (const w of alts.slice(0, 8)) p.append(el("a", { href: wordHref(w) }, w));
        nodes.push(p);
      }
    }
    show(...nodes);
  }
}

// The hypernym paths (root first) merged into one tree.
function pathTree(paths, current) {
  const root = { children: new Map() };
  for (const path of paths) {
    let node = root;
    for (const s of path) {
      const key = s.pos + s.offset;
      if (!node.children.has(key)) node.children.set(key, { synset: s, children: new Map() });
      node = node.children.get(key);
    }
  }
  const build = (node) => {
    const ul = el("ul");
    for (const child of node.children.values()) {
      const here = child.synset.offset === current.offset && child.synset.pos === current.pos;
      const li = el("li", here ? { class: "current" } : {},
                    here ? synsetLabel(child.synset) : synsetLink(child.synset));
      if (child.children.size) li.append(build(child));
      ul.append(li);
    }
    return ul;
  };
  const tree = build(root);
  tree.className = "tree";
  return tree;
}

async function showSynset(pos, offset) {
  try {
    const q = "pos=" + enc(pos) + "&offset=" + enc(offset);
    const [s, p] = await Promise.all([api("/api/synset?" + q), api("/api/paths?" + q)]);
    document.title = synsetLabel(s) + " \u2013 Quorvex";
    const words = el("p", { class: "words" });
    s.words.forEach((w, i) => {
      if (i) words.append(", ");
      words.append(el("a", { href: wordHref(w) }, w));
    });
    const nodes = [el("h2", { class: "synset-title", "data-offset": String(s.offset) },
                      synsetLabel(s)),
                   el("p", {}, s.pos + ", " + s.lexfile), words,
                   el("p", { class: "gloss" }, s.gloss)];
    for (const x of s.examples) nodes.push(el("p", { class: "example" }, "\u201c" + x + "\u201d"));
    nodes.push(el("h3", {}, "Relations"), relations(s));
    if (p.paths.length) nodes.push(el("h3", {}, "More general senses"), pathTree(p.paths, s));
    show(...nodes);
  } catch (e) {
    show(el("h2", {}, pos + " " + offset), el("p", { class: "error" }, e.message));
  }
}

async function showCompare(a, b, measure) {
  document.getElementById("compare-a").value = a;
  document.getElementById("compare-b").value = b;
  document.getElementById("measure").value = measure;
  const out = document.getElementById("compare-result");
  try {
    const r = await api("/api/similarity?a=" + enc(a) + "&b=" + enc(b) + "&measure=" + enc(measure));
    const lch = el("p", {}, "Nearest common senses: ");
    r.lowest_common_hypernyms.forEach((s, i) => {
      if (i) lch.append("; ");
      lch.append(synsetLink(s));
    });
    out.replaceChildren(
      el("p", { class: "score" }, r.measure + " (" + r.pos + "): " +
         (r.score === null ? r.status.replace("_", " ") : r.score.toFixed(4))),
      el("p", {}, a + ": ", synsetLink(r.a_sense)),
      el("p", {}, b + ": ", synsetLink(r.b_sense)),
      el("p", {}, "Path length: " + (r.path_length === null ? "none" : String(r.path_length))),
      lch);
  } catch (e) {
    out.replaceChildren(el("p", { class: "error" }, e.message));
  }
}

// Renders the view the URL names; after a navigation to a word or a synset
// (not on the first load) the keyboard focus moves to the new view's top.
let firstRoute = true;
async function route() {
  await render();
  if (!firstRoute && !location.hash.startsWith("#/compare/")) {
    view.focus();
    window.scrollTo(0, 0);
  }
  firstRoute = false;
}

function render() {
  const parts = location.hash.replace(/^#\/?/, "").split("/").map((p) => {
    try { return decodeURIComponent(p); } catch { return p; }
  });
  if (parts[0] === "word" && parts[1]) return showWord(parts[1]);
  if (parts[0] === "synset" && parts[2]) return showSynset(parts[1], parts[2]);
  if (parts[0] === "compare" && parts[2]) {
    if (!view.childNodes.length) show(el("p", {}, "Look up a word above."));
    return showCompare(parts[1], parts[2], parts[3] || "path");
  }
  show(el("p", {}, "Look up a word above, or compare two words."));
}

document.getElementById("search").addEventListener("submit", (ev) => {
  ev.preventDefault();
  const w = document.getElementById("q").value.trim();
  if (w) location.hash = wordHref(w);
});

document.getElementById("compare").addEventListener("submit", (ev) => {
  ev.preventDefault();
  const a = document.getElementById("compare-a").value.trim();
  const b = document.getElementById("compare-b").value.trim();
  const m = document.getElementById("measure").value;
  if (a && b) location.hash = "#/compare/" + enc(a) + "/" + enc(b) + "/" + enc(m);
});

// Completions as the user types, at most one request in flight.
let pending = null;
document.getElementById("q").addEventListener("input", async (ev) => {
  const text = ev.target.value.trim();
  if (!text) return;
  pending = text;
  const r = await api("/api/suggest?limit=10&q=" + enc(text)).catch(() => null);
  if (!r || pending !== text) return;
  const list = document.getElementById("completions");
  list.replaceChildren(...r.completions.map((w) => { const o = el("option"); o.value = w; return o; }));
});

window.addEventListener("hashchange", route);
route();
