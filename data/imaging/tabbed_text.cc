#include "data/imaging/tabbed_text.h"

#include <charconv>

#include "data/file_errors.h"

namespace vantor {

namespace {

void Field(std::string& out, const std::string& text, const std::string& what) {
  if (text.find_first_of("\t\r\n") != std::string::npos)
    throw EDataFormat("Cannot write the table: " + what + " holds a TAB or a line break");
  out += text;
}

}  // namespace

std::string TabbedText(const DataSet& data, char separator) {
  const std::size_t further = LeadingColumns - 4;
  if (data.DescriptorColumns.size() > further)
    throw EDataFormat("Cannot write the table: " + std::to_string(data.DescriptorColumns.size()) +
                      " further descriptor columns; the format holds " + std::to_string(further));
  std::string text = "Filename\tIon\tSample\tComment";
  for (std::size_t c = 0; c < further; ++c) {
    text += '\t';
    if (c < data.DescriptorColumns.size())
      Field(text, data.DescriptorColumns[c].Heading, "a descriptor heading");
  }
  for (int v = 1; v <= data.NumVars; ++v) {
    text += '\t';
    Field(text, data.VarNames[static_cast<std::size_t>(v)], "variable " + std::to_string(v));
  }
  text += "\r\n";
  const auto at = [](const TStrVector& column, int j) {
    return static_cast<std::size_t>(j) < column.size() ? column[static_cast<std::size_t>(j)]
                                                       : std::string();
  };
  char number[32];
  for (int j = 1; j <= data.NumSamples; ++j) {
    const std::string where = "sample " + std::to_string(j);
    Field(text, at(data.FileNames, j), where);
    for (const TStrVector* column : {&data.Ions, &data.Samples, &data.Comments}) {
      text += '\t';
      Field(text, at(*column, j), where);
    }
    for (std::size_t c = 0; c < further; ++c) {
      text += '\t';
      if (c < data.DescriptorColumns.size())
        Field(text, at(data.DescriptorColumns[c].Values, j), where);
    }
    for (int v = 1; v <= data.NumVars; ++v) {
      const auto [end, ec] =
          std::to_chars(number, number + sizeof number,
                        data.Values[static_cast<std::size_t>(v)][static_cast<std::size_t>(j)]);
      text += '\t';
      for (char* c = number; ec == std::errc() && c < end; ++c)
        text += *c == '.' ? separator : *c;
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace vantor
