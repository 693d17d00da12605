// The search contexts: the default one over the published globals, those
// of engine sessions over storage of their own, and the per-thread pointer
// to the context of the running call.
#include "context.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "dbfiles.h"
#include "qxinternal.h"

namespace qx {

namespace {

// Null outside engine calls: the default context is meant.
thread_local Context *current = nullptr;

std::array<uint16_t, Context::kFilterBuckets> cleared_filter() {
  std::array<uint16_t, Context::kFilterBuckets> f{};
  f[0] = Context::kCousinSlots;  // every slot starts with key 0
  return f;
}

}  // namespace

Context::Context(Globals)
    : fnflag(::fnflag),
      dflag(::dflag),
      saflag(::saflag),
      fileinfoflag(::fileinfoflag),
      frflag(::frflag),
      abortsearch(::abortsearch),
      offsetflag(::offsetflag),
      qxsnsflag(::qxsnsflag),
      OpenDB(::OpenDB),
      datafps(::datafps),
      indexfps(::indexfps),
      exc_fps(::exc_fps),
      sensefp(::sensefp),
      cousinfp(::cousinfp),
      cousinexcfp(::cousinexcfp),
      vsentfilefp(::vsentfilefp),
      vidxfilefp(::vidxfilefp),
      interface_doevents_func(::interface_doevents_func),
      display_message(::display_message),
      qxresults(::qxresults),
      sense(::sense),
      prflag(::prflag),
      qxrelease(::qxrelease),
      result_max(QX_SEARCHBUF - 1),
      searchbuffer(QX_SEARCHBUF, '\0'),
      key_count(cleared_filter()) {}

Context::Context(std::size_t max)
    : fnflag(OwnSettings::fnflag),
      dflag(OwnSettings::dflag),
      saflag(OwnSettings::saflag),
      fileinfoflag(OwnSettings::fileinfoflag),
      frflag(OwnSettings::frflag),
      abortsearch(OwnSettings::abortsearch),
      offsetflag(OwnSettings::offsetflag),
      qxsnsflag(OwnSettings::qxsnsflag),
      OpenDB(OwnSettings::OpenDB),
      datafps(OwnSettings::datafps),
      indexfps(OwnSettings::indexfps),
      exc_fps(OwnSettings::exc_fps),
      sensefp(OwnSettings::sensefp),
      cousinfp(OwnSettings::cousinfp),
      cousinexcfp(OwnSettings::cousinexcfp),
      vsentfilefp(OwnSettings::vsentfilefp),
      vidxfilefp(OwnSettings::vidxfilefp),
      interface_doevents_func(OwnSettings::interface_doevents_func),
      display_message(OwnSettings::display_message),
      qxresults(OwnSettings::qxresults),
      sense(OwnSettings::sense),
      prflag(OwnSettings::prflag),
      qxrelease(OwnSettings::qxrelease),
      result_max(max),
      searchbuffer(1, '\0'),
      key_count(cleared_filter()) {}

// Only sessions are ever destroyed: the default context lives as long as
// the process.
Context::~Context() {
  ContextScope scope(*this);
  closefps();
  for (FILE *&fp : exc_fps) {
    if (fp != nullptr) std::fclose(fp);
    fp = nullptr;
  }
  free_rellist();
  // Slots may share a partner set: release each once.
  std::vector<BitSet *> sets;
  for (TopNode &node : cousintops)
    if (node.partners != nullptr &&
        std::find(sets.begin(), sets.end(), node.partners) == sets.end())
      sets.push_back(node.partners);
  for (BitSet *set : sets) set_destroy(set);
  close_directory(dirfd);
  std::free(release_copy);
}

Context &default_context() {
  // Never destroyed: hosts may call the library from exit handlers.
  static Context *const context = new Context(Context::Globals{});
  return *context;
}

Context &ctx() { return current ? *current : default_context(); }

ContextScope::ContextScope(Context &context) : previous_(current) {
  current = &context;
}

ContextScope::~ContextScope() { current = previous_; }

}  // namespace qx
