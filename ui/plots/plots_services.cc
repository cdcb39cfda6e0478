#include "ui/plots/plots_services.h"

#include <QFileDialog>
#include <QMessageBox>

#include "data/readers.h"
#include "numeric/errors.h"

namespace vantor {

PlotsServices DefaultPlotsServices() {
  PlotsServices services;
  services.saveFile = [](QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
  };
  services.openFile = [](QWidget* parent, const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
  };
  services.message = [](QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QStringLiteral("Plots"), text);
  };
  services.readData = [](DataSet& data, const Progress& progress) {
    ReadOptions reading;
    reading.progress = progress;
    ReadDataFile(data, reading);
  };
  // A plots window of its own has no worker: the work runs at once.
  services.runStep = [](const QString&, std::function<void(const Progress&)> work,
                        PlotsServices::StepDone done) {
    bool cancelled = false;
    std::exception_ptr error;
    try {
      work(Progress{});
    } catch (const ECancelled&) {
      cancelled = true;
    } catch (...) {
      error = std::current_exception();
    }
    done(cancelled, error);
    return true;
  };
  return services;
}

}  // namespace vantor
