#include "ui/plots/PlotsWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "numeric/errors.h"
#include "ui/plots/export_size_bar.h"
#include "ui/plots/file_names.h"
#include "ui/plots/loadings_view.h"
#include "ui/plots/plot_export.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/scores_view.h"
#include "ui/plots/scree_view.h"

namespace vantor {

struct PlotsWindow::Private {
  std::shared_ptr<const PcaResult> result = std::make_shared<PcaResult>();
  QTabWidget* tabs = nullptr;
  ScreeView* scree = nullptr;
  ScoresView* scores = nullptr;
  LoadingsView* loadings = nullptr;
  std::vector<QPushButton*> exports;
  ExportSizeBar* size = nullptr;
  QString suggested;  // the file the dialog offers, set before each export
  SaveFileChooser chooser = [this](QWidget* parent, const QString& caption, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
  };

  PlotPage* currentPage() const { return static_cast<PlotPage*>(tabs->currentWidget()); }

  QChartView* currentChart() const {
    switch (tabs->currentIndex()) {
      case 0:
        return scree->chartView();
      case 1:
        return scores->chartView();
      default:
        return loadings->chartView();
    }
  }
};

namespace {

QPushButton* AddButton(QHBoxLayout* row, const QString& caption, const char* name) {
  auto* button = new QPushButton(caption);
  button->setObjectName(QString::fromLatin1(name));
  row->addWidget(button);
  return button;
}

}  // namespace

PlotsWindow::PlotsWindow(QWidget* parent) : QWidget(parent, Qt::Window), d(new Private) {
  setWindowTitle(QStringLiteral("Plots"));
  d->tabs = new QTabWidget(this);
  d->tabs->setObjectName(QStringLiteral("plotTabs"));
  d->scree = new ScreeView;
  d->scores = new ScoresView;
  d->loadings = new LoadingsView;
  d->tabs->addTab(d->scree, QStringLiteral("Scree"));
  d->tabs->addTab(d->scores, QStringLiteral("Scores"));
  d->tabs->addTab(d->loadings, QStringLiteral("Loadings"));

  auto* row = new QHBoxLayout;
  d->size = new ExportSizeBar(this);
  row->addWidget(d->size);
  row->addStretch();
  struct Export {
    const char* caption;
    const char* name;
    const char* dialogCaption;
    const char* filter;
    const char* suffix;
  };
  static constexpr Export kExports[] = {
      {"Save plot as PNG…", "exportPng", "Save plot as PNG", "PNG image (*.png)", "png"},
      {"Save plot as SVG…", "exportSvg", "Save plot as SVG", "SVG image (*.svg)", "svg"},
      {"Save plot as PDF…", "exportPdf", "Save plot as PDF", "PDF document (*.pdf)", "pdf"},
      {"Save scores…", "exportScores", "Save scores", "Tab-separated text (*.txt *.tsv)", "txt"},
      {"Save loadings…", "exportLoadings", "Save loadings", "Tab-separated text (*.txt *.tsv)",
       "txt"},
      {"Save all loadings…", "exportAllLoadings", "Save loadings of all factors",
       "Tab-separated text (*.txt *.tsv)", "txt"},
      {"Save eigenvalues…", "exportEigenvalues", "Save eigenvalues",
       "Tab-separated text (*.txt *.tsv)", "txt"},
  };
  for (size_t i = 0; i < std::size(kExports); ++i) {
    const Export e = kExports[i];
    QPushButton* button = AddButton(row, QString::fromUtf8(e.caption), e.name);
    d->exports.push_back(button);
    connect(button, &QPushButton::clicked, this, [this, i, e] {
      static const char* const kViews[] = {"", "", "", "scores", "", "loadings-all", "eigenvalues"};
      const QString view = i < 3    ? d->currentPage()->viewName()
                           : i == 4 ? d->loadings->viewName()
                                    : QString::fromLatin1(kViews[i]);
      const QFileInfo report(QString::fromStdString(d->result->ReportPath));
      const QString name = SuggestedFileName(*d->result, view, QString::fromLatin1(e.suffix));
      d->suggested = d->result->ReportPath.empty() ? name : report.dir().filePath(name);
      const QString chosen =
          d->chooser(this, QString::fromUtf8(e.dialogCaption), QString::fromUtf8(e.filter));
      if (chosen.isEmpty()) return;
      const QString path = WithDefaultSuffix(chosen, QString::fromLatin1(e.suffix));
      try {
        QByteArray bytes;
        const QString title = d->tabs->tabText(d->tabs->currentIndex());
        QChart* chart = i < 3 ? d->currentPage()->makeChart() : nullptr;
        switch (i) {
          case 0:
          case 1:
          case 2:
            // A page without its own chart is pictured as it stands on screen.
            bytes = chart
                        ? RenderChart(chart, static_cast<PictureFormat>(i), d->size->size(), title)
                    : i == 1 ? RenderSvg(d->currentChart(), title)
                             : RenderPng(d->currentChart());
            break;
          case 3:
            bytes = QByteArray::fromStdString(ScoresTable(*d->result));
            break;
          case 4:
            bytes = QByteArray::fromStdString(LoadingsTable(*d->result, d->loadings->factor()));
            break;
          case 5:
            bytes = QByteArray::fromStdString(AllLoadingsTable(*d->result));
            break;
          default:
            bytes = QByteArray::fromStdString(EigenvaluesTable(*d->result));
        }
        WriteFileBytes(path, bytes);
      } catch (const Exception& error) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(error.what()));
      }
    });
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(d->tabs, 1);
  layout->addLayout(row);
  resize(960, 640);
  setResult(PcaResult{});
}

PlotsWindow::~PlotsWindow() {
  delete d;
}

void PlotsWindow::setResult(const PcaResult& result) {
  d->result = std::make_shared<const PcaResult>(result);
  d->scree->setResult(d->result);
  d->scores->setResult(d->result);
  d->loadings->setResult(d->result);
  for (QPushButton* button : d->exports)
    button->setEnabled(HasPlots(*d->result));
}

QString PlotsWindow::suggestedFileName() const {
  return d->suggested;
}

void PlotsWindow::setSaveFileChooser(SaveFileChooser chooser) {
  d->chooser = std::move(chooser);
}

}  // namespace vantor
