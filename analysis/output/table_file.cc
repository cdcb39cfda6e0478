#include "analysis/output/table_file.h"

#include "analysis/output/output_set.h"
#include "analysis/output/report_writer.h"

namespace vantor {

void WriteTableFile(const OutputFolder& folder, const std::string& name, const std::string& text,
                    OutputSet* outputs) {
  ReportFile file(folder.PathOf(name));
  file.Write(text);
  file.Close(outputs);
}

}  // namespace vantor
