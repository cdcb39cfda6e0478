#include "ui/plots/PlotsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <memory>

#include "numeric/errors.h"
#include "ui/plots/biplot_view.h"
#include "ui/plots/export_size_bar.h"
#include "ui/plots/figures/figure_export.h"
#include "ui/plots/file_names.h"
#include "ui/plots/influence_view.h"
#include "ui/plots/loadings_view.h"
#include "ui/plots/model_controls.h"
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
  InfluenceView* influence = nullptr;
  BiplotView* biplot = nullptr;
  ModelControls* model = nullptr;
  QCheckBox* modelRegion = nullptr;
  QCheckBox* groupEllipses = nullptr;
  std::vector<QPushButton*> exports;
  ExportSizeBar* size = nullptr;
  QString suggested;  // the file the dialog offers, set before each export
  SaveFileChooser chooser = [this](QWidget* parent, const QString& caption, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
  };

  PlotPage* currentPage() const { return static_cast<PlotPage*>(tabs->currentWidget()); }

  // What every tab's figure takes from the window: T² and Q for the components
  // kept, the applied model, the ellipses chosen, and the note of flipped signs.
  void complete(FigureChoice& choice) const {
    const auto& outliers = model->outliers();
    choice.outliers = outliers ? &*outliers : nullptr;
    choice.outliersUnavailable = model->unavailable();
    choice.applied = model->applied();
    choice.modelEllipse = modelRegion->isChecked() && outliers.has_value();
    choice.groupEllipses = groupEllipses->isChecked();
    // Scree and influence do not depend on a factor's sign.
    if (model->anyFlipped() && choice.kind != FigureKind::Scree &&
        choice.kind != FigureKind::Influence)
      choice.signNote = model->flipNote();
  }

  void showOutliers() {
    // The model's ellipse is a T² region: without T² it has no meaning either.
    modelRegion->setEnabled(model->outliers().has_value());
    modelRegion->setToolTip(model->unavailable());
    influence->setResult(model->shown());
    scores->redraw();
  }

  // A view given the sign-flipped copy keeps the factors and counts it showed.
  template <typename View>
  void showSigns(View* view) {
    std::vector<int> boxes, spins;
    for (QComboBox* box : view->template findChildren<QComboBox*>())
      boxes.push_back(box->currentIndex());
    for (QSpinBox* spin : view->template findChildren<QSpinBox*>())
      spins.push_back(spin->value());
    view->setResult(model->shown());
    std::size_t i = 0;
    for (QComboBox* box : view->template findChildren<QComboBox*>()) {
      if (i < boxes.size() && boxes[i] < box->count()) box->setCurrentIndex(boxes[i]);
      ++i;
    }
    i = 0;
    for (QSpinBox* spin : view->template findChildren<QSpinBox*>())
      if (i < spins.size()) spin->setValue(spins[i++]);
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
  d->influence = new InfluenceView;
  d->biplot = new BiplotView;
  d->tabs->addTab(d->influence, QStringLiteral("Influence"));
  d->tabs->addTab(d->biplot, QStringLiteral("Biplot"));

  d->model = new ModelControls(this);
  d->modelRegion = new QCheckBox(QStringLiteral("T\u00B2 95 % ellipse"));
  d->modelRegion->setObjectName(QStringLiteral("modelEllipse"));
  d->modelRegion->setChecked(true);
  d->groupEllipses = new QCheckBox(QStringLiteral("Group ellipses"));
  d->groupEllipses->setObjectName(QStringLiteral("groupEllipses"));
  d->scores->addControl(d->modelRegion);
  d->scores->addControl(d->groupEllipses);
  for (PlotPage* page :
       std::initializer_list<PlotPage*>{d->scree, d->scores, d->loadings, d->influence, d->biplot})
    page->setChoiceCompleter([this](FigureChoice& choice) { d->complete(choice); });
  for (QCheckBox* box : {d->modelRegion, d->groupEllipses})
    connect(box, &QCheckBox::toggled, this, [this] { d->scores->redraw(); });
  connect(d->model, &ModelControls::outliersChanged, this, [this] { d->showOutliers(); });
  connect(d->model, &ModelControls::signsChanged, this, [this] {
    d->showSigns(d->scores);
    d->showSigns(d->loadings);
    d->showSigns(d->biplot);
  });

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
        switch (i) {
          case 0:
          case 1:
          case 2: {
            // What the tab shows, with its zoom and pan, at the printed size.
            const PlotPage* page = d->currentPage();
            bytes = ExportFigure(page->result(), page->exportChoice(),
                                 static_cast<PictureFormat>(i), d->size->size(), title)
                        .bytes;
          } break;
          case 3:
            bytes = QByteArray::fromStdString(ScoresTable(*d->model->shown()));
            break;
          case 4:
            bytes =
                QByteArray::fromStdString(LoadingsTable(*d->model->shown(), d->loadings->factor()));
            break;
          case 5:
            bytes = QByteArray::fromStdString(AllLoadingsTable(*d->model->shown()));
            break;
          default:
            bytes = QByteArray::fromStdString(EigenvaluesTable(*d->result));
        }
        WriteExportFile(path, bytes, i < 3 ? OutputRole::Plot : OutputRole::Table, *d->result);
      } catch (const Exception& error) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(error.what()));
      }
    });
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(d->model);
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
  d->model->setResult(result);
  d->scree->setResult(d->result);
  d->scores->setResult(d->model->shown());
  d->loadings->setResult(d->model->shown());
  d->biplot->setResult(d->model->shown());
  d->showOutliers();
  for (QPushButton* button : d->exports)
    button->setEnabled(HasPlots(*d->result));
}

QString PlotsWindow::suggestedFileName() const {
  return d->suggested;
}

void PlotsWindow::setSaveFileChooser(SaveFileChooser chooser) {
  d->model->setSaveFileChooser(chooser);
  d->chooser = std::move(chooser);
}

void PlotsWindow::setOpenFileChooser(SaveFileChooser chooser) {
  d->model->setOpenFileChooser(std::move(chooser));
}

void PlotsWindow::setMessageSink(
    std::function<void(QWidget* parent, const QString& message)> sink) {
  d->model->setMessageSink(std::move(sink));
}

}  // namespace vantor
