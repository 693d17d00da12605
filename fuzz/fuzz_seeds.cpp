// fuzz_seeds: writes the seed corpora of the fuzz targets from the bundled
// database. For fuzz_database each seed is a small database of its own: one
// word's index line with its senses' synsets and the synsets they point to,
// renumbered so that every offset names its line; pointers that leave the
// seed keep their old offsets. The targets of qxdb's compiler get the test
// source tests/qxdb/small, whole and cut, and the first blocks of the
// bundled lexicon's files. Usage: fuzz_seeds [DICT_DIR] OUT_DIR
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qxdb_harness.h"
#include "vocabulary.h"

namespace {

const char *const kParts[] = {"", "noun", "verb", "adj", "adv"};

std::vector<std::string> read_lines(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::vector<std::string> split(const std::string &s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

int part_of(char letter) { return qx::pos_of_letter(letter); }

void write(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string pad8(long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08ld", v);
  return buf;
}

// The whole database in memory: data lines by offset, index lines by word.
struct Dict {
  std::map<long, std::string> data[5];
  std::map<std::string, std::string> index[5];
  std::vector<std::string> exc[5];
  std::vector<std::string> sense, sentidx, sents, tops, cexc;
};

Dict load(const std::string &dir) {
  Dict d;
  for (int p = 1; p <= 4; ++p) {
    long at = 0;
    for (const std::string &l : read_lines(dir + "/" + kParts[p] + ".dat")) {
      if (!l.empty() && l[0] != ' ') d.data[p][at] = l;
      at += static_cast<long>(l.size()) + 1;
    }
    for (const std::string &l : read_lines(dir + "/" + kParts[p] + ".idx"))
      if (!l.empty() && l[0] != ' ') d.index[p][l.substr(0, l.find(' '))] = l;
    d.exc[p] = read_lines(dir + "/" + kParts[p] + ".exc");
  }
  d.sense = read_lines(dir + "/sense.idx");
  d.sentidx = read_lines(dir + "/sentidx.vrb");
  d.sents = read_lines(dir + "/sents.vrb");
  d.tops = read_lines(dir + "/cousin.tps");
  d.cexc = read_lines(dir + "/cousin.exc");
  return d;
}

// The offsets of a data line's pointers, with their parts.
std::vector<std::pair<int, long>> pointers(const std::string &line) {
  std::vector<std::string> t = split(line);
  std::vector<std::pair<int, long>> out;
  if (t.size() < 4) return out;
  std::size_t k = 4 + 2 * std::strtoul(t[3].c_str(), nullptr, 16);
  if (k >= t.size()) return out;
  long n = std::atol(t[k++].c_str());
  for (long i = 0; i < n && k + 3 < t.size(); ++i, k += 4)
    out.push_back({part_of(t[k + 2][0]), std::atol(t[k + 1].c_str())});
  return out;
}

// One small database around word w of part p, as fuzz_database reads it.
std::string mini_db(const Dict &d, int p, const std::string &w) {
  const std::string &idxline = d.index[p].at(w);
  std::vector<std::string> it = split(idxline);
  std::set<std::pair<int, long>> keep;
  long nsenses = 0;
  std::size_t k = 4 + std::atol(it[3].c_str());
  nsenses = std::atol(it[k].c_str());
  for (long i = 0; i < nsenses; ++i) {
    long off = std::atol(it[it.size() - nsenses + i].c_str());
    keep.insert({p, off});
    auto line = d.data[p].find(off);
    if (line == d.data[p].end()) continue;
    for (auto target : pointers(line->second))
      if (target.first && d.data[target.first].count(target.second))
        keep.insert(target);
  }
  // New offsets: lines keep their lengths, since every offset is 8 digits.
  std::map<std::pair<int, long>, long> moved;
  std::string data[5];
  for (const auto &[part, off] : keep) {
    moved[{part, off}] = static_cast<long>(data[part].size());
    data[part] += d.data[part].at(off) + "\n";
  }
  auto remap = [&](int part, const std::string &tok) {
    auto m = moved.find({part, std::atol(tok.c_str())});
    return m == moved.end() ? tok : pad8(m->second);
  };
  for (int part = 1; part <= 4; ++part) {
    std::string out;
    std::istringstream in(data[part]);
    for (std::string l; std::getline(in, l);) {
      std::vector<std::string> t = split(l);
      t[0] = remap(part, t[0]);
      std::size_t q = 4 + 2 * std::strtoul(t[3].c_str(), nullptr, 16);
      long n = std::atol(t[q++].c_str());
      for (long i = 0; i < n; ++i, q += 4)
        t[q + 1] = remap(part_of(t[q + 2][0]), t[q + 1]);
      std::string joined;
      for (const std::string &s : t) joined += (joined.empty() ? "" : " ") + s;
      // A line's length may change when blanks were doubled; keep offsets
      // valid by padding the line to its old length.
      if (joined.size() < l.size())
        joined.append(l.size() - joined.size(), ' ');
      out += joined + "\n";
    }
    data[part] = out;
  }
  std::string index[5];
  for (long i = 0; i < nsenses; ++i) {
    std::size_t at = it.size() - nsenses + i;
    it[at] = remap(p, it[at]);
  }
  for (const std::string &s : it) index[p] += (index[p].empty() ? "" : " ") + s;
  index[p] += "\n";

  std::string sections[17];
  for (int part = 1; part <= 4; ++part) {
    sections[2 * (part - 1)] = index[part];
    sections[2 * (part - 1) + 1] = data[part];
    for (std::size_t e = 0; e < d.exc[part].size() && e < 3; ++e)
      sections[8 + part - 1] += d.exc[part][e] + "\n";
  }
  for (const std::string &l : d.sense)
    if (l.rfind(w + "%", 0) == 0) sections[12] += l + "\n";
  if (!d.cexc.empty()) sections[13] = d.cexc[0] + "\n";
  for (const std::string &l : d.sentidx)
    if (l.rfind(w + "%", 0) == 0) sections[14] += l + "\n";
  for (std::size_t s = 0; s < d.sents.size() && s < 3; ++s)
    sections[15] += d.sents[s] + "\n";
  if (!d.tops.empty()) sections[16] = d.tops[0] + "\n";
  std::string seed;
  for (int s = 0; s < 17; ++s) seed += (s ? "%%\n" : "") + sections[s];
  return seed;
}

std::string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sections in the order of kSourceFiles, each closed by a line "%%".
std::string source_input(const std::vector<std::string> &sections) {
  std::string out;
  for (const std::string &s : sections) out += s + "%%\n";
  return out;
}

// The first n blocks (blank-line separated) of a source file.
std::string first_blocks(const std::string &text, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n && at != std::string::npos; ++i) {
    at = text.find("\n\n", at);
    if (at != std::string::npos) at += 2;
  }
  return at == std::string::npos ? text : text.substr(0, at);
}

void source_seeds(const std::string &root, const std::string &out) {
  std::vector<std::string> small, bundled;
  for (const char *name : qxfuzz::kSourceFiles) {
    small.push_back(read_text(root + "/tests/qxdb/small/" + name));
    bundled.push_back(first_blocks(read_text(root + "/lexicon/" + name), 6));
  }
  mkdir(out.c_str(), 0755);
  for (const char *target : {"fuzz_qxdb_source", "fuzz_qxdb_build"}) {
    const std::string dir = out + "/" + target;
    mkdir(dir.c_str(), 0755);
    write(dir + "/small", source_input(small));
    write(dir + "/bundled", source_input(bundled));
    // The small source one file at a time: what each file compiles alone.
    for (std::size_t i = 0; i < small.size(); ++i) {
      std::vector<std::string> one(small.size());
      one[i] = small[i];
      write(dir + "/only" + std::to_string(i), source_input(one));
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::puts(
        "usage: fuzz_seeds [DICT_DIR] OUT_DIR\n"
        "Writes a seed corpus per fuzz target into OUT_DIR/<target>.");
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "fuzz_seeds: usage: fuzz_seeds [DICT_DIR] OUT_DIR\n");
    return 2;
  }
  const std::string dict = argc == 3 ? argv[1] : QX_FUZZ_DICT_DIR;
  const std::string out = argv[argc - 1];
  const Dict d = load(dict);
  if (d.index[1].empty()) {
    std::fprintf(stderr, "fuzz_seeds: %s/noun.idx:1: no index lines\n",
                 dict.c_str());
    return 1;
  }
  auto dir = [&](const char *name) {
    std::string path = out + "/" + name;
    mkdir(out.c_str(), 0755);
    mkdir(path.c_str(), 0755);
    return path + "/";
  };
  source_seeds(QX_FUZZ_SOURCE_ROOT, out);
  const std::string db = dir("fuzz_database"), morph = dir("fuzz_morph"),
                    keys = dir("fuzz_sensekey"),
                    lines = dir("fuzz_parse_synset"),
                    sorted = dir("fuzz_sorted_file");
  int n = 0;
  for (int p = 1; p <= 4; ++p) {
    const std::size_t step = std::max<std::size_t>(1, d.index[p].size() / 12);
    std::size_t i = 0;
    for (const auto &[word, line] : d.index[p]) {
      if (i++ % step != 0) continue;
      // The plan line: eight search steps, all 116 over the seeds.
      std::string plan;
      for (int k = 0; k < 8; ++k)
        plan += static_cast<char>((n * 8 + k) % 116 + (k == 7 ? 116 : 0));
      for (char &c : plan)
        if (c == '\n') c = static_cast<char>(116 + 10);
      write(db + std::to_string(n) + ".seed",
            plan + "\n" + mini_db(d, p, word));
      write(morph + std::to_string(n) + ".seed", word);
      ++n;
    }
    for (std::size_t e = 0; e < d.exc[p].size(); e += 17)
      write(morph + "exc" + std::to_string(p) + "_" + std::to_string(e),
            d.exc[p][e].substr(0, d.exc[p][e].find(' ')));
    std::size_t j = 0;
    for (const auto &[off, line] : d.data[p]) {
      if (j++ % 97 != 0) continue;
      write(lines + std::to_string(p) + "_" + std::to_string(off),
            "00000000" + line.substr(line.find(' ')) + "\n");
    }
  }
  for (const char *w : {"dogs", "looking_for", "attorneys general", "ran",
                        "better", "kicked the bucket", "ice-creams"})
    write(morph + "colloc_" + std::to_string(n++), w);
  for (std::size_t s = 0; s < d.sense.size(); s += 211)
    write(keys + std::to_string(s), d.sense[s].substr(0, d.sense[s].find(' ')));
  // Slices of sorted files, each searched for one of its keys.
  const std::vector<std::string> *files[] = {&d.sense, &d.exc[1], &d.exc[2],
                                             &d.sentidx, &d.cexc};
  int f = 0;
  for (const auto *file : files) {
    for (std::size_t s = 0; s + 1 < file->size(); s += 1 + file->size() / 6) {
      std::string text;
      for (std::size_t l = s; l < file->size() && l < s + 12; ++l)
        text += (*file)[l] + "\n";
      const std::string &key_line = (*file)[std::min(s + 5, file->size() - 1)];
      write(sorted + std::to_string(f++),
            key_line.substr(0, key_line.find(' ')) + "\n" + text);
    }
  }
  return 0;
}
