// Thousands of seeded random and mutated files through the reader, read from
// memory: only the system's own error kinds may come out, a failed read leaves
// the data set as it was, and a read that succeeded leaves one that keeps every
// invariant.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/dataset.h"
#include "data/file_errors.h"
#include "data/memory_budget.h"
#include "data/readers.h"
#include "numeric/errors.h"
#include "temp_files.h"

namespace vantor {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Small valid files of both formats, with both line ends, next to the real ones.
std::vector<std::string> Seeds() {
  std::vector<std::string> seeds = {
      ReadWhole(FixturePath("tofsims_rupt_rupd.dat")),
      ReadWhole(FixturePath("tofsims_rupt_rupd.txt")),
      "Filename\tIon\tSample\tComment\t5\t6\t7\t8\t9\t10\t11\t12\t13\tA\tB\n"
      "f1\t+\ts1\tc1\t\t\t\t\t\t\t\t\t\t1.5\t2e3\n"
      "f2\t-\ts2\tc2\t\t\t\t\t\t\t\t\t\t-0.25\t\t9\n",
      "T\r\n2\r\nA\r\nB\r\n3\r\n1 2\r\n3 4\r\n5 6\r\n",
      "T\n\n3\nx\n\ny\n2\n1.5e1 2\n3\n4 5 6\n",
      "",
  };
  return seeds;
}

const std::string_view kInsertions[] = {
    "\t",
    "\r",
    "\n",
    "\r\n",
    "\t\t",
    "File",
    "-1",
    "-2147483648",
    "2147483647",
    "2147483648",
    "4294967296",
    "1000000",
    "1e308",
    "1e309",
    "-1e999",
    "1e-999",
    "99999999999999999999",
    "nan",
    "0x1F",
    ".",
    ",",
    "+",
    "e",
    std::string_view("\0", 1),
};

std::string Mutate(std::string text, std::mt19937_64& random) {
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
  int mutations = 1 + static_cast<int>(random() % 4);
  for (int m = 0; m < mutations; ++m) {
    std::size_t at = pick(text.size() + 1);
    switch (random() % 7) {
      case 0:  // flip a byte
        if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1u << (random() % 8));
        break;
      case 1:  // cut the file short
        text.resize(at);
        break;
      case 2:  // insert a troublesome piece
        text.insert(at, kInsertions[pick(std::size(kInsertions))]);
        break;
      case 3:  // delete a stretch
        text.erase(at, pick(64));
        break;
      case 4:  // repeat a stretch
        text.insert(at, text.substr(at, pick(128)));
        break;
      case 5:  // replace a byte by a random one
        if (!text.empty()) text[pick(text.size())] = static_cast<char>(random());
        break;
      case 6:  // a separator in place of whatever stands there
        if (!text.empty()) text[pick(text.size())] = "\t\r\n 0-."[random() % 7];
        break;
    }
  }
  return text;
}

// Bytes drawn from what the formats are made of.
std::string RandomText(std::mt19937_64& random) {
  static const std::string alphabet = "0123456789.-+eE \t\t\t\r\n\n\nFileAx,";
  std::string text(random() % 400, ' ');
  for (char& c : text)
    c = alphabet[random() % alphabet.size()];
  if (random() % 2) text.insert(0, "File\t");
  return text;
}

DataSet Earlier() {
  DataSet data;
  data.NumVars = 1;
  data.NumSamples = 2;
  SizeMatrix(data.Values, 1, 2);
  SizeStrVector(data.VarNames, 1);
  for (TStrVector* column : {&data.FileNames, &data.Ions, &data.Samples, &data.Comments}) {
    SizeStrVector(*column, 2);
  }
  data.VarNames[1] = "earlier";
  data.Values[1][2] = 42.0;
  return data;
}

bool SameData(const DataSet& a, const DataSet& b) {
  return a.NumSamples == b.NumSamples && a.NumVars == b.NumVars && a.Values == b.Values &&
         a.VarNames == b.VarNames && a.FileNames == b.FileNames && a.Ions == b.Ions &&
         a.Samples == b.Samples && a.Comments == b.Comments;
}

// The invariants of a data set after a read that succeeded; an empty string when they hold.
std::string BrokenInvariant(const DataSet& d) {
  if (d.NumVars < 0 || d.NumSamples < 0) return "negative count";
  if (d.VarNames.size() != d.Values.size()) return "names and rows differ";
  if (d.NumVars + 1 > static_cast<int>(d.Values.size())) return "NumVars above capacity";
  for (const TVector& row : d.Values) {
    if (row.size() != d.Values[0].size()) return "ragged matrix";
    if (d.NumSamples + 1 > static_cast<int>(row.size())) return "NumSamples above capacity";
  }
  for (const TStrVector* column : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments}) {
    if (d.NumSamples + 1 > static_cast<int>(column->size())) return "short descriptor column";
    for (std::size_t j = d.NumSamples + 1; j < column->size(); ++j) {
      if (!(*column)[j].empty()) return "descriptor beyond NumSamples";
    }
    if (!(*column)[0].empty()) return "descriptor at index 0";
  }
  // Row 0, column 0 and the columns beyond NumSamples hold +0.0 bit for bit: compared
  // by memcmp, which stays fast in an unoptimised sanitizer build.
  static const std::vector<double> zeros(TabbedSampleCapacity + 1, 0.0);
  auto allZero = [](const double* from, std::size_t n) {
    for (std::size_t done = 0; done < n; done += zeros.size()) {
      std::size_t chunk = std::min(zeros.size(), n - done);
      if (std::memcmp(from + done, zeros.data(), chunk * sizeof(double)) != 0) return false;
    }
    return true;
  };
  for (std::size_t k = 0; k < d.Values.size(); ++k) {
    const TVector& row = d.Values[k];
    std::size_t used = k == 0 ? 0 : static_cast<std::size_t>(d.NumSamples);
    if (!allZero(row.data(), 1) || !allZero(row.data() + used + 1, row.size() - used - 1)) {
      return "value outside the counts";
    }
    for (std::size_t j = 1; j <= used; ++j) {
      if (!std::isfinite(row[j])) return "not a finite value";
    }
  }
  if (!d.VarNames.empty() && !d.VarNames[0].empty()) return "name at index 0";
  return "";
}

// VANTOR_FUZZ_ROUNDS and VANTOR_FUZZ_SEED let a longer run explore further.
std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : otherwise;
}

TEST(ReaderFuzz, SeededRandomAndMutatedFiles) {
  const std::vector<std::string> seeds = Seeds();
  const std::uint64_t seed = FromEnvironment("VANTOR_FUZZ_SEED", 20261215);
  const std::uint64_t rounds = FromEnvironment("VANTOR_FUZZ_ROUNDS", 2500);
  std::mt19937_64 random(seed);
  int succeeded = 0;
  int failed = 0;
  for (std::uint64_t round = 0; round < rounds; ++round) {
    std::string text =
        round % 5 == 4 ? RandomText(random) : Mutate(seeds[random() % seeds.size()], random);
    DataSet data = Earlier();
    const DataSet before = data;
    ReadOptions options;
    options.decimalSeparator = random() % 2 ? '.' : ',';
    // Now and then the second thread's share of a table beyond the classic sizes.
    if (random() % 4 == 0) options.tuning.twoThreadsFromBytes = 0;
    try {
      ReadDataText(data, text, "fuzz.dat", options);
      ++succeeded;
      std::string broken = BrokenInvariant(data);
      ASSERT_EQ(broken, "") << "round " << round;
    } catch (const EInOutError&) {
      ++failed;
      ASSERT_TRUE(SameData(data, before)) << "round " << round;
    } catch (const EStringListError&) {
      ++failed;
      ASSERT_TRUE(SameData(data, before)) << "round " << round;
    } catch (const EOverflow&) {
      ++failed;
      ASSERT_TRUE(SameData(data, before)) << "round " << round;
    } catch (const EMemoryBudget&) {
      ++failed;
      ASSERT_TRUE(SameData(data, before)) << "round " << round;
    } catch (const EDataFormat&) {
      ++failed;
      ASSERT_TRUE(SameData(data, before)) << "round " << round;
    }
  }
  // Both outcomes occur, or the mutations were not exercising the readers.
  std::printf("seed %llu: %d reads succeeded, %d failed\n", static_cast<unsigned long long>(seed),
              succeeded, failed);
  EXPECT_GT(succeeded, static_cast<int>(rounds / 20));
  EXPECT_GT(failed, static_cast<int>(rounds / 20));
}

}  // namespace

}  // namespace vantor
