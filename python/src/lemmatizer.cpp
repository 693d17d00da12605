// _Lemmatizer: the streaming lemmatiser behind Database.lemmatize. Text goes
// in piece by piece (feed, with the GIL released); the tokens that are
// settled come back as (token, lemma, pos) tuples, the rest after finish().
#include <pybind11/stl.h>

#include "binding.h"

namespace qxpy {
namespace {

class Lemmatizer {
 public:
  explicit Lemmatizer(const HandlePtr &h)
      : db_(h->get()), lem_(db_, [this](const quorvex::LemmaToken &t) {
          tokens_.push_back(t);
        }) {}

  py::list feed(py::handle chunk) {
    const std::string bytes = word_arg(chunk, "text", true);
    {
      py::gil_scoped_release nogil;
      lem_.feed(bytes);
    }
    return take();
  }

  py::list finish() {
    {
      py::gil_scoped_release nogil;
      lem_.finish();
    }
    return take();
  }

 private:
  py::list take() {
    py::list out;
    for (const auto &t : tokens_) {
      py::object lemma = py::none(), pos = py::none();
      if (!t.lemmas.empty()) {
        lemma = text(t.lemmas[0].first);
        pos = py::str(pos_letter(t.lemmas[0].second));
      }
      out.append(py::make_tuple(text(t.text), lemma, pos));
    }
    tokens_.clear();
    return out;
  }

  quorvex::Database db_;  // kept open while the stream runs
  std::vector<quorvex::LemmaToken> tokens_;
  quorvex::TextLemmatizer lem_;
};

}  // namespace

void bind_lemmatizer(py::module_ &m) {
  py::class_<Lemmatizer>(m, "_Lemmatizer",
                         "Streaming lemmatiser; use Database.lemmatize().")
      .def(py::init<const HandlePtr &>())
      .def("feed", &Lemmatizer::feed,
           "Adds text; returns the tokens settled so far.")
      .def("finish", &Lemmatizer::finish, "Returns the remaining tokens.");
}

}  // namespace qxpy
