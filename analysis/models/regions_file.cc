#include "analysis/models/regions_file.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "analysis/models/json_field.h"
#include "analysis/models/json_parse.h"
#include "analysis/models/small_file.h"
#include "analysis/output/output_set.h"
#include "data/text_encoding.h"

namespace vantor {
namespace {

using Json = JsonValue;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string FileWhere(const std::string& path) {
  return "Regions file " + Quoted(path);
}

constexpr struct {
  RegionShape shape;
  const char* word;
} kShapeWords[] = {{RegionShape::Rectangle, "rectangle"}, {RegionShape::Polygon, "polygon"}};

const char* ShapeWord(RegionShape shape) {
  for (const auto& w : kShapeWords)
    if (w.shape == shape) return w.word;
  return "";
}

// How messages name a field: with its line when the text is at hand (a file
// read), by the file or "Regions" alone otherwise (regions about to be saved).
class Place {
 public:
  Place(std::string label, std::string_view text) : label_(std::move(label)), text_(text) {}
  [[noreturn]] void Fail(const JsonField& field, const std::string& what) const {
    throw RegionsFileError(At(field) + ": field " + Quoted(field.Text()) + " " + what);
  }
  std::string At(const JsonField& field) const {
    const int line = text_.empty() ? 0 : LineOfField(text_, field);
    return line > 0 ? label_ + ", line " + std::to_string(line) : label_;
  }
  const std::string& Label() const { return label_; }

 private:
  std::string label_;
  std::string_view text_;
};

// The rules every region keeps, read or about to be written.
void CheckRegions(const std::vector<Region>& regions, const Place& place) {
  const JsonField list("regions");
  if (regions.size() > static_cast<std::size_t>(kMaxRegions))
    place.Fail(list, "holds " + std::to_string(regions.size()) + " regions; at most " +
                         std::to_string(kMaxRegions) + " are read");
  std::set<std::string> names;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const Region& r = regions[i];
    const JsonField name = list.Item(i).Key("name"), points = list.Item(i).Key("points");
    if (r.name.empty()) place.Fail(name, "is empty; a region needs a name");
    if (r.name.size() > kRegionNameLimit)
      place.Fail(name, "is " + std::to_string(r.name.size()) + " bytes long; a name may take " +
                           std::to_string(kRegionNameLimit));
    if (!IsValidUtf8(r.name)) place.Fail(name, "holds bytes that are not UTF-8");
    for (const char c : r.name)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        place.Fail(name, "holds a control character (a tab or a line end cannot be a table cell)");
    if (!names.insert(r.name).second)
      place.Fail(name, "is " + QuotedJsonText(r.name) + ", the name of an earlier region");
    if (r.points.size() > static_cast<std::size_t>(kMaxRegionPoints))
      place.Fail(points, "holds " + std::to_string(r.points.size()) + " points; at most " +
                             std::to_string(kMaxRegionPoints) + " are read");
    for (std::size_t k = 0; k < r.points.size(); ++k)
      for (const double v : {r.points[k].x, r.points[k].y})
        if (!std::isfinite(v) || std::fabs(v) > kRegionCoordinateLimit)
          place.Fail(points.Item(k),
                     "is not a pixel position: each coordinate is a finite "
                     "number from -1e7 to 1e7");
    if (r.shape == RegionShape::Rectangle) {
      if (r.points.size() != 2)
        place.Fail(points, "holds " + std::to_string(r.points.size()) +
                               " points; a rectangle is given by two opposite corners");
      if (r.points[0].x == r.points[1].x || r.points[0].y == r.points[1].y)
        place.Fail(points, "gives a rectangle of no area: its corners share an x or a y");
    } else if (r.points.size() < 3) {
      place.Fail(points, "holds " + std::to_string(r.points.size()) +
                             " points; a polygon needs at least three");
    }
  }
}

// A member of `object`, or the refusal naming it (by the object's line).
const Json& Member(const Json& object, const JsonField& field, const Place& place) {
  const auto it = object.find(field.Steps().back().key);
  if (it != object.end()) return *it;
  const JsonField parent = field.Parent();
  throw RegionsFileError((parent.IsTop() ? place.Label() : place.At(parent)) + ": field " +
                         Quoted(field.Text()) + " is missing");
}

Region ReadRegion(const Json& j, const JsonField& at, const Place& place) {
  if (!j.is_object()) place.Fail(at, "must be an object");
  Region region;
  const JsonField nameField = at.Key("name"), shapeField = at.Key("shape"),
                  pointsField = at.Key("points");
  const Json& name = Member(j, nameField, place);
  if (!name.is_string()) place.Fail(nameField, "must be a text");
  region.name = name.get<std::string>();
  const Json& shape = Member(j, shapeField, place);
  if (!shape.is_string()) place.Fail(shapeField, "must be a text");
  bool known = false;
  for (const auto& w : kShapeWords)
    if (shape.get<std::string>() == w.word) region.shape = w.shape, known = true;
  if (!known)
    place.Fail(shapeField, "is " + QuotedJsonText(shape.get<std::string>()) +
                               "; it must be \"rectangle\" or \"polygon\"");
  const Json& points = Member(j, pointsField, place);
  if (!points.is_array()) place.Fail(pointsField, "must be an array of points [x, y]");
  // Checked before the points are kept: a hostile count takes no memory.
  if (points.size() > static_cast<std::size_t>(kMaxRegionPoints))
    place.Fail(pointsField, "holds " + std::to_string(points.size()) + " points; at most " +
                                std::to_string(kMaxRegionPoints) + " are read");
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Json& p = points[k];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      place.Fail(pointsField.Item(k), "must be a point [x, y] of two numbers");
    region.points.push_back({p[0].get<double>(), p[1].get<double>()});
  }
  return region;
}

}  // namespace

std::string RegionsPathFor(const std::string& dataPath) {
  const std::filesystem::path data(dataPath);
  return (data.parent_path() / (data.stem().string() + ".regions.json")).string();
}

std::string RegionsToJson(const std::vector<Region>& regions) {
  Json list = Json::array();
  for (const Region& r : regions) {
    Json points = Json::array();
    for (const RegionPoint& p : r.points)
      points.push_back(Json::array({p.x, p.y}));
    list.push_back({{"name", r.name}, {"shape", ShapeWord(r.shape)}, {"points", points}});
  }
  Json j;
  j["format"] = kRegionsFormat;
  j["version"] = kRegionsVersion;
  j["regions"] = list;
  return j.dump(2) + "\n";
}

std::vector<Region> RegionsFromJson(std::string_view text, const std::string& pathForMessages) {
  const std::string where = FileWhere(pathForMessages);
  Json j;
  try {
    // A file of kRegionsFileLimit bytes holds at most half as many values.
    j = ParseJsonFile(text, {where, "regions file", "regions file", 8, kRegionsFileLimit / 2});
  } catch (const JsonTextError& e) {
    throw RegionsFileError(e.what());
  }
  if (!j.is_object())
    throw RegionsFileError(where + " is not a regions file: its JSON is not an object");
  const Place place(where, text);
  const JsonField formatField("format"), versionField("version"), listField("regions");
  const auto format = j.find("format");
  if (format == j.end() || !format->is_string() || format->get<std::string>() != kRegionsFormat)
    throw RegionsFileError(
        where + " is not a " + kRegionsFormat + " file: its \"format\" is " +
        (format == j.end()      ? std::string("missing")
         : !format->is_string() ? std::string("not a text")
                                : QuotedJsonText(format->get<std::string>())) +
        (format == j.end() ? "" : " on line " + std::to_string(LineOfField(text, formatField))));
  const Json& version = Member(j, versionField, place);
  if (!version.is_number_integer()) place.Fail(versionField, "must be a whole number");
  if (version.get<std::int64_t>() != kRegionsVersion)
    throw RegionsFileError(place.At(versionField) + ": version " + version.dump() +
                           " is not supported; this program reads version " +
                           std::to_string(kRegionsVersion));
  const Json& list = Member(j, listField, place);
  if (!list.is_array()) place.Fail(listField, "must be an array of regions");
  if (list.size() > static_cast<std::size_t>(kMaxRegions))
    place.Fail(listField, "holds " + std::to_string(list.size()) + " regions; at most " +
                              std::to_string(kMaxRegions) + " are read");
  std::vector<Region> regions;
  for (std::size_t i = 0; i < list.size(); ++i)
    regions.push_back(ReadRegion(list[i], listField.Item(i), place));
  CheckRegions(regions, place);
  return regions;
}

void SaveRegions(const std::vector<Region>& regions, const std::string& path,
                 const std::vector<std::pair<std::string, std::string>>& inputs,
                 OutputSet* outputs) {
  CheckRegions(regions, Place("Regions", {}));
  const std::string text = RegionsToJson(regions);
  if (outputs != nullptr) return outputs->Write(path, text);
  WriteOutputFile(path, text, OutputRole::Regions, inputs);
}

std::vector<Region> LoadRegions(const std::string& path) {
  const SmallFileRules rules{"regions file", kRegionsFileLimit, [&path](std::uint64_t size) {
                               throw RegionsFileError(FileWhere(path) + " holds " +
                                                      std::to_string(size) +
                                                      " bytes; a regions file may hold at most " +
                                                      std::to_string(kRegionsFileLimit) + " bytes");
                             }};
  return RegionsFromJson(ReadSmallFile(path, rules), path);
}

}  // namespace vantor
