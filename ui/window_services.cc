#include "ui/window_services.h"

#include "data/open_spectra.h"
#include "ui/method_dialog.h"

namespace vantor {

WindowServices DefaultWindowServices() {
  WindowServices services;
  services.Reader = [](DataSet& data, const ReadOptions& options) {
    return ReadDataFile(data, options);
  };
  services.ImagingReader = [](const std::string& path, const PeakChoice& choice,
                              const Progress& progress) {
    const std::unique_ptr<SpectrumSource> source = OpenSpectra(path, {}, progress);
    return ReadImagingTable(*source, choice, progress);
  };
  services.Preparation = RunPrepare;
  services.Calculation = RunCalculate;
  services.ReportIndexer = [](const std::string& path, const Progress& progress) {
    return IndexReport(path, progress);
  };
  services.OpenDialog = std::make_shared<FileOpenDialog>();
  services.AskPeaks = [](QWidget* parent, const PeakSuggestion& suggestion,
                         MessageDisplay& messages, const PeakChoice& last) {
    return AskPeakChoice(parent, suggestion, messages, last);
  };
  services.ChooseMethod = [](QWidget* parent, AnalysisChoice& choice, MessageDisplay& messages) {
    return ExecMethodDialog(parent, choice, messages);
  };
  services.Messages = std::make_shared<MessageBoxDisplay>();
#ifdef VANTOR_HAVE_PLOTS
  services.Plots = DefaultPlotsServices();
#endif
  return services;
}

}  // namespace vantor
