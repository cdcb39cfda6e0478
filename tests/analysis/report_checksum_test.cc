// The report's bytes of a few seeded data sets, pinned by their SHA-256.
//
// The digests were taken from the straightforward statistics and Jacobi code
// before any of it was made faster; any change to the order of additions, to an
// extended intermediate or to a rounding would show here. The inputs come from
// bench/make_data.py (seeded, so the same bytes every time) and examples/; each
// input's own digest is checked first, so that a changed generator is told apart
// from a changed result.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "analysis/compute/prepare.h"
#include "analysis/run/classic_call_forms.h"
#include "analysis/run/commands.h"
#include "data/readers.h"
#include "tests/support/scratch_dir.h"

namespace vantor {

namespace {

// A plain SHA-256 (FIPS 180-4), enough for a few megabytes in a test.
class Sha256 {
 public:
  static std::string Hex(const std::string& bytes) {
    Sha256 h;
    std::uint64_t bitLength = static_cast<std::uint64_t>(bytes.size()) * 8;
    std::string padded = bytes;
    padded.push_back(static_cast<char>(0x80));
    while (padded.size() % 64 != 56)
      padded.push_back('\0');
    for (int i = 7; i >= 0; --i)
      padded.push_back(static_cast<char>(bitLength >> (8 * i)));
    for (std::size_t block = 0; block < padded.size(); block += 64)
      h.Compress(reinterpret_cast<const unsigned char*>(padded.data()) + block);
    std::string hex;
    char digits[9];
    for (std::uint32_t word : h.state_) {
      std::snprintf(digits, sizeof digits, "%08x", word);
      hex += digits;
    }
    return hex;
  }

 private:
  static std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

  void Compress(const unsigned char* block) {
    static constexpr std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
             std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    for (int i = 16; i < 64; ++i) {
      std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::array<std::uint32_t, 8> v = state_;
    for (int i = 0; i < 64; ++i) {
      std::uint32_t s1 = Rotr(v[4], 6) ^ Rotr(v[4], 11) ^ Rotr(v[4], 25);
      std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
      std::uint32_t t1 = v[7] + s1 + ch + k[i] + w[i];
      std::uint32_t s0 = Rotr(v[0], 2) ^ Rotr(v[0], 13) ^ Rotr(v[0], 22);
      std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      std::uint32_t t2 = s0 + maj;
      v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; ++i)
      state_[i] += v[i];
  }

  std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
};

TEST(Sha256, KnownDigests) {
  std::string allBytes;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b)
      allBytes.push_back(static_cast<char>(b));
  const struct {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {allBytes, "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Sha256::Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

std::string SourceDir() {
  const char* dir = std::getenv("VANTOR_SOURCE_DIR");
  return dir != nullptr ? dir : ".";
}

struct ReportCase {
  const char* name;
  // make_data.py arguments, or empty for a file of examples/.
  const char* generate;
  const char* example;
  bool normaliseSD;
  bool logPrepare;  // a Prepare data with the log transform before Calculate
  const char* inputDigest;
  std::size_t reportBytes;
  const char* reportDigest;
};

const ReportCase kReportCases[] = {
    {"seeded 1000x300 tabbed", "--samples 1000 --vars 300 --seed 1 --format tabbed", nullptr, true,
     false, "f084fcf1333eadd4daafd316502a8667a67425f6e820974ee26ed3084a4b1fcc", 11504590,
     "0b85b3d248dbd7abe2dc816a9ae2b050d72a28361793e4e79282d76ab0c9891d"},
    // More variables than samples: a singular correlation matrix.
    {"seeded 100x200 tabbed", "--samples 100 --vars 200 --seed 1 --format tabbed", nullptr, true,
     false, "5742c2d793927a3df2830bc0a748df3eed8a30102dfd7b4971694556ef2115fa", 1476636,
     "cd747474871b5610617d5f60ccfa0b3fdc342b460397e783c6276dfdfa680d5e"},
    {"seeded 30x20 tabbed", "--samples 30 --vars 20 --seed 1 --format tabbed", nullptr, true, false,
     "c4293fb972458839f7cc04f42cd451eb072b243a6fecc77b8041f9cda615b46f", 32740,
     "4fb8364d5fa61a64369de941aea2686141e11f24c0e5ec1a4c51bdb4dff324cf"},
    {"seeded 40x25 plain", "--samples 40 --vars 25 --seed 3 --format plain", nullptr, true, false,
     "3a400ec4b06f581a5f10bb1a0ff517db15c4460e67e0d24bc81b7d3d7ff6615d", 44715,
     "0d98452d24ab7ed1f6af4280df016a4eb8345f745fa3bbdb2d57afde0ab30e6a"},
    {"ions.dat", nullptr, "examples/ions.dat", true, false, nullptr, 67594,
     "0602e9c5330b743a47bef91e4218d4152993a55e6ad4b672ebb927300ef6d312"},
    {"ions.dat centred only", nullptr, "examples/ions.dat", false, false, nullptr, 67605,
     "4f986b0512870481ecb9a6a8a5a61c5401cb2f5c506bf2a87fb65bc46dedebb5"},
    {"ions.dat after a log prepare", nullptr, "examples/ions.dat", true, true, nullptr, 67594,
     "66ad0e9a9460ea08c26a3f883bcfcc5942b104eb6636670dc8299fdb7fc9731e"},
};

// What vantor-pca does with the file: Read data, an optional Prepare data with
// the log transform (limit 0.01), then Calculate's own preparation and the
// analysis; through the positional forms, then through RunCalculate.
TEST(ReportChecksum, ReportBytesOfSeededDataSetsAreUnchanged) {
  ScratchDir dir;
  for (const ReportCase& c : kReportCases) {
    SCOPED_TRACE(c.name);
    std::string input;
    if (c.generate != nullptr) {
      input = dir.File("input.dat");
      std::string command =
          "python3 '" + SourceDir() + "/bench/make_data.py' " + c.generate + " -o '" + input + "'";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    } else {
      input = SourceDir() + "/" + c.example;
    }
    if (c.inputDigest != nullptr) {
      ASSERT_EQ(Sha256::Hex(ReadWholeFile(input)), c.inputDigest) << "the generated input changed";
    }

    DataSet data;
    data.DataPath = input;
    ReadDataFile(data, '.');
    if (c.logPrepare)
      PrepareData(data.NumSamples, data.NumVars, data.VarNames, data.Values, 0.01, true);
    PrepareData(data.NumSamples, data.NumVars, data.VarNames, data.Values, 0.01, false);
    const std::string report = dir.File("report.out");
    ASSERT_EQ(CalculatePca(data.NumSamples, data.Values, data.NumVars, c.normaliseSD, data.VarNames,
                           report, data.FileNames, data.Ions, data.Samples, data.Comments),
              PcaOutcome::Converged);
    const std::string bytes = ReadWholeFile(report);
    EXPECT_EQ(bytes.size(), c.reportBytes);
    EXPECT_EQ(Sha256::Hex(bytes), c.reportDigest);

    // The same bytes through the sequence both faces run: Prepare data's
    // RunPrepare when asked, then RunCalculate with its own preparation.
    SCOPED_TRACE("through RunCalculate");
    DataSet read;
    read.DataPath = input;
    ReadDataFile(read, '.');
    if (c.logPrepare) {
      const PrepareChoice log{0.01, true};
      read = RunPrepare(std::move(read), log, PrepareStepName(log)).Data;
    }
    CalculateRequest request;
    request.Pca.NormaliseSD = c.normaliseSD;
    request.ReportPath = dir.File("run.out");
    const CalculateOutcome computed = RunCalculate(read, request);
    ASSERT_EQ(computed.Outcome, PcaOutcome::Converged);
    EXPECT_EQ(computed.Result.ReportPath, *request.ReportPath);
    const std::string run = ReadWholeFile(*request.ReportPath);
    EXPECT_EQ(run.size(), c.reportBytes);
    EXPECT_EQ(Sha256::Hex(run), c.reportDigest);
  }
}

}  // namespace

}  // namespace vantor
