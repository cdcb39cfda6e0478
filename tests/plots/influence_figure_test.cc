// The influence figure read back from the plot against the core's outlier
// table: the samples' classes by their flags, the limit lines, the names of
// the samples beyond a 99 % limit, an applied model's samples, the hover text
// and the figure that says why there is nothing to show.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/compute/result_outliers.h"
#include "analysis/models/applied_model.h"
#include "analysis/models/apply_model.h"
#include "analysis/output/result_tables.h"
#include "method_result.h"
#include "ui/plots/figures/figure_kinds.h"

namespace vantor {

namespace {

const QSize kColumn(964, 723);  // 85 mm at 4 units per point

const QString kWithin = QStringLiteral("Within the limits");
const QString kBeyond95 = QStringLiteral("Beyond a 95 % limit");
const QString kBeyond99 = QStringLiteral("Beyond a 99 % limit");
const QString kNew = QStringLiteral("New samples");
const QString kNewLimits = QStringLiteral("New-sample T\u00B2 limits");

FigureChoice Influence(const OutlierReport* report, const AppliedModel* applied = nullptr) {
  FigureChoice choice;
  choice.kind = FigureKind::Influence;
  choice.outliers = report;
  choice.applied = applied;
  return choice;
}

using Points = std::multiset<std::pair<double, double>>;

QCPGraph* GraphNamed(FigurePlot& plot, const QString& name) {
  for (int i = 0; i < plot.graphCount(); ++i)
    if (plot.graph(i)->name() == name) return plot.graph(i);
  return nullptr;
}

Points PointsOf(QCPGraph* graph) {
  Points points;
  if (graph)
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
      points.emplace(it->key, it->value);
  return points;
}

// The limit lines under one name: each as its fixed coordinate and whether it
// runs vertically (T²) or across (Q).
struct Line {
  double at;
  bool vertical;
  Qt::PenStyle style;
};
std::vector<Line> LinesNamed(FigurePlot& plot, const QString& name) {
  std::vector<Line> lines;
  for (int i = 0; i < plot.plottableCount(); ++i) {
    auto* curve = qobject_cast<QCPCurve*>(plot.plottable(i));
    if (!curve || curve->name() != name) continue;
    EXPECT_EQ(curve->data()->size(), 2);
    const auto a = curve->data()->at(0), b = curve->data()->at(1);
    const bool vertical = a->key == b->key;
    EXPECT_TRUE(vertical || a->value == b->value);
    lines.push_back({vertical ? a->key : a->value, vertical, curve->pen().style()});
  }
  return lines;
}

QStringList LegendEntries(FigurePlot& plot) {
  QStringList entries;
  for (int i = 0; i < plot.legend->elementCount(); ++i)
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i)))
      entries << item->plottable()->name();
  return entries;
}

QStringList Notes(FigurePlot& plot) {
  QStringList notes;
  for (QCPLayoutElement* element : plot.plotLayout()->elements(true))
    if (auto* text = qobject_cast<QCPTextElement*>(element)) notes << text->text();
  return notes;
}

std::map<QString, QRectF> LabelBoxes(FigurePlot& plot) {
  std::map<QString, QRectF> labels;
  const std::vector<QRectF> boxes = plot.labelBoxes();
  for (int i = 0; i < plot.itemCount(); ++i)
    if (auto* text = qobject_cast<QCPItemText*>(plot.item(i)))
      for (const QRectF& box : boxes)
        if (QLineF(box.center(), text->position->pixelPosition()).length() < 0.01)
          labels[text->text()] = box;
  return labels;
}

}  // namespace

TEST(InfluenceFigure, SamplesByTheirFlagsAndTheLimitsAsLines) {
  const PcaResult r = MethodSampleResult();
  for (int A : {1, 2, 3}) {
    SCOPED_TRACE("A " + std::to_string(A));
    const OutlierReport report = ComputeOutliers(r, A);
    const OutlierTable& t = report.Table;
    FigurePlot plot{FigureStyle(4.0)};
    DrawFigure(plot, r, Influence(&report));
    plot.layOutAt(kColumn);

    Points within, beyond95, beyond99;
    for (int j = 0; j < r.NumSamples; ++j) {
      const SampleFlags& f = t.flags[static_cast<std::size_t>(j)];
      (f.t2Above99 || f.qAbove99   ? beyond99
       : f.t2Above95 || f.qAbove95 ? beyond95
                                   : within)
          .emplace(t.t2(j), t.q(j));
    }
    EXPECT_EQ(PointsOf(GraphNamed(plot, kWithin)), within);
    EXPECT_EQ(PointsOf(GraphNamed(plot, kBeyond95)), beyond95);
    EXPECT_EQ(PointsOf(GraphNamed(plot, kBeyond99)), beyond99);
    EXPECT_FALSE(within.empty());
    if (A < 3) {
      EXPECT_FALSE(beyond99.empty());  // the two far-off samples
    }
    // Apart by shape as well as colour; beyond 99 % in the colour kept for it.
    std::set<int> shapes;
    for (const QString& name : {kWithin, kBeyond95, kBeyond99})
      if (QCPGraph* g = GraphNamed(plot, name)) {
        EXPECT_EQ(g->lineStyle(), QCPGraph::lsNone);
        shapes.insert(g->scatterStyle().shape());
        EXPECT_NE(g->scatterStyle().brush().color().rgb(), OkabeIto(2).rgb());  // no green
      }
    EXPECT_EQ(static_cast<int>(shapes.size()),
              !within.empty() + !beyond95.empty() + !beyond99.empty());
    if (QCPGraph* g = GraphNamed(plot, kBeyond99)) {
      EXPECT_EQ(g->scatterStyle().brush().color().rgb(), BeyondColour().rgb());
    }

    // 95 % dashed, 99 % solid, T² across and Q along, at the table's limits.
    struct Level {
      QString name;
      double t2, q;
      Qt::PenStyle style;
    } levels[] = {{QStringLiteral("95 % limits"), t.limits.t2At95, t.limits.qAt95, Qt::DashLine},
                  {QStringLiteral("99 % limits"), t.limits.t2At99, t.limits.qAt99, Qt::SolidLine}};
    for (const Level& level : levels) {
      SCOPED_TRACE(level.name.toStdString());
      const std::vector<Line> lines = LinesNamed(plot, level.name);
      ASSERT_EQ(lines.size(), 2u);
      for (const Line& line : lines) {
        EXPECT_EQ(line.at, line.vertical ? level.t2 : level.q);
        EXPECT_EQ(line.style, level.style);
        // Inside the view, which starts at zero.
        const QCPRange range = line.vertical ? plot.xAxis->range() : plot.yAxis->range();
        EXPECT_EQ(range.lower, 0);
        EXPECT_LT(line.at, range.upper);
      }
      EXPECT_NE(lines[0].vertical, lines[1].vertical);
    }
    for (int j = 0; j < r.NumSamples; ++j) {
      EXPECT_LT(t.t2(j), plot.xAxis->range().upper);
      EXPECT_LT(t.q(j), plot.yAxis->range().upper);
    }
    // One entry per sample class shown and one per confidence.
    QStringList expected;
    for (const auto& [name, points] :
         {std::pair{kWithin, &within}, {kBeyond95, &beyond95}, {kBeyond99, &beyond99}})
      if (!points->empty()) expected << name;
    expected << QStringLiteral("95 % limits") << QStringLiteral("99 % limits");
    EXPECT_EQ(LegendEntries(plot), expected);
    EXPECT_EQ(plot.xAxis->label(), QStringLiteral("Hotelling T\u00B2"));
    EXPECT_EQ(plot.yAxis->label(), QStringLiteral("Q (squared residual)"));
    EXPECT_TRUE(Notes(plot).contains(
        QStringLiteral("T\u00B2 and Q with %1 component%2").arg(A).arg(A == 1 ? "" : "s")));
  }
}

TEST(InfluenceFigure, TheSamplesBeyondA99LimitAreNamed) {
  const PcaResult r = MethodSampleResult();
  for (int A : {1, 2}) {
    SCOPED_TRACE("A " + std::to_string(A));
    const OutlierReport report = ComputeOutliers(r, A);
    const OutlierTable& t = report.Table;
    FigurePlot plot{FigureStyle(4.0)};
    DrawFigure(plot, r, Influence(&report));
    plot.layOutAt(kColumn);

    std::set<QString> far;
    for (int j = 0; j < r.NumSamples; ++j) {
      const SampleFlags& f = t.flags[static_cast<std::size_t>(j)];
      if (f.t2Above99 || f.qAbove99) far.insert(QString::fromStdString(r.Samples[j + 1]));
    }
    ASSERT_FALSE(far.empty());
    const std::map<QString, QRectF> labels = LabelBoxes(plot);
    std::set<QString> named;
    for (const auto& [text, box] : labels)
      named.insert(text);
    EXPECT_EQ(named, far);
    // No name on another or on any sample's point.
    const double reach = plot.style().markerSize() / 2;
    for (auto a = labels.begin(); a != labels.end(); ++a) {
      for (auto b = std::next(a); b != labels.end(); ++b)
        EXPECT_FALSE(a->second.intersects(b->second)) << a->first.toStdString();
      for (int j = 0; j < r.NumSamples; ++j) {
        const QPointF p(plot.xAxis->coordToPixel(t.t2(j)), plot.yAxis->coordToPixel(t.q(j)));
        const QRectF& box = a->second;
        const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
        const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
        EXPECT_GE(std::hypot(dx, dy), reach) << a->first.toStdString() << " on s" << j + 1;
      }
    }
  }
}

TEST(InfluenceFigure, HoveringASampleGivesItsDescriptorsT2AndQ) {
  const PcaResult r = MethodSampleResult();
  const OutlierReport report = ComputeOutliers(r, 1);
  FigurePlot plot{FigureStyle(4.0)};
  DrawFigure(plot, r, Influence(&report));
  plot.layOutAt(kColumn);
  const int j = 15;  // s16, far off along H
  const double t2 = report.Table.t2(j), q = report.Table.q(j);
  const QPointF at(plot.xAxis->coordToPixel(t2), plot.yAxis->coordToPixel(q));
  EXPECT_EQ(
      plot.tipAt(at + QPointF(2, -2), plot.style().pt(3)),
      QStringLiteral("Filename: f16.ita\nIon: +\nSample: s16\nComment: C\nT\u00B2: %1\nQ: %2")
          .arg(QString::fromStdString(NumberText(t2)), QString::fromStdString(NumberText(q))));
}

TEST(InfluenceFigure, AnAppliedModelsSamplesOnlyOnTheSameComponentCount) {
  const PcaResult r = MethodSampleResult();
  const OutlierReport two = ComputeOutliers(r, 2);
  const ApplyResult scored =
      ApplySavedModel(ModelFromResult(r, two.Components), SamplesOfResult(r));
  AppliedModel applied;
  applied.table = scored.Outliers;
  applied.scores = scored.Scores;
  applied.components = scored.Components.count;
  applied.sampleNames.assign(scored.FileNames.begin() + 1, scored.FileNames.end());
  {
    FigurePlot plot{FigureStyle(4.0)};
    DrawFigure(plot, r, Influence(&two, &applied));
    plot.layOutAt(kColumn);
    Points expected;
    for (Eigen::Index j = 0; j < applied.table.t2.size(); ++j)
      expected.emplace(applied.table.t2(j), applied.table.q(j));
    EXPECT_EQ(PointsOf(GraphNamed(plot, kNew)), expected);
    const std::vector<Line> lines = LinesNamed(plot, kNewLimits);
    ASSERT_EQ(lines.size(), 2u);
    std::set<double> at;
    for (const Line& line : lines) {
      EXPECT_TRUE(line.vertical);
      EXPECT_EQ(line.style, Qt::DotLine);
      EXPECT_LT(line.at, plot.xAxis->range().upper);
      at.insert(line.at);
    }
    EXPECT_EQ(at, (std::set<double>{applied.table.limits.t2At95, applied.table.limits.t2At99}));
    EXPECT_EQ(LegendEntries(plot).count(kNewLimits), 1);
    EXPECT_EQ(LegendEntries(plot).count(kNew), 1);
    // A new sample answers the pointer too (the model's own sample at the
    // same place may answer first: either way it is s16's numbers).
    const double t2 = applied.table.t2(15), q = applied.table.q(15);
    const QString tip = plot.tipAt(
        QPointF(plot.xAxis->coordToPixel(t2), plot.yAxis->coordToPixel(q)), plot.style().pt(3));
    EXPECT_TRUE(tip.contains(QStringLiteral("T\u00B2: ") + QString::fromStdString(NumberText(t2))))
        << tip.toStdString();
  }
  const OutlierReport three = ComputeOutliers(r, 3);
  FigurePlot plot{FigureStyle(4.0)};
  DrawFigure(plot, r, Influence(&three, &applied));
  plot.layOutAt(kColumn);
  EXPECT_EQ(GraphNamed(plot, kNew), nullptr);
  EXPECT_TRUE(LinesNamed(plot, kNewLimits).empty());
  EXPECT_TRUE(Notes(plot).contains(
      QStringLiteral("Applied model not shown: it keeps 2, this plot 3 components.")));
}

// The limits' notes stand under the figure whole, broken into lines that fit
// its width: a sentence of the core's is never cut.
TEST(InfluenceFigure, NotesAreWholeAndEveryLineFits) {
  const PcaResult r = MethodSampleResult();
  const OutlierReport all = ComputeOutliers(r, 5);  // the model spans every variable
  ASSERT_FALSE(all.Table.limits.notes.empty());
  for (const QSize size : {kColumn, QSize(kColumn.width() / 2, kColumn.height())}) {
    FigurePlot plot{FigureStyle(4.0)};
    DrawFigure(plot, r, Influence(&all));
    plot.layOutAt(size);
    const QStringList notes = Notes(plot);
    const QFontMetricsF metrics(plot.style().noteFont());
    for (const std::string& note : all.Table.limits.notes) {
      const QString whole = QString::fromStdString(note);
      const auto shown = std::find_if(notes.begin(), notes.end(), [&](const QString& n) {
        return QString(n).replace(QLatin1Char('\n'), QLatin1Char(' ')) == whole;
      });
      ASSERT_NE(shown, notes.end()) << note;
    }
    QStringList texts;
    for (const QString& note : notes)
      texts << note.split(QLatin1Char('\n'));
    texts << plot.xAxis->label() << plot.yAxis->label() << LegendEntries(plot);
    for (const auto& [text, box] : LabelBoxes(plot))
      texts << text;
    for (const QString& text : texts) {
      // A single word wider than the figure could not be broken; the notes have none.
      EXPECT_LE(metrics.horizontalAdvance(text), size.width()) << text.toStdString();
      EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    }
  }
}

TEST(InfluenceFigure, WithoutTSquaredTheFigureSaysWhy) {
  const PcaResult r = MethodSampleResult();
  for (const QString& reason : {QStringLiteral("T\u00B2 and Q assume centred scores"), QString()}) {
    SCOPED_TRACE(reason.toStdString());
    FigureChoice choice = Influence(nullptr);
    choice.outliersUnavailable = reason;
    FigurePlot plot{FigureStyle(4.0)};
    DrawFigure(plot, r, choice);
    plot.layOutAt(kColumn);
    EXPECT_EQ(plot.plottableCount(), 0);
    QStringList texts;
    for (int i = 0; i < plot.itemCount(); ++i)
      if (auto* text = qobject_cast<QCPItemText*>(plot.item(i))) texts << text->text();
    ASSERT_EQ(texts.size(), 1);
    if (!reason.isEmpty())
      EXPECT_EQ(texts[0], reason);
    else
      EXPECT_TRUE(texts[0].contains(QStringLiteral("not available")));
  }
}

}  // namespace vantor
