// A saved PCA model: everything needed to score new spectra, as a versioned JSON
// text (format "vantor-pca-model", version 3; docs/MODEL_FORMAT.md gives every
// field), and the matching of a new table's variables to the model's by name.
// Version 1 files, which predate the choice of centring, still read, as centred;
// version 1 and 2 files, which predate the model's own samples, read without them.
//
// Numbers are written in the shortest form that reads back as the same double,
// so a model read back scores exactly as the one written, and writing a model
// that was read gives the same bytes (an older file is written as version 3).
// A NaN limit is written as null.
// Names are text: a data file's name bytes are stored as the UTF-8 they stand
// for (BytesAsUtf8, data/text_encoding.h), and a new table's names are matched
// as that text too, so a model saved from a Windows-1252 file applies to that
// file and to its UTF-8 copy alike; a name that is UTF-8 is kept byte for byte.
// SaveModel writes the model under the rules of an output set (output_set.h):
// alone, or as a member of the run's set, put in place with its other files;
// the path holds the old file or the whole new one, never a part.
//
// Errors: a file whose content is not a model of this version is a
// ModelFileError naming the file, the line of the fault where it has one, and
// what is wrong (where the JSON breaks, by line and column; another format or
// version; a missing field, by the line of the object that lacks it; a
// mistyped field or item; two fields whose sizes disagree, naming both). A
// model that fails the same checks is not written. A file that cannot be read
// or written, or that changes while it is read, is an EInOutError with the
// code of the failure and a message naming the file. New data that lack
// variables the model needs is a ModelMatchError listing them and naming the
// model's file (its source) when it was read from one.
#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/compute/components.h"
#include "analysis/compute/decomposition.h"
#include "analysis/compute/outliers.h"
#include "analysis/compute/preprocess.h"
#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

class ModelFileError : public Exception {
 public:
  using Exception::Exception;
};

class ModelMatchError : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char* kModelFormat = "vantor-pca-model";
inline constexpr int kModelVersion = 3;
inline constexpr int kOldestModelVersion = 1;

// One of the samples the model was built from, so that a prediction can show
// them beside new ones: its name (UTF-8), its scores on the kept components,
// and its T² and Q against the model's own limits (NaN for an uncentred model).
struct ModelSample {
  std::string name;
  Eigen::VectorXd scores;
  double t2 = 0, q = 0;
};

struct SavedModel {
  std::string source;                 // the file it was read from, for messages; not stored
  std::string program;                // the program and version that wrote it, e.g. "vantor 0.1.0"
  int sampleCount = 0;                // n, the samples the model was built from
  std::vector<std::string> rawNames;  // every variable of the model's table, in order
  // The preprocessing, without the per-sample fields (data, sampleDivisors and
  // poissonRowMeans are empty): what ApplyPreprocessing needs.
  Preprocessed preprocessing;
  Decomposition decomposition;   // how the eigenvectors were found
  Eigen::VectorXd eigenvalues;   // all computed, divisor n, largest first
  Eigen::MatrixXd eigenvectors;  // kept variables x eigenvalues
  ComponentChoice components;
  OutlierLimits modelLimits;      // for the model's own samples
  OutlierLimits newSampleLimits;  // for new samples
  // Version 3: every one of the sampleCount samples, in order; empty for a
  // model read from an older file or made without them.
  std::vector<ModelSample> ownSamples;
};

// A model of more samples keeps none of them: an image of millions of pixels
// would make a file of hundreds of MB that the reader's limits (ModelFileLimit,
// ModelValueLimit) might refuse; a prediction then shows the new samples alone.
inline constexpr int kMaxModelSamples = 100000;

// "vantor <version of this build>".
std::string ProgramVersion();

// The model of a preprocessing and its decomposition. rawNames are the names of
// the table's columns that Preprocess saw.
SavedModel MakeSavedModel(const Preprocessed& preprocessing, const Decomposition& decomposition,
                          const std::vector<std::string>& rawNames,
                          const Eigen::VectorXd& eigenvalues, const Eigen::MatrixXd& eigenvectors,
                          const ComponentChoice& components);

// What parsing may take: a file of at most ModelFileLimit() bytes, nested at
// most kModelNestingLimit deep, of at most ModelValueLimit() values. Each
// parsed value takes some 48 bytes, a model's numbers some 25 bytes of text
// each, so a model of ModelFileLimit() bytes stays within the values; a file
// dense with values (2 bytes for "1,") would take 24 times its size to parse,
// and is refused at a quarter of the memory budget instead.
inline constexpr int kModelNestingLimit = 16;
std::uint64_t ModelFileLimit();
std::uint64_t ModelValueLimit();

std::string ModelToJson(const SavedModel& model);
// Parsing refuses a text of more than `valueLimit` JSON values (keys, numbers,
// texts, arrays, objects), as a ModelFileError naming the line it got to.
SavedModel ModelFromJson(std::string_view text, const std::string& pathForMessages,
                         std::uint64_t valueLimit = ModelValueLimit());
class OutputSet;
void SaveModel(const SavedModel& model, const std::string& path, OutputSet* outputs = nullptr);
// Reads a regular file of at most ModelFileLimit() bytes; parsing refuses
// nesting beyond kModelNestingLimit, a key given twice in one object and
// numbers beyond the range of a double, each a ModelFileError naming the file.
SavedModel LoadModel(const std::string& path);

struct ColumnMatch {
  // For each of the model's raw variables, its column in the new table, or -1
  // for a variable the model does not need (one dropped by the preprocessing,
  // unless the samples are normalised by their total, which sums them all).
  std::vector<int> fileColumns;
  std::vector<std::string> ignored;  // the new table's variables the model does not use
};

ColumnMatch MatchVariables(const SavedModel& model, const std::vector<std::string>& fileVarNames);

// The new table's columns rearranged into the model's raw order; a variable
// the model does not need becomes a column of zeros.
Eigen::MatrixXd ArrangeColumns(const ColumnMatch& match, const Eigen::MatrixXd& fileData);

// New samples of a table with its own variables scored on a saved model.
OutlierTable ScoreNewSamples(const SavedModel& model, const Eigen::MatrixXd& fileData,
                             const std::vector<std::string>& fileVarNames,
                             const std::vector<std::string>& sampleNames,
                             const std::vector<int>& sampleLines = {});

}  // namespace vantor
