// Fuzz target of the engine's interfaces (quorvex.hpp and qx_api.h) on the
// bundled database: the first byte picks a call, the rest is its word,
// key or text. Every call must return (an error value or exception of the
// documented kinds, never a crash) and every text stays within the
// database's result limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "qx_api.h"
#include "quorvex/quorvex.hpp"

namespace {

const quorvex::Database &db() {
  static const quorvex::Database d = quorvex::Database::open(
      QX_FUZZ_DICT_DIR, quorvex::Options{.max_result_bytes = 1 << 20});
  return d;
}

qx_db *handle() {
  static qx_db *h = qx_open(QX_FUZZ_DICT_DIR, nullptr);
  return h;
}

void run(uint8_t op, const std::string &arg) {
  using quorvex::Pos;
  const Pos pos = static_cast<Pos>(1 + (op >> 6));
  switch (op & 0x0F) {
    case 0:
      db().senses(arg, pos);
      break;
    case 1:
      db().base_forms(arg, pos);
      db().lemmas(arg, pos);
      break;
    case 2: {
      const int type = 1 + (op >> 4) % 29;
      auto r = db().search_text(arg, pos, (op & 0x10) ? -type : type);
      if (r.text.size() > (std::size_t{1} << 20)) std::abort();
      break;
    }
    case 3:
      db().search(arg, pos, 1 + (op >> 4) % 19, 0, (op & 0x20) != 0);
      break;
    case 4:
      db().sense_of_key(arg);
      break;
    case 5:
      db().lemmatize(arg);
      break;
    case 6: {
      // The first senses of two words (split at the first blank).
      const std::size_t blank = arg.find(' ');
      const auto a = db().senses(arg.substr(0, blank), pos);
      const auto b = db().senses(blank == std::string::npos ? arg : arg.substr(blank + 1), pos);
      if (!a.empty() && !b.empty())
        for (int m = 0; m < 6; ++m)
          db().similarity(static_cast<quorvex::Measure>(m), a[0].id, b[0].id,
                          {.virtual_root = (op & 0x10) != 0});
      break;
    }
    case 7: {
      qx_synset_list *list = nullptr;
      qx_senses(handle(), arg.c_str(), 1 + (op >> 6), &list, nullptr);
      qx_synset_list_free(list);
      char *text = nullptr;
      qx_search_text(handle(), arg.c_str(), 1 + (op >> 6), 1 + (op >> 4) % 29,
                     0, nullptr, &text, nullptr);
      qx_free(text);
      break;
    }
    default: {
      const long offset = static_cast<long>(std::strtoul(arg.c_str(), nullptr, 10));
      if (auto s = db().synset({pos, offset})) db().hypernym_paths(s->id);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const std::string arg(reinterpret_cast<const char *>(data) + 1, size - 1);
  try {
    run(data[0], arg);
  } catch (const quorvex::DatabaseError &) {
  } catch (const std::invalid_argument &) {
  }
  return 0;
}
