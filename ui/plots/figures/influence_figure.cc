#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/output/result_tables.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/figures/sample_tips.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// Enough names for the samples that stand out most; beyond that they would
// only crowd one another.
constexpr std::size_t kMaxLabels = 100;

// A limit line reaches this far past the figure's own ranges, so that it
// still crosses the plot when the view is zoomed out or panned.
constexpr double kLineReach = 4;

double Finite(double v) {
  return std::isfinite(v) ? v : 0.0;
}

QString InfluenceNumbers(double t2, double q) {
  return QStringLiteral("\nT\u00B2: %1\nQ: %2").arg(TipNumber(t2), TipNumber(q));
}

// A sample's label: its Sample name, else its file name, else its number
// in the table, so that no label is left blank.
QString SampleLabel(const TStrVector& samples, const TStrVector& files, std::size_t j) {
  QString text = DecodeBytes(samples[j]);
  if (text.isEmpty()) text = DecodeBytes(files[j]);
  return text.isEmpty() ? QStringLiteral("#%1").arg(j) : text;
}

QCPGraph* AddPoints(FigurePlot& plot, const QString& name, const QColor& colour,
                    QCPScatterStyle::ScatterShape shape, double size, bool filled,
                    std::size_t points) {
  const FigureStyle& style = plot.style();
  QCPGraph* graph = plot.addGraph(plot.xAxis, plot.yAxis);
  graph->setName(name);
  graph->setLineStyle(QCPGraph::lsNone);
  graph->setAdaptiveSampling(true);
  QColor fill = colour;
  fill.setAlpha(200);
  graph->setScatterStyle(FigureStyle::forCount(
      QCPScatterStyle(shape, style.pen(filled ? colour.darker(130) : colour, 0.5),
                      filled ? QBrush(fill) : QBrush(Qt::NoBrush), size),
      points));
  return graph;
}

// Limit lines of one kind under one legend entry: T² vertical, Q horizontal,
// each across the plot; a NaN limit draws nothing. They are drawn over the
// points, so that a dense cloud cannot hide where a limit runs.
class LimitLines {
 public:
  LimitLines(FigurePlot& plot, QString name, QPen pen, double xMax, double yMax)
      : plot_(plot), name_(std::move(name)), pen_(std::move(pen)), xMax_(xMax), yMax_(yMax) {}

  void t2(double at) {
    if (std::isfinite(at)) add(at, -kLineReach * yMax_, at, kLineReach * yMax_);
  }
  void q(double at) {
    if (std::isfinite(at)) add(-kLineReach * xMax_, at, kLineReach * xMax_, at);
  }

 private:
  void add(double x0, double y0, double x1, double y1) {
    auto* curve = new QCPCurve(plot_.xAxis, plot_.yAxis);
    curve->setName(name_);
    curve->setPen(pen_);
    curve->setData(QVector<double>{0, 1}, QVector<double>{x0, x1}, QVector<double>{y0, y1});
    if (keyed_) curve->removeFromLegend();
    keyed_ = true;
  }

  FigurePlot& plot_;
  QString name_;
  QPen pen_;
  double xMax_, yMax_;
  bool keyed_ = false;
};

}  // namespace

void DrawInfluenceFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice) {
  if (!choice.outliers) {
    DrawMessageFigure(plot, choice.outliersUnavailable.isEmpty()
                                ? QStringLiteral("T\u00B2 and Q are not available for this result.")
                                : choice.outliersUnavailable);
    return;
  }
  const FigureStyle& style = plot.style();
  const OutlierTable& table = choice.outliers->Table;
  const OutlierLimits& limits = table.limits;
  const int components = choice.outliers->Components.count;
  const AppliedModel* applied =
      choice.applied && choice.applied->components == components ? choice.applied : nullptr;
  const int n = static_cast<int>(table.t2.size());

  // The ranges hold every point and every limit, so each line crosses the plot.
  double xMax = std::max(Finite(limits.t2At95), Finite(limits.t2At99));
  double yMax = std::max(Finite(limits.qAt95), Finite(limits.qAt99));
  for (int j = 0; j < n; ++j) {
    xMax = std::max(xMax, Finite(table.t2(j)));
    yMax = std::max(yMax, Finite(table.q(j)));
  }
  if (applied) {
    const OutlierTable& fresh = applied->table;
    xMax = std::max({xMax, Finite(fresh.limits.t2At95), Finite(fresh.limits.t2At99)});
    for (Eigen::Index j = 0; j < fresh.t2.size(); ++j) {
      xMax = std::max(xMax, Finite(fresh.t2(j)));
      yMax = std::max(yMax, Finite(fresh.q(j)));
    }
  }
  xMax = xMax > 0 ? xMax * 1.08 : 1.0;
  yMax = yMax > 0 ? yMax * 1.08 : 1.0;
  plot.xAxis->setRange(0, xMax);
  plot.yAxis->setRange(0, yMax);
  plot.xAxis->setLabel(QStringLiteral("Hotelling T\u00B2"));
  plot.yAxis->setLabel(QStringLiteral("Q (squared residual)"));

  // Three classes by the flags, apart by shape as well as colour.
  QVector<double> x[3], y[3];
  std::vector<FigureLabel> labels;
  for (int j = 0; j < n; ++j) {
    const SampleFlags& f = table.flags[static_cast<std::size_t>(j)];
    const double t2 = table.t2(j), q = table.q(j);
    const int k = f.t2Above99 || f.qAbove99 ? 2 : f.t2Above95 || f.qAbove95 ? 1 : 0;
    x[k].push_back(t2);
    y[k].push_back(q);
    if (k == 2) {
      // Those farthest beyond a limit find room first.
      const double beyond =
          std::max(std::isfinite(limits.t2At99) && limits.t2At99 > 0 ? t2 / limits.t2At99 : 0,
                   std::isfinite(limits.qAt99) && limits.qAt99 > 0 ? q / limits.qAt99 : 0);
      labels.push_back(
          {t2, q, SampleLabel(result.Samples, result.FileNames, static_cast<std::size_t>(j) + 1),
           beyond});
    }
  }
  const double size = style.markerSize();
  const struct {
    const char* name;
    QColor colour;
    QCPScatterStyle::ScatterShape shape;
    double size;
  } classes[3] = {
      {"Within the limits", OkabeIto(0), QCPScatterStyle::ssDisc, size},
      {"Beyond a 95 % limit", OkabeIto(4), QCPScatterStyle::ssTriangle, size * 1.2},
      {"Beyond a 99 % limit", BeyondColour(), QCPScatterStyle::ssDiamond, size * 1.2},
  };
  for (int k = 0; k < 3; ++k) {
    if (x[k].isEmpty()) continue;
    // New samples of a prediction are keyed by their data file.
    QString name = QString::fromUtf8(classes[k].name);
    if (!choice.samplesName.isEmpty()) {
      name[0] = name[0].toLower();
      name = QStringLiteral("%1: %2").arg(choice.samplesName, name);
    }
    AddPoints(plot, name, classes[k].colour, classes[k].shape, classes[k].size, true,
              static_cast<std::size_t>(x[k].size()))
        ->setData(x[k], y[k]);
  }

  const QColor limitColour(90, 90, 90);
  LimitLines at95(plot, QStringLiteral("95 % limits"), style.pen(limitColour, 0.6, Qt::DashLine),
                  xMax, yMax);
  at95.t2(limits.t2At95);
  at95.q(limits.qAt95);
  LimitLines at99(plot, QStringLiteral("99 % limits"), style.pen(limitColour, 0.6), xMax, yMax);
  at99.t2(limits.t2At99);
  at99.q(limits.qAt99);

  std::vector<double> pointX(table.t2.data(), table.t2.data() + n);
  std::vector<double> pointY(table.q.data(), table.q.data() + n);
  std::vector<std::string> newNames;
  QString kind;
  Eigen::VectorXd newT2, newQ;
  if (applied) {
    const OutlierTable& fresh = applied->table;
    const QColor colour = OkabeIto(6);
    const int m = static_cast<int>(fresh.t2.size());
    QVector<double> fx(fresh.t2.data(), fresh.t2.data() + m);
    QVector<double> fy(fresh.q.data(), fresh.q.data() + m);
    AddPoints(plot, QString::fromStdString(applied->name), colour, QCPScatterStyle::ssCircle,
              size * 1.7, false, static_cast<std::size_t>(m))
        ->setData(fx, fy);
    if (applied->ownLimits) {
      LimitLines fresher(plot, QStringLiteral("New-sample T\u00B2 limits"),
                         style.pen(colour, 0.6, Qt::DotLine), xMax, yMax);
      fresher.t2(fresh.limits.t2At95);
      fresher.t2(fresh.limits.t2At99);
    }
    pointX.insert(pointX.end(), fx.begin(), fx.end());
    pointY.insert(pointY.end(), fy.begin(), fy.end());
    newNames = applied->sampleNames;
    kind = QString::fromStdString(applied->oneName);
    newT2 = fresh.t2;
    newQ = fresh.q;
  } else if (choice.applied) {
    plot.addNote(QStringLiteral("Applied model not shown: it keeps %1, this plot %2 components.")
                     .arg(choice.applied->components)
                     .arg(components));
  }
  plot.addNote(QStringLiteral("T\u00B2 and Q with %1 component%2")
                   .arg(components)
                   .arg(components == 1 ? "" : "s"));
  // The engine breaks a long note into lines; none is cut.
  for (const std::string& note : limits.notes)
    plot.addNote(QString::fromStdString(note));
  if (applied && applied->ownLimits) {
    for (const std::string& note : applied->table.limits.notes)
      plot.addNote(QStringLiteral("New samples: ") + QString::fromStdString(note));
  }

  plot.setObstacles(pointX, pointY);
  plot.setLabels(std::move(labels), kMaxLabels);
  // A sample's descriptors (the further named ones too), then its T² and Q;
  // the tips keep their own copy of the descriptors, not the result.
  plot.setTips(std::move(pointX), std::move(pointY),
               [source = SampleTipSource(result, 1, 1), t2 = table.t2, q = table.q, newNames, kind,
                newT2, newQ](std::size_t i) {
                 const std::size_t own = static_cast<std::size_t>(t2.size());
                 if (i < own) {
                   const auto j = static_cast<Eigen::Index>(i);
                   return SampleDescriptors(*source, static_cast<int>(i + 1)) +
                          InfluenceNumbers(t2(j), q(j));
                 }
                 const auto j = static_cast<Eigen::Index>(i - own);
                 return QStringLiteral("%1: %2").arg(kind, DecodeBytes(newNames[i - own])) +
                        InfluenceNumbers(newT2(j), newQ(j));
               });
}

}  // namespace vantor
