// A GoogleTest fixture base for a suite whose tests share one fixture
// database: the lines of Make() are written into a fresh directory once per
// suite and opened, once before the suite or, with Open::kEachTest, before
// every test (for suites whose tests open other databases in between).
//
//   qxtest::Db index_db();
//   class IndexTest : public qxtest::DbSuite<index_db> {};
//   TEST_F(IndexTest, Reads) { ... read_synset(NOUN, at("n:dog"), "") ... }
#ifndef QX_TEST_DB_SUITE_H
#define QX_TEST_DB_SUITE_H

#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace qxtest {

enum class Open { kOnce, kEachTest };

// Each instantiation has a directory of its own. A suite with its own
// SetUp under Open::kEachTest calls DbSuite::SetUp first.
template <Db (*Make)(), Open kOpen = Open::kOnce>
class DbSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    offsets_ = new Offsets(write_db(dir_->path(), Make()));
    if (kOpen == Open::kOnce) {
      ASSERT_EQ(open_db(dir_->path()), 0);
    }
  }
  static void TearDownTestSuite() {
    delete offsets_;
    delete dir_;
    offsets_ = nullptr;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (kOpen == Open::kEachTest) {
      ASSERT_EQ(open_db(dir_->path()), 0);
    }
  }

  static const TempDir &dir() { return *dir_; }
  static const Offsets &offsets() { return *offsets_; }
  // The offset of a labelled data line ("n:dog"); throws for an unknown one.
  static long at(const std::string &label) { return offsets_->at(label); }

 private:
  static inline TempDir *dir_ = nullptr;
  static inline Offsets *offsets_ = nullptr;
};

}  // namespace qxtest

#endif  // QX_TEST_DB_SUITE_H
