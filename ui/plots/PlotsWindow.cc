#include "ui/plots/PlotsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <memory>
#include <vector>

#include "analysis/models/apply_model.h"
#include "numeric/errors.h"
#include "ui/plots/biplot_view.h"
#include "ui/plots/export_size_bar.h"
#include "ui/plots/figures/figure_export.h"
#include "ui/plots/file_names.h"
#include "ui/plots/images_view.h"
#include "ui/plots/influence_view.h"
#include "ui/plots/loadings_view.h"
#include "ui/plots/model_controls.h"
#include "ui/plots/plot_export.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/scores_view.h"
#include "ui/plots/scree_view.h"

namespace vantor {

namespace {

// What a view's controls were set to, so that it can be given back as it was.
struct ViewState {
  std::vector<int> boxes, spins;
};

}  // namespace

struct PlotsWindow::Private {
  std::shared_ptr<const PcaResult> result = std::make_shared<PcaResult>();
  QTabWidget* tabs = nullptr;
  ScreeView* scree = nullptr;
  ScoresView* scores = nullptr;
  LoadingsView* loadings = nullptr;
  InfluenceView* influence = nullptr;
  BiplotView* biplot = nullptr;
  ImagesView* images = nullptr;  // a tab only for samples with pixel positions
  ModelControls* model = nullptr;
  QCheckBox* modelRegion = nullptr;
  QCheckBox* groupEllipses = nullptr;
  std::vector<QPushButton*> exports;
  QPushButton* exportT2Q = nullptr;
  QWidget* predictionBar = nullptr;
  QLabel* predictionCaption = nullptr;
  // The calculation's views as they were when a prediction took their place.
  std::vector<ViewState> calculationViews;
  ExportSizeBar* size = nullptr;
  QString suggested;  // the file the dialog offers, set before each export
  PlotsServices::SaveChooser chooser;

  // The chooser offered `name` in the report's folder.
  QString choose(const QString& name, const QString& caption, const QString& filter) {
    const QFileInfo report(QString::fromStdString(result->ReportPath));
    suggested = result->ReportPath.empty() ? name : report.dir().filePath(name);
    return chooser(tabs->window(), caption, filter, suggested);
  }

  // Never over a file the shown numbers were read from: the calculation's
  // data, and in a prediction the data scored and the model.
  void write(const QString& path, const QByteArray& bytes, OutputRole role) const {
    std::vector<std::pair<std::string, std::string>> inputs;
    if (!result->DataPath.empty()) inputs.emplace_back(result->DataPath, "data file");
    if (const Prediction* p = model->prediction()) {
      if (!p->dataPath.isEmpty()) inputs.emplace_back(p->dataPath.toStdString(), "data file");
      inputs.emplace_back(p->modelPath.toStdString(), "model file");
    }
    WriteExportFile(path, bytes, role, inputs);
  }

  // The cast is unchecked: it holds only while each tab added in the constructor is a PlotPage.
  PlotPage* currentPage() const { return static_cast<PlotPage*>(tabs->currentWidget()); }

  std::vector<PlotPage*> pages() const { return {scree, scores, loadings, influence, biplot}; }

  // What every tab's figure takes from the window: T² and Q for the components
  // kept, the ellipses chosen, and the note of flipped signs; in a prediction,
  // the new samples' T² and Q against the model's limits and their name, and
  // the model's own samples beside them.
  void complete(FigureChoice& choice) const {
    if (const Prediction* p = model->prediction()) {
      choice.outliers = p->outliers ? &*p->outliers : nullptr;
      choice.outliersUnavailable = p->unavailable;
      // The model's T² region belongs to the model's own samples, not these.
      choice.modelEllipse = false;
      choice.groupEllipses = groupEllipses->isChecked();
      choice.samplesName = p->samplesName();
      choice.applied = p->modelSamples ? &*p->modelSamples : nullptr;
      return;
    }
    const auto& outliers = model->outliers();
    choice.outliers = outliers ? &*outliers : nullptr;
    choice.outliersUnavailable = model->unavailable();
    choice.modelEllipse = modelRegion->isChecked() && outliers.has_value();
    choice.groupEllipses = groupEllipses->isChecked();
    // Scree and influence do not depend on a factor's sign.
    if (model->anyFlipped() && choice.kind != FigureKind::Scree &&
        choice.kind != FigureKind::Influence)
      choice.signNote = model->flipNote();
  }

  void showOutliers() {
    if (model->prediction()) return;
    // The model's ellipse is a T² region: without T² it has no meaning either.
    modelRegion->setEnabled(model->outliers().has_value());
    modelRegion->setToolTip(model->unavailable());
    influence->setResult(model->shown());
    scores->redraw();
  }

  static ViewState Capture(const PlotPage* view) {
    ViewState state;
    for (QComboBox* box : view->findChildren<QComboBox*>())
      state.boxes.push_back(box->currentIndex());
    for (QSpinBox* spin : view->findChildren<QSpinBox*>())
      state.spins.push_back(spin->value());
    return state;
  }
  static void Restore(PlotPage* view, const ViewState& state) {
    std::size_t i = 0;
    for (QComboBox* box : view->findChildren<QComboBox*>()) {
      if (i < state.boxes.size() && state.boxes[i] < box->count())
        box->setCurrentIndex(state.boxes[i]);
      ++i;
    }
    i = 0;
    for (QSpinBox* spin : view->findChildren<QSpinBox*>())
      if (i < state.spins.size()) spin->setValue(state.spins[i++]);
  }

  // A view given the sign-flipped copy keeps the factors and counts it showed.
  void showSigns(PlotPage* view) {
    const ViewState state = Capture(view);
    view->setResult(model->shown());
    Restore(view, state);
  }

  // The Images tab for what the other tabs show, there only when its samples
  // are pixels; without them it keeps its image and regions out of sight (a
  // prediction of a plain table leaves the calculation's regions as they were).
  void showImages(std::shared_ptr<const PcaResult> shown) {
    const bool pixels = HasPixelPositions(*shown);
    const int at = tabs->indexOf(images);
    if (!pixels) {
      if (at >= 0) tabs->removeTab(at);
      images->hide();
      return;
    }
    if (at < 0) tabs->addTab(images, QStringLiteral("Images"));
    images->setResult(std::move(shown));
  }

  // The calculation's views, or the prediction in their place: never both.
  void showPrediction() {
    const Prediction* p = model->prediction();
    predictionBar->setVisible(p != nullptr);
    if (p) {
      predictionCaption->setText(p->caption());
      if (calculationViews.empty()) {
        for (PlotPage* page : pages())
          calculationViews.push_back(Capture(page));
      }
      modelRegion->setEnabled(false);
      for (PlotPage* page : pages())
        page->setResult(p->result);
      showImages(p->result);
    } else {
      scree->setResult(result);
      for (PlotPage* page : std::initializer_list<PlotPage*>{scores, loadings, influence, biplot})
        page->setResult(model->shown());
      const std::vector<PlotPage*> all = pages();
      for (std::size_t i = 0; i < calculationViews.size() && i < all.size(); ++i)
        Restore(all[i], calculationViews[i]);
      calculationViews.clear();
      showImages(model->shown());
      showOutliers();
    }
    exportT2Q->setEnabled(p && p->outliers);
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

PlotsWindow::PlotsWindow(PlotsServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), d(new Private) {
  setWindowTitle(QStringLiteral("Plots"));
  d->chooser = services.saveFile;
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
  d->images = new ImagesView(this);
  d->images->hide();
  d->images->setChoiceCompleter([this](FigureChoice& choice) { d->complete(choice); });
  // Regions drawn on the image group the scores and the biplot.
  d->images->setRegionsChanged([this] {
    d->scores->setDrawnRegions(d->images->regionColumn());
    d->biplot->setDrawnRegions(d->images->regionColumn());
  });
  d->images->setFileChoosers(
      [this](const QString& suggested, const QString& caption, const QString& filter) {
        d->suggested = suggested;
        return d->chooser(this, caption, filter, suggested);
      },
      [this, open = services.openFile](const QString& suggested, const QString& caption,
                                       const QString& filter) {
        d->suggested = suggested;
        return open(this, caption, filter);
      });
  d->images->setMessageSink(
      [this, sink = services.message](const QString& message) { sink(this, message); });

  d->model = new ModelControls(std::move(services), this);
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
  connect(d->model, &ModelControls::predictionChanged, this, [this] { d->showPrediction(); });
  connect(d->model, &ModelControls::suggesting, this,
          [this](const QString& path) { d->suggested = path; });
  connect(d->model, &ModelControls::signsChanged, this, [this] {
    d->showSigns(d->scores);
    d->showSigns(d->loadings);
    d->showSigns(d->biplot);
    d->showSigns(d->images);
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
      // A prediction's files are of its own samples and model, named after its data.
      const Prediction* p = d->model->prediction();
      const PcaResult& shown = p ? *p->result : *d->model->shown();
      const QString chosen =
          d->choose(SuggestedFileName(shown, view, QString::fromLatin1(e.suffix)),
                    QString::fromUtf8(e.dialogCaption), QString::fromUtf8(e.filter));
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
            // As --apply --tables writes the new samples' scores.
            bytes =
                QByteArray::fromStdString(p ? AppliedScoresTable(p->scored) : ScoresTable(shown));
            break;
          case 4:
            bytes = QByteArray::fromStdString(LoadingsTable(shown, d->loadings->factor()));
            break;
          case 5:
            bytes = QByteArray::fromStdString(AllLoadingsTable(shown));
            break;
          default:
            bytes = QByteArray::fromStdString(EigenvaluesTable(p ? shown : *d->result));
        }
        d->write(path, bytes, i < 3 ? OutputRole::Plot : OutputRole::Table);
      } catch (const Exception& error) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(error.what()));
      }
    });
  }
  d->exportT2Q = AddButton(row, QStringLiteral("Save T\u00B2 and Q\u2026"), "exportT2Q");
  d->exportT2Q->setToolTip(
      QStringLiteral("The new samples' T\u00B2 and Q against the model's limits, as t2q.tsv"));
  connect(d->exportT2Q, &QPushButton::clicked, this, [this] {
    const Prediction* p = d->model->prediction();
    if (!p || !p->outliers) return;
    const QString chosen = d->choose(
        SuggestedFileName(*p->result, QStringLiteral("t2q-applied"), QStringLiteral("tsv")),
        QStringLiteral("Save T\u00B2 and Q"), QStringLiteral("Tab-separated text (*.txt *.tsv)"));
    if (chosen.isEmpty()) return;
    try {
      d->write(WithDefaultSuffix(chosen, QStringLiteral("tsv")),
               QByteArray::fromStdString(AppliedOutlierTable(p->scored)), OutputRole::Table);
    } catch (const Exception& error) {
      QMessageBox::critical(this, windowTitle(), QString::fromStdString(error.what()));
    }
  });

  d->predictionBar = new QWidget(this);
  d->predictionBar->setObjectName(QStringLiteral("predictionBar"));
  auto* bar = new QHBoxLayout(d->predictionBar);
  bar->setContentsMargins(0, 0, 0, 0);
  d->predictionCaption = new QLabel(d->predictionBar);
  d->predictionCaption->setObjectName(QStringLiteral("predictionCaption"));
  bar->addWidget(d->predictionCaption, 1);
  auto* back = new QPushButton(QStringLiteral("Back to the calculation"), d->predictionBar);
  back->setObjectName(QStringLiteral("backToCalculation"));
  bar->addWidget(back);
  connect(back, &QPushButton::clicked, this, [this] { d->model->endPrediction(); });
  d->predictionBar->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(d->model);
  layout->addWidget(d->predictionBar);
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
  d->calculationViews.clear();
  d->showPrediction();
  for (QPushButton* button : d->exports)
    button->setEnabled(HasPlots(*d->result));
}

QString PlotsWindow::suggestedFileName() const {
  return d->suggested;
}

}  // namespace vantor
