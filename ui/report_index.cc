#include "ui/report_index.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

#include "ui/report_loading.h"

namespace vantor {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
// Enough of a line to know a section title by.
constexpr std::size_t kTitleBytes = 16;

// The section a line opens, by the report writer's titles; empty for any other line.
std::string SectionOf(std::string_view head) {
  if (!head.empty() && head.back() == '\r') head.remove_suffix(1);
  if (head.starts_with("Eigenvalues of ")) return "Eigenvalues";
  if (head == "Method") return "Method";
  return {};
}

bool SameFile(const ReportIndex& index, const struct stat& info) {
  return info.st_dev == index.device && info.st_ino == index.inode && info.st_size == index.size &&
         info.st_mtim.tv_sec == index.modified.tv_sec &&
         info.st_mtim.tv_nsec == index.modified.tv_nsec;
}

}  // namespace

ReportIndex IndexReport(const std::string& path, const Progress& progress) {
  const OpenedReport file(path);
  ReportIndex index;
  index.path = path;
  index.device = file.info().st_dev;
  index.inode = file.info().st_ino;
  index.size = file.info().st_size;
  index.modified = file.info().st_mtim;
  index.sections.push_back({"Head", 0});
  index.starts.push_back({0, 0});

  std::string chunk(kChunk, '\0');
  std::string head;  // the first kTitleBytes of the line being read
  std::int64_t offset = 0;
  std::int64_t line = 0;
  std::int64_t lineStart = 0;
  auto endLine = [&](std::int64_t next) {
    const std::string title = SectionOf(head);
    const bool known = std::any_of(index.sections.begin(), index.sections.end(),
                                   [&](const ReportSection& s) { return s.title == title; });
    if (!title.empty() && !known) index.sections.push_back({title, line});
    head.clear();
    ++line;
    lineStart = next;
    const ReportIndex::Start& last = index.starts.back();
    if (line - last.line >= kReportIndexStride || next - last.offset >= kReportIndexBytes)
      index.starts.push_back({line, next});
  };
  // Only what was there when the scan began: a writer appending meanwhile makes
  // the file another, which the first page read tells.
  while (offset < index.size) {
    progress.Check(ProgressStage::Reading, static_cast<double>(offset) / index.size);
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(kChunk, index.size - offset));
    const std::size_t got = file.ReadAt(chunk.data(), wanted, offset);
    if (got == 0) break;
    const char* p = chunk.data();
    const char* end = p + got;
    while (p < end) {
      const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
      const char* lineEnd = newline != nullptr ? newline : end;
      if (head.size() < kTitleBytes)
        head.append(p, std::min<std::size_t>(kTitleBytes - head.size(), lineEnd - p));
      if (newline == nullptr) break;
      endLine(offset + (newline + 1 - chunk.data()));
      p = newline + 1;
    }
    offset += static_cast<std::int64_t>(got);
  }
  // A last line without its line end is a line too.
  if (lineStart < offset) endLine(offset);
  index.lines = line;
  return index;
}

std::string ReadReportHead(const std::string& path, std::size_t maxBytes) {
  const OpenedReport file(path);
  const std::size_t size = static_cast<std::size_t>(file.info().st_size);
  std::string head(std::min(size, maxBytes), '\0');
  head.resize(file.ReadAt(head.data(), head.size(), 0));
  if (head.size() < size) {
    const std::size_t lastEnd = head.rfind('\n');
    if (lastEnd != std::string::npos) head.resize(lastEnd + 1);
  }
  return head;
}

std::string ReadReportLines(const ReportIndex& index, std::int64_t first, std::int64_t count,
                            std::size_t maxBytes, std::int64_t& read) {
  read = 0;
  std::string page;
  if (first < 0 || first >= index.lines || count <= 0) return page;
  // Opened afresh for each page, so a report replaced meanwhile is seen as such.
  std::unique_ptr<OpenedReport> file;
  try {
    file = std::make_unique<OpenedReport>(index.path);
  } catch (const EFOpenError& error) {
    throw EReportChanged(error.what());
  }
  if (!SameFile(index, file->info()))
    throw EReportChanged("The report file \"" + index.path +
                         "\" changed after it was shown; Calculate again to see it");
  const auto start = std::prev(std::upper_bound(
      index.starts.begin(), index.starts.end(), first,
      [](std::int64_t line, const ReportIndex::Start& s) { return line < s.line; }));
  std::int64_t line = start->line;
  std::int64_t offset = start->offset;
  std::string chunk(kChunk, '\0');
  std::size_t kept = 0;  // bytes of the current line in the page
  while (offset < index.size && read < count) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(kChunk, index.size - offset));
    const std::size_t got = file->ReadAt(chunk.data(), wanted, offset);
    if (got < wanted) throw EReportChanged("The report file \"" + index.path + "\" got shorter");
    const char* p = chunk.data();
    const char* end = p + got;
    while (p < end && read < count) {
      const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
      const char* lineEnd = newline != nullptr ? newline : end;
      if (line >= first && kept < kReportPageLineBytes) {
        std::size_t take = std::min<std::size_t>(kReportPageLineBytes - kept, lineEnd - p);
        // Not in the middle of a UTF-8 character, which would make the page decode
        // as Windows-1252.
        if (take < static_cast<std::size_t>(lineEnd - p))
          while (take > 0 && (static_cast<unsigned char>(p[take]) & 0xC0) == 0x80)
            --take;
        page.append(p, take);
        kept += take;
      }
      if (newline == nullptr) break;
      if (line >= first) {
        ++read;
        kept = 0;
        if (read < count && page.size() < maxBytes && line + 1 < index.lines)
          page += '\n';
        else
          count = read;
      }
      ++line;
      p = newline + 1;
    }
    offset += static_cast<std::int64_t>(got);
  }
  // The last line of a file without its line end.
  if (read < count && line >= first && line < index.lines) ++read;
  // The last line's end goes with its line end: the view shows no empty line after it.
  if (!page.empty() && page.back() == '\r') page.pop_back();
  return page;
}

}  // namespace vantor
