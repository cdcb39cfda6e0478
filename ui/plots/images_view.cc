#include "ui/plots/images_view.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "analysis/models/regions_file.h"
#include "analysis/output/output_set.h"
#include "analysis/output/region_mean_table.h"
#include "analysis/output/result_tables.h"
#include "data/file_errors.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/spectrum_panel.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

QComboBox* ChoiceBox(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return box;
}

QPushButton* Button(QWidget* parent, const QString& caption, const char* name) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QString Number(double v) {
  return QString::fromStdString(SignificantText(v, 4));
}

// A region's name in a file name: no folder separators.
QString FileSafe(const std::string& name) {
  QString text = DecodeBytes(name);
  text.replace(QLatin1Char('/'), QLatin1Char('-'));
  return text;
}

}  // namespace

ImagesView::ImagesView(QWidget* parent) : PlotPage(parent) {
  setObjectName(QStringLiteral("imagesView"));
  QWidget* c = content();
  figureView()->setObjectName(QStringLiteral("imageFigure"));
  pointer_ = new ImagePointer(figureView());
  spectrum_ = new FigureView(c);
  spectrum_->setObjectName(QStringLiteral("imageSpectrum"));
  auto* split = new QSplitter(Qt::Horizontal, c);
  split->setObjectName(QStringLiteral("imageSplit"));
  setFigureArea(split);
  split->addWidget(figureView());
  split->addWidget(spectrum_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  show_ = ChoiceBox(c, "imageShow");
  show_->addItems({QStringLiteral("Score image"), QStringLiteral("Positive and negative"),
                   QStringLiteral("RGB of three components"), QStringLiteral("Ion image"),
                   QStringLiteral("TIC"), QStringLiteral("T\u00B2"), QStringLiteral("Q")});
  component_ = ChoiceBox(c, "imageComponent");
  red_ = ChoiceBox(c, "imageRed");
  green_ = ChoiceBox(c, "imageGreen");
  blue_ = ChoiceBox(c, "imageBlue");
  peak_ = ChoiceBox(c, "imagePeak");
  intensity_ = ChoiceBox(c, "imageIntensity");
  intensity_->addItems(
      {QStringLiteral("Linear"), QStringLiteral("Square root"), QStringLiteral("Log")});
  clip_ = new QSpinBox(c);
  clip_->setObjectName(QStringLiteral("imageClip"));
  clip_->setRange(50, 100);
  clip_->setValue(100);  // as --plots draws: unclipped
  clip_->setSuffix(QStringLiteral(" %"));
  clip_->setToolTip(
      QStringLiteral("The colours reach their ends at this percentile of the values"));
  flip_ = new QCheckBox(QStringLiteral("Flip y"), c);
  flip_->setObjectName(QStringLiteral("imageFlipY"));

  QHBoxLayout* row = controls();
  row->addWidget(new QLabel(QStringLiteral("Show"), c));
  row->addWidget(show_);
  row->addWidget(new QLabel(QStringLiteral("Component"), c));
  row->addWidget(component_);
  row->addWidget(new QLabel(QStringLiteral("R G B"), c));
  for (QComboBox* box : {red_, green_, blue_})
    row->addWidget(box);
  row->addWidget(new QLabel(QStringLiteral("Peak"), c));
  row->addWidget(peak_);
  row->addWidget(intensity_);
  row->addWidget(clip_);
  row->addWidget(flip_);
  row->addStretch();

  freehand_ = new QCheckBox(QStringLiteral("Free-hand"), c);
  freehand_->setObjectName(QStringLiteral("freehandRegion"));
  freehand_->setToolTip(
      QStringLiteral("Drag on the image to draw a rectangle; with Shift or this tool, trace an "
                     "outline"));
  regionList_ = ChoiceBox(c, "regionList");
  regionName_ = new QLineEdit(c);
  regionName_->setObjectName(QStringLiteral("regionName"));
  regionName_->setPlaceholderText(QStringLiteral("Region name"));
  QPushButton* remove = Button(c, QStringLiteral("Delete"), "deleteRegion");
  QPushButton* mean = Button(c, QStringLiteral("Mean spectrum"), "regionMean");
  QPushButton* saveMean = Button(c, QStringLiteral("Save mean\u2026"), "saveRegionMean");
  QPushButton* save = Button(c, QStringLiteral("Save regions\u2026"), "saveRegions");
  QPushButton* load = Button(c, QStringLiteral("Load regions\u2026"), "loadRegions");
  loadings_ = Button(c, QStringLiteral("Loadings"), "showLoadings");
  loadings_->setToolTip(QStringLiteral("Show the component's loadings beside the image again"));
  pixelLine_ = new QLabel(c);
  pixelLine_->setObjectName(QStringLiteral("pixelText"));
  auto* regionsRow = new QHBoxLayout;
  regionsRow->addWidget(freehand_);
  regionsRow->addWidget(new QLabel(QStringLiteral("Region"), c));
  regionsRow->addWidget(regionList_);
  regionsRow->addWidget(regionName_);
  for (QPushButton* button : {remove, mean, saveMean, save, load, loadings_})
    regionsRow->addWidget(button);
  regionsRow->addWidget(pixelLine_, 1);
  static_cast<QVBoxLayout*>(c->layout())->insertLayout(1, regionsRow);

  save_ = [this](const QString& suggested, const QString& caption, const QString& filter) {
    return QFileDialog::getSaveFileName(window(), caption, suggested, filter);
  };
  open_ = [this](const QString& suggested, const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(window(), caption, suggested, filter);
  };
  sink_ = [this](const QString& message) {
    QMessageBox::warning(window(), QStringLiteral("Images"), message);
  };

  // Only the image is drawn again for its own choices; a new component
  // changes both the image and its loadings beside it.
  for (QComboBox* box : {show_, red_, green_, blue_, peak_, intensity_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
  connect(component_, &QComboBox::currentIndexChanged, this, [this] {
    shown_ = QStringLiteral("loadings");
    redraw();
  });
  connect(clip_, &QSpinBox::valueChanged, this, [this] { redraw(); });
  connect(flip_, &QCheckBox::toggled, this, [this] { redraw(); });
  connect(loadings_, &QPushButton::clicked, this, [this] {
    shown_ = QStringLiteral("loadings");
    loadingsShown_ = 0;
    showLoadings();
  });
  connect(freehand_, &QCheckBox::toggled, this, [this](bool on) { pointer_->setFreehand(on); });
  pointer_->hovered = [this](std::optional<ImagePointer::Pixel> pixel) {
    const QString text = pixel ? pixelText(pixel->x, pixel->y) : QString();
    pixelLine_->setText(QString(text).replace(QLatin1Char('\n'), QStringLiteral(" \u00B7 ")));
    figureView()->setToolTip(text);
  };
  pointer_->clicked = [this](ImagePointer::Pixel pixel) { showPixel(pixel); };
  pointer_->drawn = [this](Region region) { addRegion(std::move(region)); };
  connect(regionList_, &QComboBox::currentIndexChanged, this, [this](int i) {
    regionName_->setText(i >= 0 && i < static_cast<int>(regions_.size())
                             ? DecodeBytes(regions_[static_cast<std::size_t>(i)].name)
                             : QString());
  });
  connect(regionName_, &QLineEdit::editingFinished, this, [this] {
    const int i = regionList_->currentIndex();
    if (i < 0 || i >= static_cast<int>(regions_.size())) return;
    const std::string name = regionName_->text().trimmed().toStdString();
    Region& region = regions_[static_cast<std::size_t>(i)];
    if (name == region.name) return;
    const bool taken = std::any_of(regions_.begin(), regions_.end(),
                                   [&](const Region& r) { return r.name == name; });
    const bool control = std::any_of(name.begin(), name.end(), [](char ch) {
      return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F;
    });
    if (name.empty() || taken || control || name.size() > kRegionNameLimit) {
      const QString why = name.empty() ? QStringLiteral("it is empty")
                          : taken      ? QStringLiteral("another region has it")
                          : control
                              ? QStringLiteral("it holds a tab or a line end")
                              : QStringLiteral("it is longer than %1 bytes").arg(kRegionNameLimit);
      fail(QStringLiteral("The region keeps its name \"%1\": %2")
               .arg(DecodeBytes(region.name), why));
      regionName_->setText(DecodeBytes(region.name));
      return;
    }
    region.name = name;
    regionsChanged();
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    const int i = regionList_->currentIndex();
    if (i < 0 || i >= static_cast<int>(regions_.size())) return;
    regions_.erase(regions_.begin() + i);
    regionsChanged();
  });
  connect(mean, &QPushButton::clicked, this, [this] { showRegionMean(); });
  connect(saveMean, &QPushButton::clicked, this, [this] { saveRegionMean(); });
  connect(save, &QPushButton::clicked, this, [this] { saveRegions(); });
  connect(load, &QPushButton::clicked, this, [this] { loadRegions(); });
}

void ImagesView::setFileChoosers(FileChooser save, FileChooser open) {
  save_ = std::move(save);
  open_ = std::move(open);
}

void ImagesView::setMessageSink(std::function<void(const QString& message)> sink) {
  sink_ = std::move(sink);
}

void ImagesView::fail(const QString& message) const {
  if (sink_) sink_(message);
}

QString ImagesView::unavailable() const {
  if (!HasPixelPositions(*result_))
    return QStringLiteral(
        "No image: the samples carry no pixel positions (descriptor columns headed x and y).");
  if (!gridError_.isEmpty()) return gridError_;
  return PlotPage::unavailable();
}

void ImagesView::fillControls() {
  const PcaResult& r = *result_;
  grid_.reset();
  gridError_.clear();
  try {
    grid_ = ImageGridOf(r);
  } catch (const Exception& error) {
    gridError_ = QString::fromStdString(error.what());
  }
  const auto factors = [&](QComboBox* box, int chosen) {
    const int kept = box->currentIndex();
    box->clear();
    for (int f = 1; f <= r.FactorRows(); ++f)
      box->addItem(FactorName(r, f));
    box->setCurrentIndex(kept >= 0 && kept < box->count() ? kept
                                                          : std::min(chosen, box->count() - 1));
  };
  factors(component_, 0);
  factors(red_, 0);
  factors(green_, 1);
  factors(blue_, 2);
  const int peak = peak_->currentIndex();
  peak_->clear();
  for (int v = 1; v <= r.NumVars; ++v)
    peak_->addItem(DecodeBytes(r.VarNames[static_cast<std::size_t>(v)]));
  peak_->setCurrentIndex(peak >= 0 && peak < peak_->count() ? peak : 0);
  shown_ = QStringLiteral("loadings");
  loadingsShown_ = 0;
  shownPixel_.reset();
  // The regions stay with their image: a new calculation of the same data
  // (or its factors' signs flipped) keeps them, and their column is made
  // again for its samples; another data file's image starts without.
  if (r.DataPath != regionsData_) regions_.clear();
  regionsData_ = r.DataPath;
  regionsChanged();
}

FigureChoice ImagesView::ownChoice() const {
  static constexpr FigureKind kKinds[] = {
      FigureKind::ImageScores, FigureKind::ImageSplit, FigureKind::ImageRgb, FigureKind::ImageIon,
      FigureKind::ImageTic,    FigureKind::ImageT2,    FigureKind::ImageQ};
  FigureChoice c;
  c.kind = kKinds[std::clamp(show_->currentIndex(), 0, 6)];
  c.factor = std::max(component_->currentIndex() + 1, 1);
  c.image.rgb = {std::max(red_->currentIndex() + 1, 1), std::max(green_->currentIndex() + 1, 1),
                 std::max(blue_->currentIndex() + 1, 1)};
  c.image.variable = std::max(peak_->currentIndex() + 1, 1);
  c.image.scale = static_cast<IntensityScale>(std::max(intensity_->currentIndex(), 0));
  c.image.clipPercentile = clip_->value();
  c.image.yUp = flip_->isChecked();
  return c;
}

QString ImagesView::viewName() const {
  // As --plots names its image files where it writes the same kind.
  const FigureChoice c = ownChoice();
  const QString f = FactorName(*result_, c.factor);
  switch (c.kind) {
    case FigureKind::ImageSplit:
      return QStringLiteral("image-%1-split").arg(f);
    case FigureKind::ImageRgb:
      return QStringLiteral("image-rgb-%1-%2-%3")
          .arg(FactorName(*result_, c.image.rgb[0]), FactorName(*result_, c.image.rgb[1]),
               FactorName(*result_, c.image.rgb[2]));
    case FigureKind::ImageIon:
      return QStringLiteral("image-ion-%1").arg(c.image.variable);
    case FigureKind::ImageTic:
      return QStringLiteral("image-TIC");
    case FigureKind::ImageT2:
      return QStringLiteral("image-T2");
    case FigureKind::ImageQ:
      return QStringLiteral("image-Q");
    default:
      return QStringLiteral("image-") + f;
  }
}

void ImagesView::showImage(ImageShow show, int component) {
  show_->setCurrentIndex(static_cast<int>(show));
  component_->setCurrentIndex(component - 1);
}

void ImagesView::figureDrawn() {
  pointer_->setOutlines(regions_);
  if (shown_ == QStringLiteral("loadings")) showLoadings();
}

void ImagesView::showLoadings() {
  const int factor = std::max(component_->currentIndex() + 1, 1);
  if (factor == loadingsShown_ || result_->FactorRows() < 1) return;
  FigureChoice c = choice();
  c.kind = FigureKind::Loadings;
  c.factor = factor;
  spectrum_->showFigure(*result_, c);
  loadingsShown_ = factor;
  shownPixel_.reset();
}

QString ImagesView::pixelText(int x, int y) const {
  QString text = QStringLiteral("x %1, y %2").arg(x).arg(y);
  const std::optional<std::size_t> cell = grid_ ? grid_->CellOf(x, y) : std::nullopt;
  const int j = cell ? grid_->cells[*cell] : kNoSample;
  if (j == kNoSample) return text + QStringLiteral(": no data");
  const PcaResult& r = *result_;
  QStringList scores;
  for (int f = 1; f <= std::min(3, r.FactorRows()); ++f)
    scores << FactorName(r, f) + QLatin1Char(' ') +
                  Number(r.Scores[static_cast<std::size_t>(f)][static_cast<std::size_t>(j)]);
  text += QLatin1Char('\n') + scores.join(QStringLiteral(", "));
  const FigureChoice shared = choice();
  if (shared.outliers && j - 1 < shared.outliers->Table.t2.size())
    text +=
        QStringLiteral("\nT\u00B2 %1, Q %2")
            .arg(Number(shared.outliers->Table.t2(j - 1)), Number(shared.outliers->Table.q(j - 1)));
  if (column_ && !column_->Values[static_cast<std::size_t>(j)].empty())
    text += QStringLiteral("\nRegion ") + DecodeBytes(column_->Values[static_cast<std::size_t>(j)]);
  return text;
}

void ImagesView::showPixel(ImagePointer::Pixel pixel) {
  const std::optional<std::size_t> cell = grid_ ? grid_->CellOf(pixel.x, pixel.y) : std::nullopt;
  const int j = cell ? grid_->cells[*cell] : kNoSample;
  if (j == kNoSample) return;
  const PcaResult& r = *result_;
  if (static_cast<int>(r.Values.size()) <= r.NumVars)
    return fail(QStringLiteral("No spectrum: the result keeps no input data"));
  TVector row(static_cast<std::size_t>(r.NumVars) + 1, 0.0);
  for (int v = 1; v <= r.NumVars; ++v)
    row[static_cast<std::size_t>(v)] =
        r.Values[static_cast<std::size_t>(v)][static_cast<std::size_t>(j)];
  DrawSpectrumSticks(*spectrum_, r, row, QStringLiteral("Pixel %1,%2").arg(pixel.x).arg(pixel.y));
  spectrum_->replot();
  shownPixel_ = pixel;
  shown_ = QStringLiteral("pixel");
  loadingsShown_ = 0;
}

void ImagesView::addRegion(Region region) {
  if (region.name.empty()) {
    for (int n = 1;; ++n) {
      const std::string name = "Region " + std::to_string(n);
      if (std::none_of(regions_.begin(), regions_.end(),
                       [&](const Region& r) { return r.name == name; })) {
        region.name = name;
        break;
      }
    }
  }
  regions_.push_back(std::move(region));
  regionsChanged();
  regionList_->setCurrentIndex(static_cast<int>(regions_.size()) - 1);
}

void ImagesView::setRegions(std::vector<Region> regions) {
  regions_ = std::move(regions);
  regionsChanged();
}

void ImagesView::regionsChanged() {
  column_.reset();
  if (grid_ && !regions_.empty())
    column_ = std::make_shared<const DescriptorColumn>(
        RegionColumn(regions_, PixelCentres(*grid_, result_->NumSamples)));
  {
    const QSignalBlocker quiet(regionList_);
    const int kept = regionList_->currentIndex();
    regionList_->clear();
    for (const Region& region : regions_)
      regionList_->addItem(DecodeBytes(region.name));
    regionList_->setCurrentIndex(std::min(std::max(kept, 0), regionList_->count() - 1));
  }
  const int i = regionList_->currentIndex();
  regionName_->setText(i >= 0 ? DecodeBytes(regions_[static_cast<std::size_t>(i)].name)
                              : QString());
  pointer_->setOutlines(regions_);
  if (regionsChanged_) regionsChanged_();
}

void ImagesView::saveRegions() {
  const std::string& data = result_->DataPath;
  const QString suggested = QString::fromStdString(
      data.empty() ? std::string("regions.regions.json") : RegionsPathFor(data));
  const QString path = save_(suggested, QStringLiteral("Save regions"),
                             QStringLiteral("Regions (*.regions.json *.json)"));
  if (path.isEmpty()) return;
  try {
    std::vector<std::pair<std::string, std::string>> inputs;
    if (!data.empty()) inputs.emplace_back(data, "data file");
    SaveRegions(regions_, path.toStdString(), inputs);
  } catch (const Exception& error) {
    fail(QString::fromStdString(error.what()));
  }
}

void ImagesView::loadRegions() {
  const std::string& data = result_->DataPath;
  const QString suggested = data.empty() ? QString() : QString::fromStdString(RegionsPathFor(data));
  const QString path = open_(suggested, QStringLiteral("Load regions"),
                             QStringLiteral("Regions (*.regions.json *.json)"));
  if (path.isEmpty()) return;
  try {
    setRegions(LoadRegions(path.toStdString()));
  } catch (const Exception& error) {
    fail(QString::fromStdString(error.what()));
  }
}

void ImagesView::showRegionMean() {
  const int i = regionList_->currentIndex();
  if (!grid_ || i < 0 || i >= static_cast<int>(regions_.size())) return;
  const Region& region = regions_[static_cast<std::size_t>(i)];
  try {
    const TVector mean = RegionMeanSpectrum(
        *result_, RegionMembers(region, PixelCentres(*grid_, result_->NumSamples)), region.name);
    DrawSpectrumSticks(*spectrum_, *result_, mean,
                       QStringLiteral("Mean of %1").arg(DecodeBytes(region.name)));
    spectrum_->replot();
    shown_ = QStringLiteral("mean");
    loadingsShown_ = 0;
    shownPixel_.reset();
  } catch (const Exception& error) {
    fail(QString::fromStdString(error.what()));
  }
}

void ImagesView::saveRegionMean() {
  const int i = regionList_->currentIndex();
  if (!grid_ || i < 0 || i >= static_cast<int>(regions_.size())) return;
  const Region& region = regions_[static_cast<std::size_t>(i)];
  const std::string& data = result_->DataPath;
  const QFileInfo info(QString::fromStdString(data.empty() ? std::string("data") : data));
  const QString name =
      QStringLiteral("%1-%2-mean.tsv").arg(info.completeBaseName(), FileSafe(region.name));
  const QString suggested = data.empty() ? name : info.dir().filePath(name);
  const QString path = save_(suggested, QStringLiteral("Save the region's mean spectrum"),
                             QStringLiteral("Tab-separated text (*.tsv *.txt)"));
  if (path.isEmpty()) return;
  try {
    const TVector mean = RegionMeanSpectrum(
        *result_, RegionMembers(region, PixelCentres(*grid_, result_->NumSamples)), region.name);
    std::vector<std::pair<std::string, std::string>> inputs;
    if (!data.empty()) inputs.emplace_back(data, "data file");
    WriteOutputFile(path.toStdString(), RegionMeanTable(*result_, mean), OutputRole::Table, inputs);
  } catch (const Exception& error) {
    fail(QString::fromStdString(error.what()));
  }
}

}  // namespace vantor
