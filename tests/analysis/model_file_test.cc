// Saved models: exact round trips of text and numbers, scoring the model's own
// samples from a reloaded file, every refusal of a bad file with its message,
// and matching new tables by variable name.
#include "analysis/models/model_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/file_errors.h"
#include "numeric/eigen_precise.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using Eigen::MatrixXd;
using Eigen::VectorXd;
using Json = nlohmann::ordered_json;
using Names = std::vector<std::string>;

// Counts of 5 ions in 12 samples; "Na" is constant and dropped by the filter.
struct Table {
  // One row per sample and one column per variable; vars and samples must keep the same order as
  // the columns and rows.
  MatrixXd X;
  Names vars = {"H", "C", "Na", "CH3", "C2H3"};
  Names samples;
};

Table Counts() {
  Table t;
  // The fixed seed makes each call return the same table within one build. Tests rely on this when
  // they call Counts() separately and expect matching models.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> counts(5, 400);
  t.X.resize(12, 5);
  for (Eigen::Index i = 0; i < 12; ++i) {
    for (Eigen::Index j = 0; j < 5; ++j)
      t.X(i, j) = counts(random);
    // Overwrites the value just drawn for this column. The S.D. of the raw column is therefore 0,
    // and a model without normalisation keeps 4 of the 5 variables.
    t.X(i, 2) = 50;
    t.samples.push_back("s" + std::to_string(i + 1));
  }
  return t;
}

SavedModel Build(const Table& t, const Method& method, std::optional<int> components = {}) {
  const Preprocessed pre = Preprocess(t.X, t.vars, t.samples, method);
  const SymmetricEigen eig = PreciseCovarianceEigen(pre.data);
  return MakeSavedModel(pre, Decomposition{}, t.vars, eig.values, eig.vectors,
                        ChooseComponents(eig.values, method.scaling, components));
}

// Sets only the four choices that the cases vary; the S.D. limit, log offset and decomposition
// stay at the defaults of Method.
Method MakeMethod(Method::SampleNorm norm, Method::Transform transform, Method::Scaling scaling,
                  Names normVariables = {}) {
  Method m;
  m.norm = norm;
  m.normVariables = std::move(normVariables);
  m.transform = transform;
  m.scaling = scaling;
  return m;
}

struct MethodCase {
  const char* what;
  Method method;
};

// Later tests pick entries by index: 0 must stay the model without normalisation and 1 the one
// normalised by the total. The Poisson case puts the constant "Na" into its sum, so normalisation
// also has to find a variable that carries no variation of its own.
const MethodCase kMethods[] = {
    {"unit variance",
     MakeMethod(Method::SampleNorm::None, Method::Transform::None, Method::Scaling::Unit)},
    {"total, sqrt, Pareto",
     MakeMethod(Method::SampleNorm::Total, Method::Transform::Sqrt, Method::Scaling::Pareto)},
    {"sum of two, Poisson", MakeMethod(Method::SampleNorm::SumOf, Method::Transform::None,
                                       Method::Scaling::Poisson, {"H", "Na"})},
    {"log, centre",
     MakeMethod(Method::SampleNorm::None, Method::Transform::Log, Method::Scaling::Centre)},
};

// A fresh folder per test, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vantor-model-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the writable buffer of pattern. The
    // returned pointer refers to that same buffer, and path_ copies the text before pattern goes
    // out of scope.
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  // Only joins the names and creates nothing, so it also serves for paths that must not exist. An
  // empty name gives the folder itself with a trailing separator.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Lists whatever is in the folder, so a temporary file left behind by a save shows up. The order
  // of a directory listing is unspecified; the callers expect a single entry.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  fs::path path_;
};

std::string ReadAll(const std::string& path) {
  // Binary mode keeps line ends as they are on disk, which the byte-for-byte comparisons need. A
  // file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The == operator would call 0.0 and -0.0 equal and a NaN different from itself; comparing the
// bytes tells the first pair apart and accepts identical NaNs.
bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SavedModel, OwnSamplesScoreAsInTheDecomposition) {
  const Table t = Counts();
  for (const MethodCase& c : kMethods) {
    SCOPED_TRACE(c.what);
    const Preprocessed pre = Preprocess(t.X, t.vars, t.samples, c.method);
    // This is the reference. Build repeats the same calculation on the same table, so the
    // eigenvectors have the same signs and the scores can be compared without aligning them.
    const SymmetricEigen eig = PreciseCovarianceEigen(pre.data);
    const SavedModel built = Build(t, c.method, 2);
    TempFolder folder;
    SaveModel(built, folder.File("m.json"));
    const SavedModel model = LoadModel(folder.File("m.json"));

    // The new table has its columns in another order and one more variable.
    MatrixXd data(12, 6);
    // New column j takes old column order[j]: column 0 is old column 4, "C2H3", and column 4 is
    // old column 1, "C". The names below must follow the same permutation.
    const int order[] = {4, 2, 0, 3, 1};
    for (int j = 0; j < 5; ++j)
      data.col(j) = t.X.col(order[j]);
    // "Si" is unknown to the model and must not influence the result. In the total case, adding
    // its 7 to each sample's sum would shift the scores.
    data.col(5).setConstant(7);
    const Names names = {"C2H3", "Na", "H", "CH3", "C", "Si"};
    const OutlierTable out = ScoreNewSamples(model, data, names, t.samples);

    // Stops the test here on a mismatch, because the loops below index columns 0 and 1.
    ASSERT_EQ(out.scores.cols(), 2);
    for (Eigen::Index a = 0; a < 2; ++a) {
      // The tolerance is relative to the largest score of the component, since a single score may
      // lie so near zero that a tolerance relative to itself would be too strict.
      const double size = eig.scores.col(a).cwiseAbs().maxCoeff();
      for (Eigen::Index i = 0; i < 12; ++i)
        EXPECT_NEAR(out.scores(i, a), eig.scores(i, a), 1e-12 * size);
    }
    // T² from the decomposition's own scores, by the formula.
    for (Eigen::Index i = 0; i < 12; ++i) {
      double t2 = 0;
      // The eigenvalues use divisor n = 12, whereas T² uses the score variance with divisor n - 1
      // = 11, hence the factor 12/11. An eigenvalue of 2.2 becomes a variance of 2.4, and a score
      // of 1.2 then adds 1.44 / 2.4 = 0.6.
      for (Eigen::Index a = 0; a < 2; ++a)
        t2 += eig.scores(i, a) * eig.scores(i, a) / (eig.values(a) * 12 / 11);
      EXPECT_NEAR(out.t2(i), t2, 1e-12 * t2);
    }
    // New samples are judged by the stored limits for new samples, not by modelLimits. They are
    // carried over unchanged, so exact equality holds.
    EXPECT_EQ(out.limits.t2At95, model.newSampleLimits.t2At95);
    EXPECT_EQ(out.limits.qAt99, model.newSampleLimits.qAt99);
  }
}

TEST(SavedModel, TextSurvivesWriteReadWriteByteForByte) {
  const Table t = Counts();
  for (const MethodCase& c : kMethods) {
    SCOPED_TRACE(c.what);
    const SavedModel model = Build(t, c.method);
    const std::string text = ModelToJson(model);
    EXPECT_EQ(ModelToJson(ModelFromJson(text, "m.json")), text);
    TempFolder folder;
    SaveModel(model, folder.File("m.json"));
    EXPECT_EQ(ReadAll(folder.File("m.json")), text);
    EXPECT_EQ(ModelToJson(LoadModel(folder.File("m.json"))), text);
    // The file is read completely before the save begins, so a model can be written back over its
    // own source.
    SaveModel(LoadModel(folder.File("m.json")), folder.File("m.json"));
    EXPECT_EQ(ReadAll(folder.File("m.json")), text);
    // A second name here would mean that saving had left a working file beside the model.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"m.json"}));
  }
}

// Version 3 keeps the model's own samples; a NaN T² or Q (an uncentred model)
// is written as null. Version 2 files, which kept none, read without them.
TEST(SavedModel, OwnSamplesSurviveByteForByteAndOlderFilesReadWithout) {
  SavedModel model = Build(Counts(), kMethods[1].method);
  const int kept = model.components.count;
  ASSERT_GT(kept, 0);
  for (int i = 0; i < model.sampleCount; ++i) {
    ModelSample sample;
    sample.name = "spot \xC2\xB5" + std::to_string(i);
    sample.scores = VectorXd::LinSpaced(kept, 0.1 * i, -1.0 / 3 + i);
    sample.t2 = i == 2 ? std::nan("") : 1.0 / (i + 3);
    sample.q = 2.0 / 7 * i;
    model.ownSamples.push_back(sample);
  }
  const std::string text = ModelToJson(model);
  EXPECT_EQ(Json::parse(text)["ownSamples"][2]["t2"], nullptr);
  const SavedModel back = ModelFromJson(text, "m.json");
  ASSERT_EQ(back.ownSamples.size(), model.ownSamples.size());
  for (std::size_t i = 0; i < back.ownSamples.size(); ++i) {
    EXPECT_EQ(back.ownSamples[i].name, model.ownSamples[i].name);
    EXPECT_EQ(back.ownSamples[i].scores, model.ownSamples[i].scores);
    EXPECT_EQ(back.ownSamples[i].q, model.ownSamples[i].q);
  }
  EXPECT_TRUE(std::isnan(back.ownSamples[2].t2));
  EXPECT_EQ(ModelToJson(back), text);
  TempFolder folder;
  SaveModel(back, folder.File("m.json"));
  EXPECT_EQ(ReadAll(folder.File("m.json")), text);

  Json j = Json::parse(text);
  j["version"] = 2;
  j.erase("ownSamples");
  const SavedModel old = ModelFromJson(j.dump(2) + "\n", "old.json");
  EXPECT_TRUE(old.ownSamples.empty());
  EXPECT_EQ(old.eigenvalues, model.eigenvalues);
  Json written = Json::parse(ModelToJson(old));
  EXPECT_EQ(written["version"], 3);
  EXPECT_EQ(written["ownSamples"], Json::array());
}

// Version 1 predates the choice of centring: its models are centred ones, and
// they are written again as the current version. A later file keeps what it says.
TEST(SavedModel, VersionOneReadsAsCentredAndVersionTwoKeepsItsCentring) {
  const SavedModel centred = Build(Counts(), kMethods[1].method);
  Json j = Json::parse(ModelToJson(centred));
  ASSERT_EQ(j["version"], 3);
  ASSERT_EQ(j["method"]["centre"], true);
  // A version 1 file is the same without the field (nor the own samples of version 3).
  j["version"] = 1;
  j["method"].erase("centre");
  j.erase("ownSamples");
  const std::string version1 = j.dump(2) + "\n";
  ASSERT_EQ(version1.find("centre\":"), std::string::npos);
  const SavedModel old = ModelFromJson(version1, "old.json");
  EXPECT_TRUE(old.preprocessing.method.centre);
  EXPECT_EQ(old.preprocessing.method.scaling, centred.preprocessing.method.scaling);
  EXPECT_EQ(old.eigenvalues, centred.eigenvalues);
  EXPECT_EQ(ModelToJson(old), ModelToJson(centred));

  Method uncentred = kMethods[1].method;
  uncentred.centre = false;
  const std::string text = ModelToJson(Build(Counts(), uncentred));
  EXPECT_EQ(Json::parse(text)["method"]["centre"], false);
  const SavedModel back = ModelFromJson(text, "m.json");
  EXPECT_FALSE(back.preprocessing.method.centre);
  EXPECT_EQ(ModelToJson(back), text);
}

// As a Windows editor saves it: a byte-order mark and CR LF line ends. It is
// the same model, and a fault in it names the line an editor shows.
TEST(SavedModel, AModelSavedByAWindowsEditorReadsAsItWas) {
  const std::string text = ModelToJson(Build(Counts(), kMethods[1].method));
  std::string windows = "\xEF\xBB\xBF";
  for (char c : text)
    windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ModelToJson(ModelFromJson(windows, "m.json")), text);
  windows.replace(windows.find("\"sqrt\""), 6, "\"sqr\"");
  try {
    ModelFromJson(windows, "m.json");
    ADD_FAILURE() << "no error";
  } catch (const ModelFileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Model file \"m.json\", line 9: field \"method.transform\" is \"sqr\"; it must be "
              "one of \"none\", \"sqrt\", \"log\"");
  }
}

TEST(SavedModel, NumbersReadBackBitForBit) {
  SavedModel model = Build(Counts(), kMethods[0].method);
  const double awkward[] = {
      0.1,  1.0 / 3,           5e-324, -1.7976931348623157e308, 2.2250738585072014e-308,
      -0.0, 123456789.12345678};
  const Eigen::Index k = model.preprocessing.means.size();
  ASSERT_GE(k, 3);
  for (std::size_t i = 0; i < std::size(awkward); ++i) {
    model.preprocessing.means(static_cast<Eigen::Index>(i) % k) = awkward[i];
    model.eigenvectors(static_cast<Eigen::Index>(i) % k, 0) = awkward[i];
  }
  // This is the double next above 0.3 and needs all 17 digits: rounded to 16 it would read back as
  // 0.3.
  model.preprocessing.method.sdLimit = 0.30000000000000004;
  // JSON has no number for NaN, so a limit that is undefined must travel in another form. The
  // check below asks only whether it is still a NaN, not for the same bits.
  model.modelLimits.t2At99 = std::nan("");
  // The overwritten means and eigenvector entries no longer fit any real decomposition. The reader
  // has to accept them, as it may check sizes and names but not whether the numbers belong
  // together.
  const SavedModel back = ModelFromJson(ModelToJson(model), "m.json");
  for (Eigen::Index j = 0; j < k; ++j) {
    EXPECT_TRUE(SameBits(back.preprocessing.means(j), model.preprocessing.means(j))) << j;
    EXPECT_TRUE(SameBits(back.preprocessing.scales(j), model.preprocessing.scales(j))) << j;
    for (Eigen::Index a = 0; a < model.eigenvectors.cols(); ++a)
      EXPECT_TRUE(SameBits(back.eigenvectors(j, a), model.eigenvectors(j, a))) << j << " " << a;
  }
  for (Eigen::Index a = 0; a < model.eigenvalues.size(); ++a)
    EXPECT_TRUE(SameBits(back.eigenvalues(a), model.eigenvalues(a)));
  EXPECT_TRUE(SameBits(*back.preprocessing.method.sdLimit, 0.30000000000000004));
  EXPECT_TRUE(std::isnan(back.modelLimits.t2At99));
  EXPECT_TRUE(SameBits(back.newSampleLimits.qAt95, model.newSampleLimits.qAt95));
  // No number needs more than 17 significant digits.
  const Json j = Json::parse(ModelToJson(model));
  for (const Json& x : j["kept"]["means"]) {
    std::string digits = x.dump();
    // Exponent digits are not significant digits. From "2.2250738585072014e-308" only the part
    // before the e is counted, which gives 17; without an exponent the whole text stays.
    digits = digits.substr(0, digits.find_first_of("eE"));
    std::size_t count = 0;
    bool leading = true;
    for (char ch : digits) {
      if (ch < '0' || ch > '9') continue;
      // Zeros count only after the first other digit, so "0.1" has one significant digit and
      // "-0.0" none.
      if (ch != '0') leading = false;
      if (!leading) ++count;
    }
    EXPECT_LE(count, 17u) << x.dump();
  }
}

// The model file of kMethods[0] changed by `edit`, for the refusals.
std::string Edited(const std::function<void(Json&)>& edit) {
  // Starts from a valid file with 4 kept variables, 4 eigenvalues and 12 samples, so the edit is
  // the only reason for a refusal. The ordered JSON type keeps the fields in the order written,
  // and the indented dump gives the text layout that the string edits below search for.
  Json j = Json::parse(ModelToJson(Build(Counts(), kMethods[0].method)));
  edit(j);
  return j.dump(2);
}

// The line (from 1) of `text` on which `marker` first appears, plus `after`.
int LineOf(const std::string& text, const std::string& marker, int after = 0) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return -1;
  return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) +
         1 + after;
}

// Every way a file can fail to be a model names the file, and where the fault
// has a place in the text, its line: the line on which a marker of the case
// first appears (plus `after`), found in the text independently of the reader.
TEST(SavedModel, BadFilesAreRefusedWithTheFileAndTheLine) {
  const std::string where = "Model file \"bad.json\"";
  struct Case {
    const char* what;
    std::string text;
    std::string message;      // "@" stands for the line
    const char* marker = "";  // none: the message names no line
    int after = 0;
  };
  const auto at = [&](const char* rest) { return where + ", line @: " + rest; };
  std::string notUtf8 = Edited([](Json& j) { j["variables"][1] = "C-mark"; });
  notUtf8.replace(notUtf8.find("C-mark"), 6, "C\xB5");
  // Version 3 keeps one entry per sample, each scored on the kept components.
  const auto withOwn = [](std::size_t count, std::size_t scores) {
    return [=](Json& j) {
      Json own = Json::array();
      for (std::size_t i = 0; i < count; ++i)
        own.push_back({{"name", "s" + std::to_string(i + 1)},
                       {"scores", std::vector<double>(scores, 0.5)},
                       {"t2", 1.0},
                       {"q", 0.25}});
      j["ownSamples"] = own;
    };
  };
  const std::size_t n = static_cast<std::size_t>(Build(Counts(), kMethods[0].method).sampleCount);
  const std::size_t kept =
      static_cast<std::size_t>(Build(Counts(), kMethods[0].method).components.count);
  const Case cases[] = {
      {"too few own samples", Edited(withOwn(n - 1, kept)),
       at(("\"ownSamples\" has " + std::to_string(n - 1) + " samples but \"samples\" is " +
           std::to_string(n))
              .c_str()),
       "\"ownSamples\""},
      {"an own sample's scores of another count", Edited(withOwn(n, kept + 1)),
       at(("\"ownSamples[1].scores\" has " + std::to_string(kept + 1) +
           " values but \"components.count\" is " + std::to_string(kept))
              .c_str()),
       "\"scores\""},
      {"version 3 without own samples", Edited([](Json& j) { j.erase("ownSamples"); }),
       where + ": field \"ownSamples\" is missing"},
      {"broken on line 3", "{\n  \"format\": \"vantor-pca-model\",\n  \"version\": 1,,\n}",
       where + " is not valid JSON: line 3, column 16: syntax error while parsing object key - "
               "unexpected ','; expected string literal"},
      {"cut short after column 24", "{\n  \"format\": \"vantor-pca-",
       where + " is not valid JSON: line 2, column 25: syntax error while parsing value - "
               "invalid string: missing closing quote; last read: '\"vantor-pca-'"},
      {"a name that is not UTF-8", notUtf8,
       where + " is not valid JSON: line @, column 7: a text holds bytes that are not UTF-8, "
               "and a model file is UTF-8 throughout",
       "\"C\xB5"},
      {"UTF-16", std::string("\xFF\xFE{\0\n\0", 6),
       where + " is UTF-16 text; a model file is UTF-8"},
      {"no object", "[1, 2]", where + " is not a model: its JSON is not an object"},
      {"another format", Edited([](Json& j) { j["format"] = "other-model"; }),
       where + " is not a vantor-pca-model file: its \"format\" is \"other-model\" on line @",
       "other-model"},
      {"a format of no text", Edited([](Json& j) {
         j["format"] = {1, 2};
       }),
       where + " is not a vantor-pca-model file: its \"format\" is not a text on line @",
       "\"format\""},
      {"a long format", Edited([](Json& j) { j["format"] = std::string(5000, 'x'); }),
       where + " is not a vantor-pca-model file: its \"format\" is \"" + std::string(60, 'x') +
           "\xE2\x80\xA6\" on line @",
       "\"format\""},
      {"no format", Edited([](Json& j) { j.erase("format"); }),
       where + " is not a vantor-pca-model file: its \"format\" is missing"},
      {"a later version", Edited([](Json& j) { j["version"] = 4; }),
       at("version 4 is not supported; this program reads versions 1 to 3"), "\"version\": 4"},
      {"version 0", Edited([](Json& j) { j["version"] = 0; }),
       at("version 0 is not supported; this program reads versions 1 to 3"), "\"version\": 0"},
      {"a version beyond every integer",
       Edited([](Json& j) { j["version"] = std::uint64_t{18446744073709551615u}; }),
       at("field \"version\" must be a whole number"), "\"version\""},
      {"version 2 without centring", Edited([](Json& j) { j["method"].erase("centre"); }),
       at("field \"method.centre\" is missing"), "\"method\": {"},
      {"centring as a word", Edited([](Json& j) { j["method"]["centre"] = "yes"; }),
       at("field \"method.centre\" must be true or false"), "\"centre\""},
      {"centring-only scaling uncentred", Edited([](Json& j) {
         j["method"]["scaling"] = "centre";
         j["method"]["centre"] = false;
       }),
       at("\"method.centre\" is false but \"method.scaling\" is \"centre\", whose only step is "
          "centring"),
       "\"centre\": false"},
      {"missing field", Edited([](Json& j) { j["kept"].erase("means"); }),
       at("field \"kept.means\" is missing"), "\"kept\": {"},
      {"missing at the top", Edited([](Json& j) { j.erase("eigenvalues"); }),
       where + ": field \"eigenvalues\" is missing"},
      {"mistyped field", Edited([](Json& j) { j["samples"] = "twelve"; }),
       at("field \"samples\" must be a whole number"), "\"twelve\""},
      {"mistyped object", Edited([](Json& j) { j["limits"]["model"] = 3; }),
       at("field \"limits.model\" must be an object"), "\"model\": 3"},
      {"mistyped item", Edited([](Json& j) { j["kept"]["means"][2] = "x"; }),
       at("field \"kept.means\" value 3 must be a number"), "\"x\""},
      {"a negative column", Edited([](Json& j) { j["kept"]["columns"][1] = -7; }),
       at("field \"kept.columns\" value 2 must be a whole number of at least 0"), "-7"},
      {"a dropped entry of no object", Edited([](Json& j) { j["dropped"][0] = "gone"; }),
       at("field \"dropped[1]\" must be an object"), "\"gone\""},
      {"a dropped entry without its reason",
       Edited([](Json& j) { j["dropped"][0].erase("reason"); }),
       at("field \"dropped[1].reason\" is missing"), "\"name\": \"Na\"", -1},
      {"unknown word", Edited([](Json& j) { j["method"]["scaling"] = "range"; }),
       at("field \"method.scaling\" is \"range\"; it must be one of \"unit\", \"centre\", "
          "\"pareto\", \"root-mean\", \"poisson\""),
       "\"range\""},
      {"a limit of no number",
       Edited([](Json& j) { j["limits"]["newSamples"]["q"]["99"] = "q99-text"; }),
       at("field \"limits.newSamples.q.99\" must be a number or null"), "\"q99-text\""},
      {"short means", Edited([](Json& j) { j["kept"]["means"].erase(0); }),
       at("\"kept.means\" has 3 values but \"kept.names\" has 4"), "\"means\""},
      {"short eigenvector", Edited([](Json& j) {
         j["eigenvectors"][1] = {0.0123, 0.0456, 0.0789};
       }),
       at("\"eigenvectors[2]\" has 3 values but \"eigenvectors[1]\" has 4"), "0.0123", -1},
      {"one eigenvector more",
       Edited([](Json& j) { j["eigenvectors"].push_back(j["eigenvectors"][0]); }),
       at("\"eigenvectors\" has 5 vectors but \"eigenvalues\" has 4 values"), "\"eigenvectors\""},
      {"fewer eigenvectors than components", Edited([](Json& j) {
         j["components"]["count"] = 2;
         j["eigenvectors"].erase(3);
         j["eigenvectors"].erase(2);
         j["eigenvectors"].erase(1);
       }),
       at("\"components.count\" is 2 but \"eigenvectors\" has 1 vectors"), "\"count\": 2"},
      {"names disagree", Edited([](Json& j) { j["kept"]["names"][1] = "Si"; }),
       at("\"kept.names\" value 2 is \"Si\" but \"variables\" has \"C\" in that column"), "\"Si\""},
      {"a variable twice", Edited([](Json& j) { j["variables"][0] = "C"; }),
       at("\"variables\" names \"C\" twice"), "\"C\"", 1},
      {"a scale of 0", Edited([](Json& j) { j["kept"]["scales"][3] = 0; }),
       at("\"kept.scales\" value 4 must be greater than 0"), "\"scales\"", 4},
      {"too many components", Edited([](Json& j) { j["components"]["count"] = 5; }),
       at("\"components.count\" is 5 but \"eigenvalues\" has 4 values"), "\"count\": 5"},
  };
  // What no model writer makes: a key twice, a number beyond a double, deep nesting.
  std::string twice = Edited([](Json&) {});
  twice.insert(1, "\"samples\": 3, ");
  std::string twiceWithin = Edited([](Json&) {});
  twiceWithin.insert(twiceWithin.find("\"method\": {") + 11, "\"scaling\": \"unit\", ");
  std::string huge = Edited([](Json& j) { j["method"]["logOffset"] = 2.5; });
  huge.replace(huge.find("2.5"), 3, "1e400");
  std::string deep = "\n";
  for (int i = 0; i < 40; ++i)
    deep += "{\"a\":\n";
  deep += "1" + std::string(40, '}');
  const Case hostile[] = {
      {"a key twice", twice, at("the key \"samples\" appears twice in the top-level object"),
       "\"samples\": 12"},
      {"a key twice within", twiceWithin, at("the key \"scaling\" appears twice in \"method\""),
       "\"sdLimit\"", 1},
      {"beyond a double", huge, at("the number 1e400 is beyond the range of a double"), "1e400"},
      {"deep", deep, at("the JSON nests deeper than 16 levels, which no model does"), "{", 16},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(hostile), std::end(hostile));
  for (const Case& c : all) {
    SCOPED_TRACE(c.what);
    std::string message = c.message;
    if (*c.marker) {
      const int line = LineOf(c.text, c.marker, c.after);
      ASSERT_GT(line, 0) << "no marker " << c.marker;
      message.replace(message.find('@'), 1, std::to_string(line));
    }
    try {
      ModelFromJson(c.text, "bad.json");
      ADD_FAILURE() << "no error";
    } catch (const ModelFileError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what, message);
      EXPECT_EQ(what.rfind(where, 0), 0u) << what;
      EXPECT_EQ(what.find("json.exception"), std::string::npos) << what;
    }
  }
}

// A file dense with values takes many times its size to parse: parsing stops
// at the limit of values, on the line it got to, while a model within it reads.
TEST(SavedModel, ParsingStopsAtTheLimitOfValues) {
  std::string dense = "{\"format\": \"vantor-pca-model\",\n\"eigenvalues\": [\n";
  for (int line = 0; line < 10; ++line) {
    for (int i = 0; i < 20; ++i)
      dense += "1,";
    dense += "\n";
  }
  dense += "1]}";
  try {
    ModelFromJson(dense, "dense.json", 100);
    ADD_FAILURE() << "no error";
  } catch (const ModelFileError& e) {
    // Two keys, the format, the array and the object come before 95 of the ones.
    EXPECT_EQ(std::string(e.what()),
              "Model file \"dense.json\", line 7: the file holds more than 100 values, more "
              "than a quarter of the memory budget takes to read");
  }
  const std::string text = ModelToJson(Build(Counts(), kMethods[0].method));
  EXPECT_EQ(ModelToJson(ModelFromJson(text, "m.json", 400)), text);
  EXPECT_THROW(ModelFromJson(text, "m.json", 40), ModelFileError);
  EXPECT_GT(ModelValueLimit(), ModelFileLimit() / 25) << "a model of the largest size reads";
}

// Only a regular file of a sensible size is read: a FIFO would block, a folder
// or a device is no model, and a file beyond the limit is refused before it is read.
TEST(SavedModel, OnlyRegularFilesWithinTheLimitAreRead) {
  TempFolder folder;
  const std::string fifo = folder.File("pipe.json");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = folder.File("big.json");
  { std::ofstream create(big); }
  // A sparse file: its size costs no disk.
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(ModelFileLimit() + 1)), 0);
  // The window reads a model on its own thread of events: none of these may
  // wait, on a FIFO without a writer, one with a writer, or at the end of a link.
  const std::string fed = folder.File("fed.json");
  ASSERT_EQ(::mkfifo(fed.c_str(), 0600), 0);
  const int writer = ::open(fed.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "{}", 2), 2);
  const std::string link = folder.File("link.json");
  ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
  const struct {
    std::string path, message;
  } cases[] = {
      {fifo, "Cannot read model file \"" + fifo + "\": it is a FIFO, not a regular file"},
      {fed, "Cannot read model file \"" + fed + "\": it is a FIFO, not a regular file"},
      {link, "Cannot read model file \"" + link + "\": it is a FIFO, not a regular file"},
      {"/dev/zero",
       "Cannot read model file \"/dev/zero\": it is a character device, not a regular file"},
      {folder.File(""),
       "Cannot read model file \"" + folder.File("") + "\": it is a folder, not a regular file"},
  };
  for (const auto& c : cases) {
    try {
      LoadModel(c.path);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  ::close(writer);
  try {
    LoadModel(big);
    ADD_FAILURE() << "no error for the large file";
  } catch (const ModelFileError& e) {
    EXPECT_NE(std::string(e.what()).find("a model file may hold at most"), std::string::npos)
        << e.what();
  }
}

// A model is read in one go from the file as it was opened; one that is cut
// short meanwhile, rewritten in place, replaced or removed gives a model that
// was whole in the file or an error naming the file, never a crash or a wait.
TEST(SavedModel, AFileChangedWhileItIsReadIsAModelOrANamedError) {
  TempFolder folder;
  const std::string path = folder.File("m.json");
  const std::string texts[] = {ModelToJson(Build(Counts(), kMethods[0].method)),
                               ModelToJson(Build(Counts(), kMethods[1].method))};
  const auto write = [&](const std::string& to, const std::string& text, std::size_t pieces) {
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < pieces; ++i) {
      const std::size_t from = text.size() * i / pieces, end = text.size() * (i + 1) / pieces;
      out.write(text.data() + from, static_cast<std::streamsize>(end - from));
      out.flush();
    }
  };
  write(path, texts[0], 1);
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int round = 0; !done; ++round) {
      const std::string& text = texts[round % 2];
      switch (round % 4) {
        case 0:  // rewritten in place, in pieces
          write(path, text, 5);
          break;
        case 1:  // cut short
          if (::truncate(path.c_str(), static_cast<off_t>(text.size() / 3)) != 0) break;
          break;
        case 2:  // removed, then put back whole
          ::unlink(path.c_str());
          write(folder.File("next"), text, 1);
          ::rename(folder.File("next").c_str(), path.c_str());
          break;
        default:  // replaced whole
          write(folder.File("next"), text, 1);
          ::rename(folder.File("next").c_str(), path.c_str());
      }
    }
  });
  int models = 0, refusals = 0;
  for (int i = 0; i < 400; ++i) {
    try {
      const std::string back = ModelToJson(LoadModel(path));
      EXPECT_TRUE(back == texts[0] || back == texts[1]);
      ++models;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("json.exception"), std::string::npos) << e.what();
      ++refusals;
    }
  }
  done = true;
  changer.join();
  EXPECT_EQ(models + refusals, 400);
}

// A file that holds fewer bytes than its size said (as if cut short between
// asking its size and reading it): a sysfs file says 4096 and holds a line.
TEST(SavedModel, AFileShorterThanItsSizeIsRefused) {
  const std::string path = "/sys/devices/system/cpu/online";
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 4096)
    GTEST_SKIP() << path << " is not a sysfs file of size 4096 here";
  try {
    LoadModel(path);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), kReadBeyondEnd);
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("Cannot read model file \"" + path + "\": it ended after ", 0), 0u)
        << what;
    EXPECT_TRUE(what.ends_with(" of its 4096 bytes; it changed while it was read")) << what;
  }
}

TEST(SavedModel, FileFailuresLeaveNothingBehind) {
  TempFolder folder;
  const std::string missing = folder.File("none.json");
  try {
    LoadModel(missing);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), kFileNotFound);
    EXPECT_EQ(std::string(e.what()),
              "Cannot read model file \"" + missing + "\": No such file or directory");
  }
  // Saving does not create missing folders. The error names the absent folder and carries a
  // different code from the one for a missing file.
  const std::string nowhere = folder.File("no-folder/m.json");
  try {
    SaveModel(Build(Counts(), kMethods[0].method), nowhere);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), kInvalidFilename);
    EXPECT_EQ(std::string(e.what()), "Cannot write the model to \"" + nowhere +
                                         "\": the folder \"" + folder.File("no-folder") +
                                         "\" does not exist");
  }
  // An inconsistent model does not replace a good file.
  const std::string good = folder.File("m.json");
  SavedModel model = Build(Counts(), kMethods[0].method);
  SaveModel(model, good);
  const std::string before = ReadAll(good);
  // Leaves 1 scale for 4 kept names. Only the size matters here, as resizing need not preserve the
  // values.
  model.preprocessing.scales.resize(1);
  try {
    SaveModel(model, good);
    ADD_FAILURE() << "no error";
  } catch (const ModelFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Model file \"" + good +
                                         "\": \"kept.scales\" has 1 values but \"kept.names\" "
                                         "has 4");
  }
  // The model must be checked before the target is touched: opening the file for writing first
  // would already have emptied it.
  EXPECT_EQ(ReadAll(good), before);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"m.json"}));
}

// A data file's names are its own bytes, here Windows-1252 "µ", "°" and "€"
// beside a name that is UTF-8 already: the model stores the text they stand
// for, and the file and its UTF-8 copy both score as the decomposition.
TEST(SavedModel, NamesAreStoredAsUtf8AndMatchedAsTheirText) {
  Table t = Counts();
  t.vars = {"H", "C\xB5", "Na \xB0", "CH3 \xC2\xB0", "C2H3 \x80"};
  const Names text = {"H", "C\xC2\xB5", "Na \xC2\xB0", "CH3 \xC2\xB0", "C2H3 \xE2\x82\xAC"};
  const Method method = kMethods[0].method;  // drops the constant "Na °"
  const Preprocessed pre = Preprocess(t.X, t.vars, t.samples, method);
  const SymmetricEigen eig = PreciseCovarianceEigen(pre.data);
  const SavedModel built = Build(t, method, 2);
  TempFolder folder;
  SaveModel(built, folder.File("m.json"));
  const std::string file = ReadAll(folder.File("m.json"));
  EXPECT_NE(file.find("\"CH3 \xC2\xB0\""), std::string::npos) << "UTF-8 kept byte for byte";
  EXPECT_EQ(file.find("C\xB5"), std::string::npos);

  const SavedModel model = LoadModel(folder.File("m.json"));
  EXPECT_EQ(model.rawNames, text);
  EXPECT_EQ(built.rawNames, text);
  ASSERT_EQ(model.preprocessing.dropped.size(), 1u);
  EXPECT_EQ(model.preprocessing.dropped[0].name, "Na \xC2\xB0");
  Names copy = text;  // the UTF-8 copy, its columns in another order
  std::swap(copy[1], copy[4]);
  MatrixXd swapped = t.X;
  swapped.col(1).swap(swapped.col(4));
  for (const auto& [names, data] : {std::pair(t.vars, t.X), std::pair(copy, swapped)}) {
    const OutlierTable out = ScoreNewSamples(model, data, names, t.samples);
    for (Eigen::Index a = 0; a < 2; ++a)
      for (Eigen::Index i = 0; i < 12; ++i)
        EXPECT_NEAR(out.scores(i, a), eig.scores(i, a), 1e-12 * eig.scores.col(a).norm());
  }
  // One name in both spellings is one variable twice.
  try {
    MatchVariables(model, {"H", "C\xB5", "C\xC2\xB5", "Na \xB0", "CH3 \xC2\xB0", "C2H3 \x80"});
    ADD_FAILURE() << "no error";
  } catch (const ModelMatchError& e) {
    EXPECT_EQ(std::string(e.what()), "The data name variable \"C\xC2\xB5\" 2 times; model file \"" +
                                         folder.File("m.json") + "\" needs it once");
  }
  // A model made by hand with bytes JSON cannot hold is refused by name.
  SavedModel raw = built;
  raw.rawNames[1] = "C\xB5";
  try {
    SaveModel(raw, folder.File("raw.json"));
    ADD_FAILURE() << "no error";
  } catch (const ModelFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Model file \"" + folder.File("raw.json") +
                                         "\": \"variables[2]\" holds bytes that are not UTF-8: "
                                         "\"C\xB5\"");
  }
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"m.json"}));
}

TEST(MatchVariables, ByNameWhateverTheOrder) {
  // Model variables H, C, Na (dropped: constant), CH3, C2H3.
  const Table t = Counts();
  const SavedModel plain = Build(t, kMethods[0].method);
  const SavedModel total = Build(t, kMethods[1].method);
  struct Case {
    const char* what;
    const SavedModel* model;
    Names file;
    std::vector<int> columns;
    Names ignored;
  };
  // The expected columns follow the model's variable order and hold positions in the file. In the
  // shuffled file "H" is at 5 and "C2H3" at 1, which gives 5, 4, 3, 2, 1. A dropped variable that
  // is absent becomes -1, and unknown names are listed in file order.
  const Case cases[] = {
      {"same order", &plain, {"H", "C", "Na", "CH3", "C2H3"}, {0, 1, 2, 3, 4}, {}},
      {"shuffled with extras",
       &plain,
       {"Si", "C2H3", "CH3", "Na", "C", "H", "O"},
       {5, 4, 3, 2, 1},
       {"Si", "O"}},
      {"a dropped one absent", &plain, {"C2H3", "CH3", "C", "H"}, {3, 2, -1, 1, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColumnMatch match = MatchVariables(*c.model, c.file);
    EXPECT_EQ(match.fileColumns, c.columns);
    EXPECT_EQ(match.ignored, c.ignored);
  }
  // An absent "Na" is tolerated by the plain model but not by the one that normalises to the
  // total, since the sum needs it. Missing names are reported together, in the model's order. A
  // needed name that occurs twice is refused because nothing says which column is meant.
  const struct {
    const char* what;
    const SavedModel* model;
    Names file;
    const char* message;
  } refused[] = {
      {"two missing",
       &plain,
       {"H", "Na", "C2H3"},
       "The data lack 2 variables of the model: \"C\", \"CH3\""},
      {"the total needs the dropped one",
       &total,
       {"C2H3", "CH3", "C", "H"},
       "The data lack 1 variable of the model: \"Na\""},
      {"named twice",
       &plain,
       {"H", "C", "C", "CH3", "C2H3"},
       "The data name variable \"C\" 2 times; the model needs it once"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    try {
      MatchVariables(*c.model, c.file);
      ADD_FAILURE() << "no error";
    } catch (const ModelMatchError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(MatchVariables, ArrangedColumnsScoreLikeTheOriginalOrder) {
  // The dropped variable left out gives the same scores when nothing sums it.
  const Table t = Counts();
  // With 2 of the 4 possible components, q holds a real residual; with all 4 it would be close to
  // zero and comparing it would say little.
  const SavedModel model = Build(t, kMethods[0].method, 2);
  MatrixXd without(12, 4);
  // Fills the matrix column by column from the left and skips column 2, the constant "Na". The
  // names passed for it below keep this order.
  without << t.X.col(0), t.X.col(1), t.X.col(3), t.X.col(4);
  const OutlierTable full = ScoreNewSamples(model, t.X, t.vars, t.samples);
  const OutlierTable part = ScoreNewSamples(model, without, {"H", "C", "CH3", "C2H3"}, t.samples);
  // Compared without a tolerance: the absent column must not enter the arithmetic at all, so both
  // calls do the same operations on the same values.
  EXPECT_EQ(part.scores, full.scores);
  EXPECT_EQ(part.q, full.q);
}

}  // namespace
}  // namespace vantor
