#include "cli/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "analysis/compute/regions.h"
#include "data/open_spectra.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

// A number written with "." whatever the locale, and nothing else after it.
double ParseLimit(std::string_view text) {
  std::string_view digits = text;
  // std::from_chars takes a leading "-" but no "+", so a "+" is removed first: "+0.5" is read as
  // 0.5.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Reading must reach the end of the text: "0,5" stops at the comma after the 0 and is refused.
  // from_chars also accepts "inf" and "nan", which the isfinite test turns away.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
      !std::isfinite(value))
    throw UsageError("--sd-limit needs a number written with \".\", not \"" + std::string(text) +
                     "\"");
  return value;
}

// A separator the number syntax or the field layout also uses would change what
// a value field means: "1e5" with "e", fields cut at a TAB, padding spaces.
bool CanSeparateDecimals(char c) {
  // Where char is signed, bytes from 0x80 up are negative; without the cast they would count as
  // control characters.
  const unsigned char byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) return false;  // TAB, CR, LF and other controls
  if (c >= '0' && c <= '9') return false;
  return std::string_view("+-eE ").find(c) == std::string_view::npos;
}

// The length is counted in bytes, so a character that UTF-8 writes in two or more bytes is refused
// by the first test.
char ParseSeparator(std::string_view text) {
  if (text.size() != 1)
    throw UsageError("--decimal-separator needs one character, not \"" + std::string(text) + "\"");
  if (!CanSeparateDecimals(text[0]))
    throw UsageError("--decimal-separator cannot be \"" + std::string(text) +
                     "\": digits, signs, \"e\", \"E\", spaces and control characters are "
                     "part of numbers or of the fields");
  return text[0];
}

// The method of a method run, started at its defaults by the first method option.
Method& MethodOf(Options& o) {
  // Later method options add to the same Method, so --transform followed by --scaling keeps both.
  // The mere presence of Analysis marks a method run, so calling this just to look at the settings
  // would switch the classic path off.
  if (!o.Analysis) o.Analysis = Method{};
  return *o.Analysis;
}

// The method parsers' messages become usage errors.
template <class Parse>
void ParseMethodOption(Parse parse) {
  try {
    parse();
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
}

// A number too large for int comes back as an error in ec and is not wrapped, and "3.5" fails
// because reading stops at the point. The minimum of 1 keeps 0 free to mean "not given" in
// Options::Components.
int ParseComponents(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1)
    throw UsageError("--components needs a whole number of at least 1, not \"" + std::string(text) +
                     "\"");
  return value;
}

// Checked before anything is read or written: a missing folder would otherwise
// be found only after the report, and an empty name would mean the current folder.
std::string CheckOutputFolder(const std::string& option, std::string_view text) {
  // stat and access need a string ended by a zero byte, which a string_view does not promise,
  // hence the copy.
  std::string dir(text);
  if (dir.empty()) throw UsageError(option + " needs a folder name, not an empty one");
  struct stat info;
  // stat follows symbolic links, so a link to a folder is accepted as a folder.
  if (::stat(dir.c_str(), &info) != 0)
    throw UsageError(option + " folder \"" + dir + "\" does not exist");
  if (!S_ISDIR(info.st_mode)) throw UsageError(option + " \"" + dir + "\" is not a folder");
  // Creating a file in a folder takes search permission as well as write permission, so both are
  // asked for.
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    throw UsageError(option + " folder \"" + dir + "\" is not writable");
  return dir;
}

// An empty name would only fail later, after the analysis.
std::string NamedFile(const std::string& option, std::string_view text) {
  if (text.empty()) throw UsageError(option + " needs a file name, not an empty one");
  return std::string(text);
}

// Bytes, or kibi-, mebi- or gibibytes with K, M or G; above 0.
std::uint64_t ParseMemoryLimit(std::string_view text) {
  // Only builds the error; the caller throws it. It quotes the whole argument, because digits may
  // have lost its unit letter by then.
  const auto refuse = [&] {
    return UsageError("--memory-limit needs a size above 0 in bytes, or with K, M or G, not \"" +
                      std::string(text) + "\"");
  };
  std::string_view digits = text;
  std::uint64_t unit = 1;
  if (!digits.empty()) {
    switch (digits.back()) {
      case 'K':
      case 'k':
        unit = std::uint64_t{1} << 10;
        break;
      case 'M':
      case 'm':
        unit = std::uint64_t{1} << 20;
        break;
      case 'G':
      case 'g':
        unit = std::uint64_t{1} << 30;
        break;
    }
    // A unit still at 1 means no letter was recognised and nothing is cut off: in "12X" the X
    // stays and makes the parse below stop short.
    if (unit != 1) digits.remove_suffix(1);
  }
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Dividing the maximum by the unit finds an overflow before the multiplication could wrap: with
  // G, 17179869183 is the largest number accepted. "2G" gives 2 * 1073741824 = 2147483648. A lone
  // "K" leaves no digits and is refused.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value == 0 ||
      value > std::numeric_limits<std::uint64_t>::max() / unit)
    throw refuse();
  return value * unit;
}

// "X,Y": two factor numbers of at least 1.
void ParsePlotFactors(std::string_view text, PlotFileOptions& plot) {
  // The first comma splits the text. In "1,2,3" the second part is "2,3", where reading stops at
  // the comma, so the text is refused.
  const size_t comma = text.find(',');
  int x = 0, y = 0;
  const auto number = [](std::string_view digits, int& value) {
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return !digits.empty() && ec == std::errc() && end == digits.data() + digits.size() &&
           value >= 1;
  };
  // The npos test is needed: npos + 1 wraps to 0, so without it a plain "3" would be read twice
  // and pass as 3,3.
  if (comma == std::string_view::npos || !number(text.substr(0, comma), x) ||
      !number(text.substr(comma + 1), y))
    throw UsageError("--plot-factors needs two factor numbers such as 1,3, not \"" +
                     std::string(text) + "\"");
  // Stored only once both numbers have passed. How many factors the data yields is not known here,
  // so no upper bound is checked.
  plot.XFactor = x;
  plot.YFactor = y;
}

// One of `names`; its position in the list.
int ParseChoice(const char* option, std::string_view text,
                std::initializer_list<std::string_view> names) {
  // The list for the message grows with each name that does not match, so it is complete when the
  // loop ends: "gif" against svg, pdf and png is answered with "svg|pdf|png". The old value of
  // index is tested, so the first name gets no "|" before it.
  int index = 0;
  std::string list;
  for (std::string_view name : names) {
    if (name == text) return index;
    list += (index++ ? "|" : "") + std::string(name);
  }
  throw UsageError(std::string(option) + " needs " + list + ", not \"" + std::string(text) + "\"");
}

// The descriptors --plot-colour names without the data file, in the order of
// PlotColour; -1 for any other word.
const std::string_view kFixedPlotColours[] = {"none", "ion", "sample", "comment"};
// The caller casts the result to PlotColour, so a word added or moved in the list needs the same
// change in that enumeration.
int FixedPlotColour(std::string_view text) {
  for (int i = 0; i < static_cast<int>(std::size(kFixedPlotColours)); ++i)
    if (SameHeading(kFixedPlotColours[i], text)) return i;
  return -1;
}

// Millimetres between 20 and 500, written with ".".
double ParsePlotWidth(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The bounds are negated comparisons because from_chars can read "nan", and every ordered
  // comparison with a NaN is false: value < 20.0 would let it through. Both 20 and 500 are
  // accepted.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(value >= 20.0) ||
      !(value <= 500.0))
    throw UsageError("--plot-width needs millimetres from 20 to 500, not \"" + std::string(text) +
                     "\"");
  return value;
}

// Image plots (--image-factors, --image-map): factor numbers of at least 1,
// comma-separated, none twice.
std::vector<int> ParseFactorList(std::string_view text, const std::string& refusal) {
  std::vector<int> factors;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    const std::string_view digits =
        text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value < 1)
      throw UsageError(refusal);
    factors.push_back(value);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return factors;
}

void ParseImageFactors(std::string_view text, PlotFileOptions& plot) {
  std::vector<int> factors =
      ParseFactorList(text, "--image-factors needs factor numbers such as 1,2,3, not \"" +
                                std::string(text) + "\"");
  for (std::size_t i = 0; i < factors.size(); ++i)
    for (std::size_t k = 0; k < i; ++k)
      if (factors[i] == factors[k])
        throw UsageError("--image-factors names F" + std::to_string(factors[i]) + " twice");
  plot.ImageFactors = std::move(factors);
  plot.ImageFactorsGiven = true;
}

void ParseImageMap(std::string_view text, PlotFileOptions& plot) {
  const std::string refusal =
      "--image-map needs diverging, split or rgb:R,G,B (three factor numbers), not \"" +
      std::string(text) + "\"";
  plot.ImageMapGiven = true;
  if (text == "diverging") {
    plot.ImageMap = ImageMapStyle::Diverging;
  } else if (text == "split") {
    plot.ImageMap = ImageMapStyle::Split;
  } else if (text.substr(0, 4) == "rgb:") {
    const std::vector<int> factors = ParseFactorList(text.substr(4), refusal);
    if (factors.size() != 3) throw UsageError(refusal);
    plot.ImageMap = ImageMapStyle::Rgb;
    std::copy(factors.begin(), factors.end(), plot.RgbFactors.begin());
  } else {
    throw UsageError(refusal);
  }
}

// The imaging choices, made on the first of their options; --peaks itself is
// checked once all are read.
PeakChoice& PeaksOf(Options& o) {
  if (!o.Peaks) {
    o.Peaks.emplace();
    o.Peaks->kind = PeakChoice::Kind::File;  // "no --peaks yet": an empty file name
  }
  return *o.Peaks;
}

template <class Parse>
void ParseMethodLike(Parse parse, const std::string& prefix = "--peaks: ") {
  try {
    parse();
  } catch (const std::invalid_argument& e) {
    throw UsageError(prefix + e.what());
  }
}

// The imaging options go together, with an imaging file.
void CheckImagingOptions(const Options& options) {
  const bool imaging = IsImagingPath(options.DataFile);
  const bool fileless =
      options.Peaks && options.Peaks->kind == PeakChoice::Kind::File && options.Peaks->file.empty();
  if (!imaging) {
    if (options.Peaks || options.PeakTablePath || options.VerifyChecksum)
      throw UsageError(
          "--peaks, --tolerance, --peak-value, --peak-table and --verify-checksum are for an "
          "imaging file (NAME.imzML)");
    return;
  }
  if (!options.Peaks || fileless)
    throw UsageError("an imaging file needs --peaks FILE, auto[:N] or unit");
  if (options.RunsPrepare() || !options.NormaliseSD)
    throw UsageError(
        "--sd-limit, --log and --no-normalise without a method are the classic path's, which an "
        "imaging file does not take; choose a method");
}

// takesValue decides whether ParseOptions looks for a value; without one, apply gets an empty
// view. apply is a plain function pointer, so a row's lambda cannot capture anything and reaches
// its target through the Options argument.
struct OptionRow {
  std::string_view name;
  bool takesValue;
  void (*apply)(Options&, std::string_view value);
};

const OptionRow kOptions[] = {
    {"--sd-limit", true, [](Options& o, std::string_view v) { o.SdLimit = ParseLimit(v); }},
    {"--log", false, [](Options& o, std::string_view) { o.LogTransform = true; }},
    {"--no-normalise", false, [](Options& o, std::string_view) { o.NormaliseSD = false; }},
    {"-o", true, [](Options& o, std::string_view v) { o.ReportPath = std::string(v); }},
    {"--decimal-separator", true,
     [](Options& o, std::string_view v) { o.DecimalSeparator = ParseSeparator(v); }},
    {"--tables", true,
     [](Options& o, std::string_view v) { o.TablesDir = CheckOutputFolder("--tables", v); }},
    {"--sample-norm", true,
     [](Options& o, std::string_view v) {
       ParseMethodOption([&] { ParseNormalisation(v, MethodOf(o)); });
     }},
    {"--transform", true,
     [](Options& o, std::string_view v) {
       ParseMethodOption([&] { ParseTransform(v, MethodOf(o)); });
     }},
    {"--scaling", true,
     [](Options& o, std::string_view v) {
       ParseMethodOption([&] { MethodOf(o).scaling = ParseScaling(v); });
     }},
    {"--centre", true,
     [](Options& o, std::string_view v) {
       ParseMethodOption([&] { MethodOf(o).centre = ParseCentre(v); });
     }},
    {"--eigen", true,
     [](Options& o, std::string_view v) {
       ParseMethodOption([&] {
         o.Decompose.solver = ParseSolver(v);
         MethodOf(o);
       });
     }},
    {"--components", true,
     [](Options& o, std::string_view v) { o.Components = ParseComponents(v); }},
    {"--save-model", true,
     [](Options& o, std::string_view v) { o.SaveModelPath = NamedFile("--save-model", v); }},
    {"--output-prefix", true,
     [](Options& o, std::string_view v) {
       // A name, not a path: the files stay in the folders named for them.
       if (v.empty() || v.find('/') != std::string_view::npos || v == "." || v == "..")
         throw UsageError("--output-prefix needs a name without \"/\", not \"" + std::string(v) +
                          "\"");
       o.OutputPrefix = std::string(v);
     }},
    {"--no-wait", false, [](Options& o, std::string_view) { o.NoWait = true; }},
    {"--apply", true,
     [](Options& o, std::string_view v) { o.ApplyModelPath = NamedFile("--apply", v); }},
    {"--report", true,
     [](Options& o, std::string_view v) {
       if (v != "full" && v != "compact")
         throw UsageError("--report takes full or compact, not \"" + std::string(v) + "\"");
       o.Report = v == "full" ? ReportLayout::Full : ReportLayout::Compact;
     }},
    {"--plots", true,
     [](Options& o, std::string_view v) { o.PlotsDir = CheckOutputFolder("--plots", v); }},
    {"--plot-factors", true, [](Options& o, std::string_view v) { ParsePlotFactors(v, o.Plot); }},
    {"--plot-colour", true,
     [](Options& o, std::string_view v) {
       // Any other word may be a heading of the data file, known once it is read.
       o.PlotColourGiven = true;
       o.Plot.ColourHeading.clear();
       if (v.empty())
         throw UsageError("--plot-colour needs none|ion|sample|comment or a column heading");
       const int fixed = FixedPlotColour(v);
       if (fixed >= 0)
         o.Plot.ColourBy = static_cast<PlotColour>(fixed);
       else
         o.Plot.ColourHeading = std::string(v);
     }},
    {"--plot-format", true,
     [](Options& o, std::string_view v) {
       o.Plot.Format =
           static_cast<PlotFormat>(ParseChoice("--plot-format", v, {"svg", "pdf", "png"}));
     }},
    {"--plot-width", true,
     [](Options& o, std::string_view v) { o.Plot.WidthMm = ParsePlotWidth(v); }},
    {"--plot-titles", false, [](Options& o, std::string_view) { o.Plot.Titles = true; }},
    {"--image-factors", true, [](Options& o, std::string_view v) { ParseImageFactors(v, o.Plot); }},
    {"--image-map", true, [](Options& o, std::string_view v) { ParseImageMap(v, o.Plot); }},
    {"--memory-limit", true,
     [](Options& o, std::string_view v) { o.MemoryLimit = ParseMemoryLimit(v); }},
    {"--streaming", false, [](Options& o, std::string_view) { o.Streaming = true; }},
    {"--peaks", true,
     [](Options& o, std::string_view v) {
       if (v.empty()) throw UsageError("--peaks needs FILE, auto[:N] or unit");
       ParseMethodLike([&] { ParsePeakSource(v, PeaksOf(o)); });
     }},
    {"--tolerance", true,
     [](Options& o, std::string_view v) {
       ParseMethodLike([&] { PeaksOf(o).tolerance = ParseTolerance(v); }, "--tolerance: ");
     }},
    {"--peak-value", true,
     [](Options& o, std::string_view v) {
       ParseMethodLike([&] { PeaksOf(o).value = ParsePeakValue(v); }, "--peak-value: ");
     }},
    {"--peak-table", true,
     [](Options& o, std::string_view v) { o.PeakTablePath = NamedFile("--peak-table", v); }},
    {"--regions", true,
     [](Options& o, std::string_view v) { o.RegionsPath = NamedFile("--regions", v); }},
    {"--verify-checksum", false, [](Options& o, std::string_view) { o.VerifyChecksum = true; }},
    {"--distributed", false, [](Options& o, std::string_view) { o.Distributed = true; }},
    {"--quiet", false, [](Options& o, std::string_view) { o.Quiet = true; }},
    {"--help", false, [](Options& o, std::string_view) { o.Help = true; }},
    {"--version", false, [](Options& o, std::string_view) { o.Version = true; }},
};

// Names must match in full, so an abbreviation such as --comp is not found. The pointer leads into
// the static table and stays valid.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions)
    if (row.name == name) return &row;
  return nullptr;
}

}  // namespace

const char* OptionNeedingTheTable(const Options& options) {
  const std::pair<bool, const char*> held[] = {
      {options.PlotsDir.has_value(), "--plots"},
      {options.SaveModelPath.has_value(), "--save-model"},
      {options.PeakTablePath.has_value(), "--peak-table"},
      {options.Report == ReportLayout::Full, "--report full"},
      // The regions are placed on the grid of every pixel's position.
      {options.RegionsPath.has_value(), "--regions"},
  };
  for (const auto& [given, what] : held)
    if (given) return what;
  return nullptr;
}

Options ParseOptions(int argc, const char* const* argv) {
  Options options;
  bool haveFile = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (haveFile) throw UsageError("only one data file, got also \"" + std::string(arg) + "\"");
      options.DataFile = std::string(arg);
      haveFile = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value" as well as "--name value".
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const OptionRow* row = FindOption(name);
    if (row == nullptr) throw UsageError("unknown option \"" + std::string(arg) + "\"");
    if (!row->takesValue) {
      if (inlineValue) throw UsageError(std::string(name) + " takes no value");
      row->apply(options, {});
    } else if (inlineValue) {
      row->apply(options, *inlineValue);
    } else {
      if (i + 1 >= argc) throw UsageError(std::string(name) + " needs a value");
      row->apply(options, argv[++i]);
    }
  }
  if (!haveFile && !options.Help && !options.Version) throw UsageError("no data file given");
  if (haveFile) CheckImagingOptions(options);
  if ((options.Plot.ImageFactorsGiven || options.Plot.ImageMapGiven) && !options.PlotsDir)
    throw UsageError(
        std::string(options.Plot.ImageFactorsGiven ? "--image-factors" : "--image-map") +
        " chooses image plots of --plots DIR; give --plots too");
  if (options.RegionsPath) {
    if (options.ApplyModelPath)
      throw UsageError("--regions is for an analysis run; --apply takes none");
    if (!options.PlotColourGiven) options.Plot.ColourHeading = kRegionHeading;
  }
  if (options.Distributed) {
    if (options.RegionsPath)
      throw UsageError("--distributed cannot place --regions: give them to a run in one process");
    if (options.ApplyModelPath)
      throw UsageError("--distributed runs an analysis; --apply scores samples in one process");
    if (options.Report == ReportLayout::Full)
      throw UsageError("--distributed writes the compact report; --report full cannot be used");
    options.Report = ReportLayout::Compact;
    if (options.PeakTablePath)
      throw UsageError("--distributed reads the image in passes; --peak-table needs it whole");
    if (!options.Analysis && (options.LogTransform || !options.NormaliseSD))
      throw UsageError(
          "--distributed runs the precise analysis: use --transform log for --log and "
          "--scaling centre for --no-normalise");
  }
  if (options.ApplyModelPath) {
    // Applying a model runs no analysis: every choice of one is the model's.
    const std::pair<bool, const char*> refused[] = {
        {options.Analysis.has_value(), "method options"},
        {options.SdLimit.has_value(), "--sd-limit"},
        {options.LogTransform, "--log"},
        {!options.NormaliseSD, "--no-normalise"},
        {options.Components > 0, "--components"},
        {options.SaveModelPath.has_value(), "--save-model"},
        {options.Streaming, "--streaming"},
    };
    for (const auto& [given, what] : refused)
      if (given)
        throw UsageError(std::string(what) +
                         " cannot be used with --apply: the model fixes the analysis");
    return options;
  }
  if (options.Streaming)
    if (const char* held = OptionNeedingTheTable(options))
      throw UsageError(std::string(held) +
                       " cannot be used with --streaming: it needs the table held");
  if (options.SaveModelPath && !options.Analysis)
    throw UsageError(
        "--save-model needs a method run: choose a method, e.g. --scaling unit for the classic "
        "model");
  if (options.Analysis) {
    // A method run has its own transform and scaling; the classic switches would
    // be silently ignored, so they are refused.
    if (options.LogTransform) throw UsageError("--log is the classic path's; use --transform log");
    if (!options.NormaliseSD)
      throw UsageError("--no-normalise is the classic path's; use --scaling centre");
    options.Analysis->sdLimit = options.SdLimit;
    // Refused here, before anything is read, rather than by the preprocessing.
    try {
      CheckMethod(*options.Analysis);
    } catch (const PreprocessError& e) {
      throw UsageError(e.what());
    }
  } else if (IsImagingPath(options.DataFile)) {
    // As a table beyond the classic sizes: the precise analysis with the classic choices.
    options.Analysis.emplace();
    options.Analysis->sdLimit = kCalculateSDLimit;
  } else if (options.Distributed) {
    // The ranks share the pipeline's steps, which the classic arithmetic has not.
    options.Analysis.emplace();
    options.Analysis->sdLimit = options.SdLimit.value_or(kCalculateSDLimit);
  }
  return options;
}

std::string UsageText() {
  return "Usage: vantor-pca [options] DATAFILE\n"
         "       vantor-pca --apply MODEL [--tables DIR] [--plots DIR] [-o FILE]\n"
         "                  [--decimal-separator C] [--output-prefix NAME] [--no-wait]\n"
         "                  [--memory-limit SIZE] [--quiet] DATAFILE\n"
         "Principal component analysis of an ion table, as the window's Read data,\n"
         "Prepare data and Calculate do it: the report goes next to the data file\n"
         "(its name with the last extension replaced by \".out\") unless -o names it.\n"
         "The report never replaces the data file, and it appears whole or not at all.\n"
         "Every file a run writes (report, tables, plots, model) is checked before the\n"
         "analysis and put in place together, or none of them: a file the run reads,\n"
         "two outputs naming one file, a folder, device, FIFO or socket (or a link to\n"
         "one) are refused; a replaced file keeps its mode.\n"
         "After the analysis the summary lists the samples beyond the 99 % limits of\n"
         "Hotelling's T\xC2\xB2 and of the residual Q.\n"
         "\n"
         "  --sd-limit X            prepare first, dropping variables whose S.D. is below X\n"
         "                          (X written with \".\" whatever the locale)\n"
         "  --log                   prepare first with the log transform (S.D. limit 0.01\n"
         "                          unless --sd-limit is given)\n"
         "  --no-normalise          centre the data only, do not divide by the S.D.\n"
         "                          (T\xC2\xB2 and Q are then not available)\n"
         "  -o FILE                 write the report to FILE (\"-\": standard output; the\n"
         "                          summary then goes to standard error)\n"
         "  --decimal-separator C   decimal separator of tab-delimited values (default: the\n"
         "                          regional setting); not a digit, sign, e, E, space or\n"
         "                          control character\n"
         "  --plots DIR             also write scree.svg, scores.svg, loadings-F1.svg ...\n"
         "                          (first three factors), influence.svg (T\xC2\xB2 against\n"
         "                          Q) and biplot.svg into DIR, an existing folder that may\n"
         "                          be written\n"
         "  --plot-factors X,Y      factors of scores.svg and biplot.svg (default 1,2)\n"
         "  --plot-colour none|ion|sample|comment|HEADING\n"
         "                          colour and marker of the scores by this descriptor, or\n"
         "                          by the descriptor column of the data file with this\n"
         "                          heading (columns 5 to 13; any letter case), each group\n"
         "                          with its 95 % ellipse\n"
         "  --plot-format svg|pdf|png\n"
         "                          format of the plot files (default svg; png at 300 dpi)\n"
         "  --plot-width MM         width of the plot files, 20 to 500 mm (default 85)\n"
         "  --plot-titles           a title above each plot (journals put it in the caption)\n"
         "  --image-factors LIST    for data with pixel positions (an imaging file or its\n"
         "                          peak table), --plots also writes image-F1.svg ... for\n"
         "                          these factors (default 1,2,3), image-T2.svg, image-Q.svg\n"
         "                          and their loadings as spectrum-F1.svg ...\n"
         "  --image-map diverging|split|rgb:R,G,B\n"
         "                          the score images on a map centred on zero (default),\n"
         "                          their positive and negative parts (image-F1-split.svg),\n"
         "                          or three factors as one image-rgb-F1-F2-F3.svg\n"
         "  --tables DIR            also write eigenvalues.tsv, loadings.tsv, scores.tsv and\n"
         "                          t2q.tsv (T\xC2\xB2, Q and their flags) at full precision into\n"
         "                          the existing folder DIR\n"
         "  --output-prefix NAME    name the tables and plots NAME-scores.tsv, NAME-scree.svg\n"
         "  --no-wait               refuse, instead of waiting, when another run is putting\n"
         "                          its files into one of the same folders\n"
         "  --components A          keep A components for T\xC2\xB2 and Q (default: eigenvalues\n"
         "                          above 1 under unit-variance scaling, else the fewest\n"
         "                          reaching 90 % of the variance); a method run still\n"
         "                          computes every factor, which the Q limit needs\n"
         "\n"
         "Method run (any of these five selects it; the classic path otherwise):\n"
         "  --sample-norm none|total|sum:NAME[,NAME...]|tic\n"
         "                          divide each sample by its total, by the sum of the\n"
         "                          named variables, or by its full-spectrum TIC (the\n"
         "                          descriptor column headed TIC of imaging data)\n"
         "  --transform none|sqrt|log[:C]\n"
         "                          square root, or log10(x + C) (C > 0, default 1)\n"
         "  --scaling unit|centre|pareto|root-mean|poisson\n"
         "                          after centring: divide by the S.D. (default), nothing,\n"
         "                          the square root of the S.D. or of the mean; or Poisson\n"
         "                          scaling of the counts\n"
         "  --centre yes|no         subtract each variable's centre (default yes); no\n"
         "                          cannot go with --scaling centre, whose only step it is\n"
         "  --eigen classic|precise decomposition (default precise)\n"
         "  --save-model FILE       also save the model (preprocessing, eigenvectors, A and\n"
         "                          the limits) to FILE, for --apply\n"
         "  --report full|compact   compact leaves out the input and scaled data and keeps\n"
         "                          the first factors (default: full unless the report\n"
         "                          would exceed 256 MB)\n"
         "  With a method, --sd-limit X drops variables whose S.D. after normalisation and\n"
         "  transform is below X; without it only constant variables are dropped.\n"
         "\n"
         "Applying a saved model (no analysis and no report):\n"
         "  --apply MODEL           score the samples of DATAFILE on MODEL: variables are\n"
         "                          matched by name (extra ones are ignored), preprocessed\n"
         "                          with the model's own parameters; the summary gives the\n"
         "                          T\xC2\xB2 and Q limits for new samples and the samples\n"
         "                          beyond them;\n"
         "                          --tables DIR writes scores.tsv and t2q.tsv, -o FILE the\n"
         "                          summary, --plots DIR the plots of the new samples on\n"
         "                          the model's factors with its new-sample limits. Method,\n"
         "                          Prepare data, --no-normalise, --components and\n"
         "                          --save-model are refused.\n"
         "\n"
         "Imaging data (NAME.imzML with NAME.ibd beside it; see docs/IMAGING.md):\n"
         "  --peaks FILE|auto[:N]|unit\n"
         "                          the peak table's variables: the m/z of a peaks file\n"
         "                          (m/z, optionally TAB name and TAB own tolerance), the N\n"
         "                          largest peaks of the mean spectrum (default 100; the\n"
         "                          list goes into --tables DIR as peaks.txt), or unit bins\n"
         "                          [n - 0.5, n + 0.5); one sample per pixel, named x,y\n"
         "  --tolerance 0.1Da|200ppm\n"
         "                          half-width of each peak's window (default 0.1Da)\n"
         "  --peak-value sum|max    what a window gives (default sum)\n"
         "  --peak-table FILE       also write the pixel x peak table as a tabbed data file\n"
         "  --verify-checksum       check each array's stored MD5 or SHA-1\n"
         "  --regions FILE          the regions drawn on the image (NAME.regions.json, as\n"
         "                          the plots window saves them): scores.tsv gains a\n"
         "                          region column after x and y (empty for a pixel in\n"
         "                          none), and --plots groups by region unless\n"
         "                          --plot-colour is given; for any data with x and y\n"
         "  --sample-norm tic divides each pixel by its full-spectrum TIC. Without method\n"
         "  options the precise analysis runs the classic choices.\n"
         "\n"
         "Across machines (a vantor-pca built with -DVANTOR_MPI=ON; docs/SCALING.md):\n"
         "  --distributed           run under mpirun -np K: each rank analyses its share of\n"
         "                          the samples and the ranks merge their statistics; rank 0\n"
         "                          writes the compact report, the tables and the summary.\n"
         "                          Without method options the precise analysis runs the\n"
         "                          classic choices.\n"
         "\n"
         "  --memory-limit SIZE     refuse data whose analysis needs more than SIZE bytes\n"
         "                          (K, M or G for kibi-, mebi-, gibibytes; default: three\n"
         "                          quarters of the memory, or the address-space limit)\n"
         "  --streaming             read the table in passes and never hold it, as a table\n"
         "                          beyond the memory limit is read: the report is the\n"
         "                          compact one, the tables are written as the samples are\n"
         "                          scored; --plots, --save-model, --peak-table and\n"
         "                          --report full need the table held and are refused\n"
         "  --quiet                 print nothing on success\n"
         "  --help                  show this text\n"
         "  --version               show the version\n"
         "\n"
         "Exit status: 0 report written (or model applied), 1 error, 2 usage error,\n"
         "3 no convergence.\n";
}

void ResolvePlotColour(PlotFileOptions& plot, const std::vector<DescriptorColumn>& columns) {
  // The heading is also empty after a fixed word such as "ion"; ColourColumn then keeps the value
  // it had.
  if (plot.ColourHeading.empty()) return;
  plot.ColourColumn = FindDescriptorColumn(columns, plot.ColourHeading);
  if (plot.ColourColumn >= 0) return;
  std::string headings;
  for (const DescriptorColumn& column : columns)
    headings += (headings.empty() ? "" : ", ") + column.Heading;
  // An Exception and not a UsageError: the command line was well formed, and only the data shows
  // that the heading is missing. With columns headed Batch and Day the message ends in "(columns 5
  // to 13 are headed Batch, Day)".
  throw Exception("--plot-colour: the data file has no descriptor column headed \"" +
                  plot.ColourHeading + "\" (" +
                  (headings.empty() ? std::string("columns 5 to 13 have no headings")
                                    : "columns 5 to 13 are headed " + headings) +
                  ")");
}

}  // namespace vantor
