#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "data/file_errors.h"
#include "data/imzml_index.h"
#include "numeric/parallel_for.h"

namespace vantor {

int ImzmlNumberSize(ImzmlNumber type) {
  return type == ImzmlNumber::F32 || type == ImzmlNumber::I32 ? 4 : 8;
}

namespace {

struct CvParam {
  std::string accession, value;
};

// An array as its params describe it so far; -1: not stated.
struct ArrayDraft {
  enum Kind { Other, Mz, Intensity } kind = Other;
  std::optional<ImzmlNumber> type;
  std::string typeAccession;
  bool zlib = false;
  std::int64_t offset = -1, length = -1, encodedLength = -1;
};

struct SpectrumDraft {
  std::optional<int> x, y;
  int z = 1;
  double tic = std::numeric_limits<double>::quiet_NaN();
  std::optional<ImzmlArrayRef> mz, intensity;
};

std::string_view LocalName(const char* name) {
  std::string_view n(name);
  const auto colon = n.rfind(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

const char* Attribute(const char** attributes, std::string_view name) {
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    if (LocalName(attributes[i]) == name) return attributes[i + 1];
  }
  return nullptr;
}

class Parser {
 public:
  explicit Parser(std::string path) : path_(std::move(path)) {}

  ImzmlIndex Run(const Progress& progress);
  // The parse in pieces (described where it is defined); nullopt where it
  // cannot vouch for the index, and the one parser must read the file again.
  std::optional<ImzmlIndex> RunInChunks(int fd, std::int64_t size, const Progress& progress,
                                        const ReadTuning& tuning, Parallelism parallelism);

 private:
  // A parser for the spectra of one piece of the spectrumList: the header's
  // groups and mode, nothing of its own yet.
  Parser PieceParser() const;
  // Parses `text` (whole spectra and what lies between them) wrapped in an
  // element of its own; false on anything the one parser might have seen
  // otherwise: an error, a header param, a group defined.
  bool ParsePiece(std::string_view text, const std::string& encoding);

  static void OnStart(void* self, const char* name, const char** attributes) {
    static_cast<Parser*>(self)->Start(LocalName(name), attributes);
  }
  static void OnEnd(void* self, const char* name) {
    static_cast<Parser*>(self)->End(LocalName(name));
  }

  void Start(std::string_view name, const char** attributes);
  void End(std::string_view name);
  // Feeds `size` bytes; false on a refusal or malformed XML (error_ or the
  // parser's error code tells which).
  bool Feed(const char* data, std::size_t size, bool final);
  void Apply(const std::string& accession, const std::string& value);
  void ApplyHeader(const std::string& accession, const std::string& value);
  void ApplySpectrum(const std::string& accession, const std::string& value);
  void ApplyArray(const std::string& accession, const std::string& value);
  void SetType(ImzmlNumber type, const std::string& accession);
  void FinishArray();
  void FinishSpectrum();

  std::int64_t WholeNumber(const std::string& accession, const std::string& value,
                           std::int64_t max);
  double RealNumber(const std::string& accession, const std::string& value);
  // Stops the parser with a refusal, which Run throws once expat has returned
  // (an exception must not cross expat's C frames).
  void Refuse(const std::string& what);
  std::string Where() const;

  std::string path_;
  XML_Parser parser_ = nullptr;
  std::optional<std::string> error_;
  ImzmlIndex index_;
  std::optional<bool> continuous_;
  std::map<std::string, std::vector<CvParam>> groups_;
  std::vector<CvParam>* group_ = nullptr;  // the group being defined
  bool inSpectrum_ = false, inArray_ = false;
  std::int64_t spectrumLine_ = 0;
  SpectrumDraft spectrum_;
  ArrayDraft array_;
  // A piece's parser: what the header owns (its params, its groups) must not
  // be met, or the piece was not cut where spectra start.
  bool piece_ = false, outsidePiece_ = false;
};

std::string Parser::Where() const {
  std::string where = "line " + std::to_string(XML_GetCurrentLineNumber(parser_));
  if (inSpectrum_) where += ", spectrum " + std::to_string(index_.spectra.size());
  return where;
}

void Parser::Refuse(const std::string& what) {
  if (error_) return;
  error_ = "Cannot read \"" + path_ + "\": " + Where() + ": " + what;
  XML_StopParser(parser_, XML_FALSE);
}

std::int64_t Parser::WholeNumber(const std::string& accession, const std::string& value,
                                 std::int64_t max) {
  std::int64_t n = -1;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, n);
  if (ec != std::errc() || ptr != end || n < 0 || n > max) {
    Refuse("the value \"" + value + "\" of " + accession + " is not a whole number from 0 to " +
           std::to_string(max));
    return 0;
  }
  return n;
}

double Parser::RealNumber(const std::string& accession, const std::string& value) {
  double v = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, v);
  if (ec != std::errc() || ptr != end) {
    Refuse("the value \"" + value + "\" of " + accession + " is not a number");
    return 0;
  }
  return v;
}

void Parser::Start(std::string_view name, const char** attributes) {
  if (error_) return;
  if (name == "cvParam") {
    const char* accession = Attribute(attributes, "accession");
    const char* value = Attribute(attributes, "value");
    if (accession == nullptr) return Refuse("a cvParam has no accession");
    Apply(accession, value != nullptr ? value : "");
  } else if (name == "referenceableParamGroupRef") {
    const char* ref = Attribute(attributes, "ref");
    const auto group = ref != nullptr ? groups_.find(ref) : groups_.end();
    if (group == groups_.end()) {
      return Refuse("the referenceableParamGroupRef \"" + std::string(ref != nullptr ? ref : "") +
                    "\" names no group defined before it");
    }
    if (group_ == nullptr) {
      for (const CvParam& p : group->second)
        Apply(p.accession, p.value);
    } else {
      // Copied: a group that takes another's params grows the vectors of the
      // map it reads from.
      const std::vector<CvParam> params = group->second;
      for (const CvParam& p : params)
        Apply(p.accession, p.value);
    }
  } else if (name == "referenceableParamGroup") {
    if (piece_) outsidePiece_ = true;
    const char* id = Attribute(attributes, "id");
    if (id == nullptr) return Refuse("a referenceableParamGroup has no id");
    group_ = &groups_[id];
    group_->clear();
  } else if (name == "spectrum") {
    inSpectrum_ = true;
    spectrum_ = SpectrumDraft();
    spectrumLine_ = XML_GetCurrentLineNumber(parser_);
  } else if (name == "binaryDataArray" && inSpectrum_) {
    inArray_ = true;
    array_ = ArrayDraft();
  }
}

void Parser::End(std::string_view name) {
  if (error_) return;
  if (name == "referenceableParamGroup") {
    group_ = nullptr;
  } else if (name == "binaryDataArray" && inArray_) {
    FinishArray();
    inArray_ = false;
  } else if (name == "spectrum" && inSpectrum_) {
    FinishSpectrum();
    inSpectrum_ = false;
  }
}

void Parser::Apply(const std::string& accession, const std::string& value) {
  if (group_ != nullptr) {
    group_->push_back({accession, value});
  } else if (inArray_) {
    ApplyArray(accession, value);
  } else if (inSpectrum_) {
    ApplySpectrum(accession, value);
  } else {
    ApplyHeader(accession, value);
  }
}

void Parser::ApplyHeader(const std::string& accession, const std::string& value) {
  if (piece_) {
    outsidePiece_ = true;
    return;
  }
  ImageShape& shape = index_.shape;
  const auto mode = [&](bool continuous) {
    if (continuous_ && *continuous_ != continuous) {
      Refuse("the file states both continuous (IMS:1000030) and processed (IMS:1000031) mode");
    }
    continuous_ = continuous;
    shape.continuous = continuous;
  };
  if (accession == "IMS:1000030") {
    mode(true);
  } else if (accession == "IMS:1000031") {
    mode(false);
  } else if (accession == "IMS:1000042") {
    shape.width = static_cast<int>(WholeNumber(accession, value, std::numeric_limits<int>::max()));
  } else if (accession == "IMS:1000043") {
    shape.height = static_cast<int>(WholeNumber(accession, value, std::numeric_limits<int>::max()));
  } else if (accession == "IMS:1000046") {
    shape.pixelSizeX = RealNumber(accession, value);
  } else if (accession == "IMS:1000047") {
    shape.pixelSizeY = RealNumber(accession, value);
  } else if (accession == "IMS:1000080") {
    std::string bytes;
    int high = -1;
    for (const char c : value) {
      if (c == '{' || c == '}' || c == '-') continue;
      const char* digits = "0123456789abcdef";
      const char* d =
          c != '\0' ? std::strchr(digits, c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c) : nullptr;
      if (d == nullptr)
        return Refuse("the UUID (IMS:1000080) \"" + value + "\" is not hexadecimal");
      const int nibble = static_cast<int>(d - digits);
      if (high < 0) {
        high = nibble;
      } else {
        bytes.push_back(static_cast<char>(high * 16 + nibble));
        high = -1;
      }
    }
    if (bytes.size() != 16 || high >= 0) {
      return Refuse("the UUID (IMS:1000080) \"" + value + "\" does not have 32 hexadecimal digits");
    }
    index_.uuid = bytes;
  } else if (accession == "IMS:1000090" || accession == "IMS:1000091") {
    std::string hex;
    for (const char c : value)
      hex.push_back(c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c);
    (accession == "IMS:1000090" ? index_.md5 : index_.sha1) = hex;
  }
}

void Parser::ApplySpectrum(const std::string& accession, const std::string& value) {
  constexpr std::int64_t kMaxPosition = std::numeric_limits<int>::max();
  if (accession == "IMS:1000050") {
    spectrum_.x = static_cast<int>(WholeNumber(accession, value, kMaxPosition));
  } else if (accession == "IMS:1000051") {
    spectrum_.y = static_cast<int>(WholeNumber(accession, value, kMaxPosition));
  } else if (accession == "IMS:1000052") {
    spectrum_.z = static_cast<int>(WholeNumber(accession, value, kMaxPosition));
  } else if (accession == "MS:1000285") {
    spectrum_.tic = RealNumber(accession, value);
  }
}

void Parser::SetType(ImzmlNumber type, const std::string& accession) {
  if (array_.type && *array_.type != type) {
    return Refuse("a binaryDataArray states two number types, " + array_.typeAccession + " and " +
                  accession);
  }
  array_.type = type;
  array_.typeAccession = accession;
}

void Parser::ApplyArray(const std::string& accession, const std::string& value) {
  // Offsets and lengths are 64-bit; a byte count must still fit the largest
  // file a system addresses.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 8;
  if (accession == "MS:1000514") {
    array_.kind = ArrayDraft::Mz;
  } else if (accession == "MS:1000515") {
    array_.kind = ArrayDraft::Intensity;
  } else if (accession == "MS:1000521") {
    SetType(ImzmlNumber::F32, accession);
  } else if (accession == "MS:1000523") {
    SetType(ImzmlNumber::F64, accession);
  } else if (accession == "MS:1000519" || accession == "IMS:1000141") {
    SetType(ImzmlNumber::I32, accession);
  } else if (accession == "MS:1000522" || accession == "IMS:1000142") {
    SetType(ImzmlNumber::I64, accession);
  } else if (accession == "MS:1000520") {
    Refuse(
        "a binaryDataArray has the obsolete 16-bit float type (MS:1000520), which imzML does not "
        "allow");
  } else if (accession == "MS:1001479") {
    Refuse("a binaryDataArray has the text type (MS:1001479), which holds no numbers");
  } else if (accession == "MS:1000576") {
    array_.zlib = false;
  } else if (accession == "MS:1000574") {
    array_.zlib = true;
  } else if (accession == "MS:1002312" || accession == "MS:1002313" || accession == "MS:1002314" ||
             accession == "MS:1002746" || accession == "MS:1002747" || accession == "MS:1002748") {
    Refuse("a binaryDataArray is compressed with " + accession +
           " (numpress), which this reader does not read; only zlib (MS:1000574) or none "
           "(MS:1000576)");
  } else if (accession == "IMS:1000102") {
    array_.offset = WholeNumber(accession, value, kMax);
  } else if (accession == "IMS:1000103") {
    array_.length = WholeNumber(accession, value, kMax);
  } else if (accession == "IMS:1000104") {
    array_.encodedLength = WholeNumber(accession, value, kMax);
  }
}

void Parser::FinishArray() {
  if (array_.kind == ArrayDraft::Other) return;  // an array this reader has no use for
  const char* what = array_.kind == ArrayDraft::Mz ? "m/z array" : "intensity array";
  const auto missing = [&](const char* accession, const char* name) {
    Refuse("its " + std::string(what) + " lacks the " + name + " (" + accession + ")");
  };
  if (array_.offset < 0) return missing("IMS:1000102", "external offset");
  if (array_.length < 0) return missing("IMS:1000103", "external array length");
  if (array_.encodedLength < 0) return missing("IMS:1000104", "external encoded length");
  if (!array_.type)
    return missing("MS:1000521, MS:1000523, MS:1000519 or MS:1000522", "number type");
  ImzmlArrayRef ref;
  ref.offset = array_.offset;
  ref.length = array_.length;
  ref.encodedLength = array_.encodedLength;
  ref.type = *array_.type;
  ref.zlib = array_.zlib;
  auto& slot = array_.kind == ArrayDraft::Mz ? spectrum_.mz : spectrum_.intensity;
  if (slot) return Refuse("it has two " + std::string(what) + "s");
  slot = ref;
}

void Parser::FinishSpectrum() {
  if (!spectrum_.mz) return Refuse("it has no m/z array (MS:1000514)");
  if (!spectrum_.intensity) return Refuse("it has no intensity array (MS:1000515)");
  if (!spectrum_.x) return Refuse("it lacks the position x (IMS:1000050)");
  if (!spectrum_.y) return Refuse("it lacks the position y (IMS:1000051)");
  ImzmlSpectrumRef s;
  s.mz = *spectrum_.mz;
  s.intensity = *spectrum_.intensity;
  s.storedTic = spectrum_.tic;
  s.line = spectrumLine_;
  s.x = *spectrum_.x;
  s.y = *spectrum_.y;
  s.z = spectrum_.z;
  index_.spectra.push_back(s);
}

struct FreeParser {
  void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

struct CloseFd {
  int fd;
  ~CloseFd() { ::close(fd); }
};

ImzmlIndex Parser::Run(const Progress& progress) {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const EInOutError system = InOutErrorFromErrno(errno);
    throw EInOutError(system.ErrorCode(), "Cannot read \"" + path_ + "\": " + system.what());
  }
  const CloseFd closer{fd};
  struct stat about {};
  const double size =
      ::fstat(fd, &about) == 0 && about.st_size > 0 ? static_cast<double>(about.st_size) : 1;
  double done = 0;
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, FreeParser> parser(XML_ParserCreate(nullptr));
  parser_ = parser.get();
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &Parser::OnStart, &Parser::OnEnd);
  constexpr int kChunk = 1 << 16;
  for (;;) {
    void* buffer = XML_GetBuffer(parser_, kChunk);
    if (buffer == nullptr) throw EDataFormat("Cannot read \"" + path_ + "\": out of memory");
    ssize_t got = 0;
    do {
      got = ::read(fd, buffer, kChunk);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      const EInOutError system = InOutErrorFromErrno(errno);
      throw EInOutError(system.ErrorCode(), "Cannot read \"" + path_ + "\": " + system.what());
    }
    const XML_Status status = XML_ParseBuffer(parser_, static_cast<int>(got), got == 0);
    if (error_) throw EDataFormat(*error_);
    if (status != XML_STATUS_OK) {
      throw EDataFormat("Cannot read \"" + path_ + "\": line " +
                        std::to_string(XML_GetCurrentLineNumber(parser_)) +
                        ": the XML is malformed (" + XML_ErrorString(XML_GetErrorCode(parser_)) +
                        ")");
    }
    if (got == 0) break;
    done += static_cast<double>(got);
    progress.Check(ProgressStage::Reading, std::min(1.0, done / size));
  }
  const std::string file = "Cannot read \"" + path_ + "\": ";
  if (!continuous_) {
    throw EDataFormat(
        file + "it states neither continuous (IMS:1000030) nor processed (IMS:1000031) mode");
  }
  if (index_.uuid.empty()) throw EDataFormat(file + "it states no UUID (IMS:1000080)");
  return std::move(index_);
}

Parser Parser::PieceParser() const {
  Parser piece(path_);
  piece.groups_ = groups_;
  piece.continuous_ = continuous_;
  piece.index_.shape = index_.shape;
  piece.piece_ = true;
  return piece;
}

bool Parser::Feed(const char* data, std::size_t size, bool final) {
  constexpr std::size_t kMost = std::numeric_limits<int>::max() / 2;
  do {
    const std::size_t now = std::min(size, kMost);
    if (XML_Parse(parser_, data, static_cast<int>(now), final && now == size) != XML_STATUS_OK ||
        error_)
      return false;
    data += now;
    size -= now;
  } while (size > 0);
  return true;
}

bool Parser::ParsePiece(std::string_view text, const std::string& encoding) {
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, FreeParser> parser(
      XML_ParserCreate(encoding.c_str()));
  if (!parser) return false;
  parser_ = parser.get();
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &Parser::OnStart, &Parser::OnEnd);
  // The wrapper adds no line, so the piece's lines count from its start.
  constexpr std::string_view kOpen = "<piece>", kClose = "</piece>";
  const bool ok = Feed(kOpen.data(), kOpen.size(), false) &&
                  Feed(text.data(), text.size(), false) && Feed(kClose.data(), kClose.size(), true);
  parser_ = nullptr;
  return ok && !outsidePiece_ && !inSpectrum_;
}

// The encoding pieces are parsed in, from the XML's first bytes: one of those
// expat knows that keeps ASCII's bytes (UTF-8 when none is declared), so that
// a spectrum's start is found byte by byte; nullopt for any other, a byte
// order mark of UTF-16, or a document type (whose declarations could give
// attributes defaults a piece would not know).
std::optional<std::string> PieceEncoding(std::string_view head) {
  if (head.size() >= 3 && head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  if (head.empty() || head[0] != '<') return std::nullopt;
  if (head.find("<!DOCTYPE") != std::string_view::npos) return std::nullopt;
  if (head.substr(0, 5) != "<?xml") return "UTF-8";
  const std::size_t end = head.find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view declaration = head.substr(0, end);
  const std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return "UTF-8";
  const std::size_t open = declaration.find_first_of("\"'", at);
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = declaration.find(declaration[open], open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  std::string name(declaration.substr(open + 1, close - open - 1));
  for (char& c : name)
    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (name == "UTF-8" || name == "US-ASCII" || name == "ISO-8859-1") return name;
  return std::nullopt;
}

// Reads `size` bytes at `offset` into `out` (appended); short only at the end
// of the file.
void ReadInto(int fd, std::int64_t offset, std::size_t size, std::string& out,
              const std::string& path) {
  const std::size_t at = out.size();
  out.resize(at + size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, out.data() + at + got, size - got,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const EInOutError system = InOutErrorFromErrno(errno);
      throw EInOutError(system.ErrorCode(), "Cannot read \"" + path + "\": " + system.what());
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(at + got);
}

// One piece's parse: its spectra (lines counted from the piece's start) and
// the lines it spans.
struct PieceResult {
  bool ok = false;
  std::vector<ImzmlSpectrumRef> spectra;
  std::int64_t newlines = 0;
};

constexpr std::string_view kSpectrumStart = "<spectrum ";

// The line breaks in `text` as expat counts them: CR, LF and CR LF one each.
std::int64_t LineBreaks(std::string_view text) {
  std::int64_t breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++breaks;
  return breaks;
}

// The spectrumList is cut where spectra start into pieces, each parsed by a
// parser of its own on its own thread with the header's state, round by
// round through a window of the file, so that the XML is never held whole;
// the header (up to the first spectrum) and the tail (from the end of the
// list) go through this parser, as the one parse would. Each piece's lines are
// moved by the lines before it. Anything a piece or the cut cannot vouch for
// (an error of any kind, a param or group outside spectra, a spectrum start
// not written as `<spectrum `, an encoding PieceEncoding refuses) gives nullopt:
// the one parser then reads the file from its start and gives the index or
// the refusal, with its message, that it always gives.
std::optional<ImzmlIndex> Parser::RunInChunks(int fd, std::int64_t size, const Progress& progress,
                                              const ReadTuning& tuning, Parallelism parallelism) {
  const int threads = std::max(1, parallelism.threads);
  const std::size_t pieceBytes = std::max<std::size_t>(tuning.xmlPieceBytes, 64);
  const std::size_t round = pieceBytes * static_cast<std::size_t>(threads);
  // The header: read a round at a time until the first spectrum after the
  // list's start; what follows it is the first round's.
  std::string buffer;
  std::size_t first = std::string::npos;
  std::int64_t read = 0;
  while (read < size) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(size - read, static_cast<std::int64_t>(round)));
    ReadInto(fd, read, want, buffer, path_);
    read += static_cast<std::int64_t>(want);
    const std::size_t list = buffer.find("<spectrumList");
    if (list != std::string::npos) first = buffer.find(kSpectrumStart, list);
    if (first != std::string::npos) break;
    if (buffer.size() > (std::size_t{64} << 20)) return std::nullopt;
  }
  if (first == std::string::npos) return std::nullopt;
  const std::optional<std::string> encoding = PieceEncoding(buffer);
  if (!encoding) return std::nullopt;
  // The list's end, found in the file's last bytes.
  std::string tail;
  const std::int64_t tailFrom = std::max<std::int64_t>(0, size - (std::int64_t{1} << 20));
  ReadInto(fd, tailFrom, static_cast<std::size_t>(size - tailFrom), tail, path_);
  const std::size_t close = tail.rfind("</spectrumList");
  if (close == std::string::npos) return std::nullopt;
  const std::int64_t listEnd = tailFrom + static_cast<std::int64_t>(close);
  if (listEnd <= static_cast<std::int64_t>(first)) return std::nullopt;

  std::unique_ptr<std::remove_pointer_t<XML_Parser>, FreeParser> parser(XML_ParserCreate(nullptr));
  parser_ = parser.get();
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &Parser::OnStart, &Parser::OnEnd);
  if (!Feed(buffer.data(), first, false) || group_ != nullptr || inSpectrum_ || inArray_)
    return std::nullopt;
  std::int64_t line = 1 + LineBreaks(std::string_view(buffer).substr(0, first));
  progress.Check(ProgressStage::Reading, static_cast<double>(first) / static_cast<double>(size));

  // The window: what is left of the last round (from a spectrum's start) and
  // the round's new bytes.
  buffer.erase(0, first);
  std::int64_t next = static_cast<std::int64_t>(first) + static_cast<std::int64_t>(buffer.size());
  if (next > listEnd) {
    buffer.resize(buffer.size() - static_cast<std::size_t>(next - listEnd));
    next = listEnd;
  }
  std::vector<std::size_t> cuts;
  std::vector<PieceResult> results;
  while (!buffer.empty()) {
    // Where the round's pieces end: the window's end in the last round, else
    // the last spectrum's start in it, the rest carried to the next round. A
    // spectrum longer than the window widens it.
    std::size_t wanted = round, end = 0;
    for (;;) {
      if (buffer.size() < wanted && next < listEnd) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(
            listEnd - next, static_cast<std::int64_t>(wanted - buffer.size())));
        const std::size_t had = buffer.size();
        ReadInto(fd, next, want, buffer, path_);
        if (buffer.size() - had < want) return std::nullopt;  // the file changed
        next += static_cast<std::int64_t>(want);
      }
      const bool last = next >= listEnd;
      end = last ? buffer.size() : std::string_view(buffer).rfind(kSpectrumStart);
      if (end == std::string_view::npos) return std::nullopt;
      if (end > 0) break;
      wanted *= 2;
    }
    const std::string_view window(buffer);
    cuts.assign(1, 0);
    for (int k = 1; k < threads; ++k) {
      const std::size_t from = std::max(
          cuts.back() + 1, end * static_cast<std::size_t>(k) / static_cast<std::size_t>(threads));
      if (from >= end) break;
      const std::size_t cut = window.find(kSpectrumStart, from);
      if (cut == std::string_view::npos || cut >= end) break;
      cuts.push_back(cut);
    }
    cuts.push_back(end);
    const int pieces = static_cast<int>(cuts.size()) - 1;
    results.assign(static_cast<std::size_t>(pieces), PieceResult());
    ParallelFor(pieces, parallelism, [&](int k) {
      const std::size_t from = cuts[static_cast<std::size_t>(k)];
      const std::string_view text =
          window.substr(from, cuts[static_cast<std::size_t>(k) + 1] - from);
      PieceResult& result = results[static_cast<std::size_t>(k)];
      Parser piece = PieceParser();
      result.ok = piece.ParsePiece(text, *encoding);
      result.spectra = std::move(piece.index_.spectra);
      result.newlines = LineBreaks(text);
    });
    index_.pieces += pieces;
    for (PieceResult& result : results) {
      if (!result.ok) return std::nullopt;
      for (ImzmlSpectrumRef& s : result.spectra) {
        s.line += line - 1;
        index_.spectra.push_back(s);
      }
      line += result.newlines;
    }
    buffer.erase(0, end);
    progress.Check(ProgressStage::Reading,
                   static_cast<double>(next - static_cast<std::int64_t>(buffer.size())) /
                       static_cast<double>(size));
  }
  // The tail, from the list's end, through this parser.
  tail.erase(0, close);
  if (!Feed(tail.data(), tail.size(), true)) return std::nullopt;
  if (!continuous_ || index_.uuid.empty()) return std::nullopt;
  return std::move(index_);
}

}  // namespace

ImzmlIndex ParseImzmlXml(const std::string& path, const Progress& progress,
                         const ReadTuning& tuning, Parallelism parallelism) {
  if (parallelism.threads > 1) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      const CloseFd closer{fd};
      struct stat about {};
      if (::fstat(fd, &about) == 0 && about.st_size >= tuning.xmlPiecesFromBytes) {
        std::optional<ImzmlIndex> index =
            Parser(path).RunInChunks(fd, about.st_size, progress, tuning, parallelism);
        if (index) return std::move(*index);
      }
    }
  }
  return Parser(path).Run(progress);
}

}  // namespace vantor
