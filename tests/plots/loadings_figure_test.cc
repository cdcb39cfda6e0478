// The loadings figure read back from the plot: where the sticks stand, which
// variables are named and where their names sit on a dense spectrum, and what
// hovering a stick says.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/compute/mass_from_name.h"
#include "analysis/output/result_tables.h"
#include "ui/plots/figures/figure_kinds.h"

namespace vantor {

namespace {

const QSize kColumn(964, 723);  // 85 mm at 4 units per point

// A spectrum of `count` variables on two factors: small loadings of both signs
// with a few strong ones, two of each sign standing side by side so that
// their names compete for the same room. With `masses` every name carries
// one ("C12 37.125 u"), else none does.
PcaResult Spectrum(int count, bool masses) {
  PcaResult r;
  r.NumVars = count;
  r.NumSamples = 4;
  r.TotalVariance = count;
  r.StoredFactors = 2;
  SizeStrVector(r.VarNames, count);
  r.FactorNames = {"", "F1", "F\xE2\x82\x82"};  // F₂
  r.FileNames = r.Ions = r.Samples = r.Comments = TStrVector(5);
  SizeVector(r.Eigenvalues, count);
  r.Eigenvalues[1] = 3, r.Eigenvalues[2] = 2;
  SizeMatrix(r.Eigenvectors, 2, count);
  std::mt19937 random(7);
  std::normal_distribution<double> small(0, 0.03);
  for (int v = 1; v <= count; ++v) {
    char name[40];
    std::snprintf(name, sizeof name, masses ? "C%d %.3f u" : "V%d", v, 10 + 1.7 * v);
    r.VarNames[v] = name;
    r.Eigenvectors[1][v] = small(random);
    r.Eigenvectors[2][v] = small(random);
  }
  const struct {
    int at;
    double f1, f2;
  } strong[] = {{count / 7, 0.5, 0.1},          {count / 7 + 1, 0.45, -0.1},
                {count / 2, -0.4, 0.3},         {count / 2 + 1, -0.38, 0.2},
                {count - count / 9, 0.3, -0.5}, {count / 3, -0.25, 0.35}};
  for (const auto& s : strong)
    if (s.at >= 1 && s.at <= count) r.Eigenvectors[1][s.at] = s.f1, r.Eigenvectors[2][s.at] = s.f2;
  return r;
}

FigureChoice Loadings(int factor, int labels = 10) {
  FigureChoice choice;
  choice.kind = FigureKind::Loadings;
  choice.factor = factor;
  choice.labelCount = labels;
  return choice;
}

QCPGraph* Sticks(FigurePlot& plot) {
  return plot.graphCount() == 1 ? plot.graph(0) : nullptr;
}

struct ShownLabel {
  QString text;
  QRectF box;
  bool leader = false;
};

// The labels the layout kept, each with its box and whether a leader line
// runs from `from(text)` to it.
template <typename TipOf>
std::vector<ShownLabel> ShownLabels(FigurePlot& plot, TipOf from) {
  std::vector<ShownLabel> shown;
  const std::vector<QRectF> boxes = plot.labelBoxes();
  for (int i = 0; i < plot.itemCount(); ++i) {
    auto* text = qobject_cast<QCPItemText*>(plot.item(i));
    if (!text) continue;
    const QPointF centre = text->position->pixelPosition();
    ShownLabel label{text->text(), {}, false};
    for (const QRectF& box : boxes)
      if (std::abs(box.center().x() - centre.x()) < 0.01 &&
          std::abs(box.center().y() - centre.y()) < 0.01)
        label.box = box;
    const QPointF tip = from(label.text);
    for (int k = 0; k < plot.itemCount(); ++k)
      if (auto* line = qobject_cast<QCPItemLine*>(plot.item(k)))
        if (QLineF(line->start->pixelPosition(), tip).length() < 0.01) label.leader = true;
    shown.push_back(label);
  }
  return shown;
}

double Distance(QPointF p, const QRectF& box) {
  const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
  const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
  return std::hypot(dx, dy);
}

}  // namespace

TEST(LoadingsFigure, SticksStandAtTheMassesOnlyWhenEveryNameHasOne) {
  struct Case {
    const char* what;
    bool masses;
    bool oneWithout;  // one name without a mass
    int factor;
    const char* xTitle;
    const char* yTitle;
  } cases[] = {
      {"masses", true, false, 1, "m/z", "Loading on F1"},
      {"no masses", false, false, 2, "Variable number", "Loading on F\u2082"},
      {"one name without", true, true, 1, "Variable number", "Loading on F1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PcaResult r = Spectrum(40, c.masses);
    if (c.oneWithout) r.VarNames[17] = "CH3+";
    FigurePlot plot{FigureStyle(4.0)};
    DrawFigure(plot, r, Loadings(c.factor));
    plot.layOutAt(kColumn);

    QCPGraph* sticks = Sticks(plot);
    ASSERT_NE(sticks, nullptr);
    EXPECT_EQ(sticks->lineStyle(), QCPGraph::lsImpulse);
    EXPECT_EQ(sticks->scatterStyle().shape(), QCPScatterStyle::ssNone);
    // Every variable once, at its mass or number, at its loading.
    const auto masses = MassesOfVariables(r);
    ASSERT_EQ(masses.has_value(), c.masses && !c.oneWithout);
    std::vector<std::pair<double, double>> expected, drawn;
    for (int v = 1; v <= r.NumVars; ++v)
      expected.emplace_back(masses ? (*masses)[static_cast<std::size_t>(v)] : v,
                            r.Eigenvectors[c.factor][v]);
    for (auto it = sticks->data()->constBegin(); it != sticks->data()->constEnd(); ++it)
      drawn.emplace_back(it->key, it->value);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);
    // Every stick inside the view, the zero line across it.
    for (const auto& [x, y] : drawn) {
      EXPECT_TRUE(plot.xAxis->range().contains(x));
      EXPECT_TRUE(plot.yAxis->range().contains(y));
    }
    int zeroLines = 0;
    for (int i = 0; i < plot.itemCount(); ++i)
      if (auto* line = qobject_cast<QCPItemStraightLine*>(plot.item(i)))
        zeroLines += line->point1->coords().y() == 0 && line->point2->coords().y() == 0;
    EXPECT_EQ(zeroLines, 1);

    EXPECT_EQ(plot.xAxis->label(), QString::fromUtf8(c.xTitle));
    EXPECT_EQ(plot.yAxis->label(), QString::fromUtf8(c.yTitle));
    EXPECT_FALSE(plot.legend->visible());
    // Numbers under the axis, never names, and by numbers whole ones only:
    // a tick between two sticks would stand for no variable.
    const QRegularExpression number(QStringLiteral("^\u2212?[0-9]+(\\.[0-9]+)?$"));
    const QVector<QString> ticks = plot.xAxis->tickVectorLabels();
    EXPECT_GE(ticks.size(), 2);
    EXPECT_LE(ticks.size(), 8);
    for (const QString& tick : ticks)
      EXPECT_TRUE(number.match(tick).hasMatch()) << tick.toStdString();
    if (!masses) {
      for (double tick : plot.xAxis->tickVector())
        EXPECT_EQ(tick, std::round(tick));
    }
  }
}

// On a 300-peak spectrum at column width the named variables are the core's
// choice, both signs among them, and each name sits at its own stick's tip
// (or is joined to it by a leader), above a positive tip and below a negative
// one or beside it, crossing no stick and no other name.
TEST(LoadingsFigure, NamesOfTheLargestOfBothSignsSitAtTheirTips) {
  for (bool masses : {true, false}) {
    for (int factor : {1, 2}) {
      SCOPED_TRACE(std::string(masses ? "masses" : "numbers") + " F" + std::to_string(factor));
      const PcaResult r = Spectrum(300, masses);
      FigurePlot plot{FigureStyle(4.0)};
      DrawFigure(plot, r, Loadings(factor));
      plot.layOutAt(kColumn);

      const auto massOf = MassesOfVariables(r);
      auto xOf = [&](int v) { return massOf ? (*massOf)[static_cast<std::size_t>(v)] : v; };
      auto tipOf = [&](int v) {
        return QPointF(plot.xAxis->coordToPixel(xOf(v)),
                       plot.yAxis->coordToPixel(r.Eigenvectors[factor][v]));
      };
      auto variableOf = [&](const QString& name) {
        for (int v = 1; v <= r.NumVars; ++v)
          if (QString::fromStdString(r.VarNames[v]) == name) return v;
        return 0;
      };
      const std::vector<ShownLabel> shown =
          ShownLabels(plot, [&](const QString& name) { return tipOf(variableOf(name)); });

      // Names come from the core's choice. Where a dense spectrum leaves one
      // no room the engine leaves it out, but never one that stands clear of
      // the crowd: twice the size of every loading not chosen.
      const std::vector<int> chosen = NamedLoadings(r, factor, 10);
      std::vector<int> named;
      for (const ShownLabel& label : shown) {
        named.push_back(variableOf(label.text));
        EXPECT_NE(std::find(chosen.begin(), chosen.end(), named.back()), chosen.end())
            << label.text.toStdString();
      }
      double crowd = 0;
      for (int v = 1; v <= r.NumVars; ++v)
        if (std::find(chosen.begin(), chosen.end(), v) == chosen.end())
          crowd = std::max(crowd, std::fabs(r.Eigenvectors[factor][v]));
      int clear = 0;
      for (int v : chosen)
        if (std::fabs(r.Eigenvectors[factor][v]) >= 2 * crowd) {
          ++clear;
          EXPECT_NE(std::find(named.begin(), named.end(), v), named.end()) << "variable " << v;
        }
      EXPECT_GE(clear, 4);
      for (double sign : {1.0, -1.0})
        EXPECT_TRUE(std::any_of(named.begin(), named.end(),
                                [&](int v) { return sign * r.Eigenvectors[factor][v] > 0; }));

      const double zero = plot.yAxis->coordToPixel(0);
      const FigureStyle& style = plot.style();
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const ShownLabel& label = shown[i];
        SCOPED_TRACE(label.text.toStdString());
        const int v = variableOf(label.text);
        ASSERT_GT(v, 0);
        const QPointF tip = tipOf(v);
        ASSERT_FALSE(label.box.isEmpty());
        if (!label.leader) {
          EXPECT_LE(Distance(tip, label.box), style.pt(4));
        }
        // Never on the far side of its tip from zero.
        if (r.Eigenvectors[factor][v] > 0)
          EXPECT_LE(label.box.center().y(), tip.y() + 0.01);
        else
          EXPECT_GE(label.box.center().y(), tip.y() - 0.01);
        for (std::size_t k = i + 1; k < shown.size(); ++k)
          EXPECT_FALSE(label.box.intersects(shown[k].box)) << shown[k].text.toStdString();
        // No stick runs through a name.
        for (int w = 1; w <= r.NumVars; ++w) {
          const QPointF other = tipOf(w);
          const bool across = other.x() > label.box.left() && other.x() < label.box.right();
          const bool along = std::min(other.y(), zero) < label.box.bottom() &&
                             std::max(other.y(), zero) > label.box.top();
          EXPECT_FALSE(across && along) << "stick " << w;
        }
      }
    }
  }
}

TEST(LoadingsFigure, HoveringATipGivesTheNameMassAndLoading) {
  for (bool masses : {true, false}) {
    SCOPED_TRACE(masses ? "masses" : "numbers");
    const PcaResult r = Spectrum(300, masses);
    FigurePlot plot{FigureStyle(4.0)};
    DrawFigure(plot, r, Loadings(1));
    plot.layOutAt(kColumn);
    const auto massOf = MassesOfVariables(r);
    const int v = 150;  // -0.4, beside another strong negative
    const double x = massOf ? (*massOf)[150] : 150;
    const QPointF tip(plot.xAxis->coordToPixel(x), plot.yAxis->coordToPixel(r.Eigenvectors[1][v]));
    const QString expected = masses ? QStringLiteral("C150 265.000 u\nm/z: 265\nLoading: \u22120.4")
                                    : QStringLiteral("V150\nLoading: \u22120.4");
    EXPECT_EQ(plot.tipAt(tip, plot.style().pt(2)), expected);
    // Far from every tip, nothing.
    EXPECT_EQ(plot.tipAt(QPointF(tip.x(), plot.yAxis->coordToPixel(0.2)), plot.style().pt(2)),
              QString());
  }
}

TEST(LoadingsFigure, NoTextIsShortened) {
  const PcaResult r = Spectrum(300, true);
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Loadings(2);
  choice.title = true;
  DrawFigure(plot, r, choice);
  plot.layOutAt(kColumn);
  QStringList texts = {plot.xAxis->label(), plot.yAxis->label()};
  for (QCPAxis* axis : {plot.xAxis, plot.yAxis})
    for (const QString& tick : axis->tickVectorLabels())
      texts << tick;
  for (QCPLayoutElement* element : plot.plotLayout()->elements(true))
    if (auto* text = qobject_cast<QCPTextElement*>(element)) texts << text->text();
  int labels = 0;
  for (int i = 0; i < plot.itemCount(); ++i)
    if (auto* text = qobject_cast<QCPItemText*>(plot.item(i))) texts << text->text(), ++labels;
  EXPECT_GT(labels, 0);
  for (const QString& text : texts) {
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('-'))) << text.toStdString();
  }
}

}  // namespace vantor
