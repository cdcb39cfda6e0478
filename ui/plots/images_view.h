// The "Images" tab, for a result whose samples carry pixel positions: the
// image figure of what the user chose (figures/image_figure.cc: the score
// image of a component, its positive and negative parts, an RGB of three
// components, the ion image of a peak, the TIC, T² or Q; for ion and TIC
// images a linear, square-root or log intensity and a clip percentile; y down
// as stored, or flipped), exported as the other tabs' figures are, and beside
// it the spectrum panel: the loadings of the chosen component (the loadings
// figure), a clicked pixel's binned row, or a region's mean spectrum.
// Hovering a pixel says its x, y, first scores, T² and Q; a drag on the image
// draws a region (a rectangle; with Shift or the free-hand tool, the outline
// traced), named "Region N" at once and renamed in place, whose column the
// window offers the scores as a grouping. Regions are saved to and loaded
// from NAME.regions.json beside the data (analysis/models/regions_file.h), a
// region's mean spectrum to "<data>-<region>-mean.tsv". The image is made
// from the result on each change of choice; nothing keeps an image per
// component, and the spectrum panel is drawn again only when what it shows
// changes.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/compute/image_grid.h"
#include "analysis/compute/regions.h"
#include "ui/plots/image_pointer.h"
#include "ui/plots/plot_page.h"

namespace vantor {

enum class ImageShow { Score, Split, Rgb, Ion, Tic, T2, Q };

class ImagesView : public PlotPage {
 public:
  explicit ImagesView(QWidget* parent = nullptr);
  QString viewName() const override;

  // What the image shows; the spectrum panel shows the loadings of the
  // component (1-based) until a pixel or a region's mean is asked for.
  void showImage(ImageShow show, int component = 1);
  FigureView* image() const { return figureView(); }
  FigureView* spectrum() const { return spectrum_; }
  ImagePointer* pointer() const { return pointer_; }
  const std::optional<ImageGrid>& grid() const { return grid_; }

  // The text of the pixel x, y as hovering shows it; "x 3, y 4: no data"
  // where no sample is.
  QString pixelText(int x, int y) const;
  // The pixel whose binned row the spectrum panel shows, if one is.
  std::optional<ImagePointer::Pixel> shownPixel() const { return shownPixel_; }
  // What the spectrum panel shows: "loadings", "pixel" or "mean".
  QString spectrumShown() const { return shown_; }

  const std::vector<Region>& regions() const { return regions_; }
  // A region named "Region N" (the first N free), as a drag makes one.
  void addRegion(Region region);
  void setRegions(std::vector<Region> regions);
  // The region column of the result's samples, or null without regions.
  std::shared_ptr<const DescriptorColumn> regionColumn() const { return column_; }

  // Called after the regions changed.
  void setRegionsChanged(std::function<void()> changed) { regionsChanged_ = std::move(changed); }
  // Ask for a file to write (the suggested path first) or to read; empty cancels.
  using FileChooser = std::function<QString(const QString& suggested, const QString& caption,
                                            const QString& filter)>;
  void setFileChoosers(FileChooser save, FileChooser open);
  void setMessageSink(std::function<void(const QString& message)> sink);

  // The buttons' actions, for the window and for tests.
  void saveRegions();
  void loadRegions();
  void showRegionMean();
  void saveRegionMean();

 protected:
  FigureChoice ownChoice() const override;
  void fillControls() override;
  QString unavailable() const override;
  void figureDrawn() override;

 private:
  void showLoadings();
  void showPixel(ImagePointer::Pixel pixel);
  void regionsChanged();
  void fail(const QString& message) const;

  ImagePointer* pointer_;
  FigureView* spectrum_;
  int loadingsShown_ = 0;  // the factor whose loadings the panel holds, 0: none
  QComboBox* show_;
  QComboBox* component_;
  QComboBox* red_;
  QComboBox* green_;
  QComboBox* blue_;
  QComboBox* peak_;
  QComboBox* intensity_;
  QSpinBox* clip_;
  QCheckBox* flip_;
  QCheckBox* freehand_;
  QComboBox* regionList_;
  QLineEdit* regionName_;
  QPushButton* loadings_;
  QLabel* pixelLine_;
  std::optional<ImageGrid> grid_;
  QString gridError_;
  std::optional<ImagePointer::Pixel> shownPixel_;
  QString shown_ = QStringLiteral("loadings");
  std::vector<Region> regions_;
  std::string regionsData_;  // the data file the regions were drawn on
  std::shared_ptr<const DescriptorColumn> column_;
  std::function<void()> regionsChanged_;
  FileChooser save_, open_;
  std::function<void(const QString&)> sink_;
};

}  // namespace vantor
