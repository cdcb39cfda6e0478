// The window as it starts: layout, captions, defaults, tab order and the grid.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <utility>
#include <vector>

#include "tests/ui/window_fixture.h"
#include "ui/window_layout.h"

namespace vantor {

namespace {

// Every control of the window, each with a name for failure output.
std::vector<std::pair<const char*, QWidget*>> Controls(const TForm1& form) {
  // ExpectNoOverlap checks exactly the controls listed here, so a new control has to be added or
  // its overlaps go unnoticed.
  return {{"grid", form.StringGrid1},
          {"report view", form.RichEdit2},
          {"Read data", form.ButtonReadData},
          {"log transform", form.cbLogTransform},
          {"S.D. limit label", form.leSDLimitLabel},
          {"S.D. limit", form.leSDLimit},
          {"Prepare data", form.Button1},
          {"decimal separator label", form.DecimalSeparatorLabel},
          {"decimal separator", form.cbDecimalSeparator},
          {"normalise S.D", form.cbNormSD},
          {"Calculate", form.ButtonCalculate},
          {"Plots", form.ButtonPlots},
          {"Method", form.ButtonMethod},
          {"method label", form.MethodLabel}};
}

// No two controls share a pixel, and each lies inside the client area (the
// tick boxes may reach one pixel past its right edge, as they always did).
void ExpectNoOverlap(const TForm1& form, const char* when) {
  const auto controls = Controls(form);
  // QRect's right edge is inclusive: a client width of 623 ends at pixel 622, while a tick box at
  // 527 with width 97 ends at 623. Widening by one pixel lets just that case through.
  const QRect client = form.rect().adjusted(0, 0, 1, 0);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto& [name, widget] = controls[i];
    EXPECT_TRUE(client.contains(widget->geometry())) << name << " " << when;
    // Starting at i + 1 compares each pair once and never a control with itself, which would
    // always intersect.
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(widget->geometry().intersects(controls[j].second->geometry()))
          << name << " and " << controls[j].first << " " << when;
  }
}

TEST_F(WindowTest, StartsWithTheCaptionSizeAndControlsOfTheLayout) {
  EXPECT_EQ(form->windowTitle(), "Principal component analysis");
  EXPECT_EQ(form->size(), QSize(623, 497));
  // The minimum equals the starting size, and the shrinking step further down relies on that.
  EXPECT_EQ(form->minimumSize(), QSize(623, 497));
  EXPECT_EQ(form->pos(), QPoint(0, 0));
  // Points, not pixels, so the text follows the screen's scale.
  EXPECT_EQ(form->font().pointSize(), 8);
  // Qt reports -1 as the pixel size when a font was set in points, so this fails if someone
  // switches to pixels.
  EXPECT_EQ(form->font().pixelSize(), -1);
  EXPECT_EQ(form->font().families().value(0), "Tahoma");

  struct Placement {
    QWidget* widget;
    QRect geometry;
  };
  const Placement layout[] = {
      {form->StringGrid1, {24, 14, 497, 211}},   {form->RichEdit2, {24, 240, 497, 241}},
      {form->ButtonReadData, {527, 14, 75, 25}}, {form->cbLogTransform, {527, 45, 97, 17}},
      {form->leSDLimit, {527, 80, 58, 21}},      {form->Button1, {527, 113, 75, 25}},
      {form->cbNormSD, {527, 242, 97, 17}},      {form->ButtonCalculate, {527, 265, 75, 25}},
      {form->ButtonPlots, {527, 300, 75, 25}},   {form->ButtonMethod, {527, 335, 75, 25}},
      {form->MethodLabel, {527, 363, 90, 60}},
  };
  // The same table is checked when the window is first shown, after an attempt to shrink it, and
  // after it has been enlarged and brought back.
  auto expectLayout = [&](const char* when) {
    for (const auto& [widget, geometry] : layout)
      EXPECT_EQ(widget->geometry(), geometry) << widget->metaObject()->className() << " " << when;
  };
  form->show();
  expectLayout("shown");
  ExpectNoOverlap(*form, "shown");
  // The classic size is the smallest: a smaller one keeps the classic places.
  form->resize(300, 200);
  EXPECT_EQ(form->size(), QSize(623, 497));
  expectLayout("after shrinking");

  // A larger window gives the room to the grid and the report view; the column
  // on the right keeps its distance from the right edge and its heights.
  form->resize(1000, 800);
  ASSERT_EQ(form->size(), QSize(1000, 800));
  const QRect grid = form->StringGrid1->geometry();
  const QRect report = form->RichEdit2->geometry();
  EXPECT_EQ(grid.topLeft(), QPoint(24, 14));
  EXPECT_GT(grid.width(), 497);
  EXPECT_GT(grid.height(), 211);
  EXPECT_GT(report.width(), 497);
  EXPECT_GT(report.height(), 241);
  EXPECT_EQ(report.width(), grid.width());
  // QRect::bottom() is the last pixel inside, one less than top plus height. The grid ends at 14 +
  // 211 - 1 = 224 and the report starts at 240, a difference of 16, which is why 1 is added. The
  // margin below follows the same rule: 497 - 480 = 17.
  EXPECT_EQ(report.top() - grid.bottom(), 240 - 225 + 1) << "the gap between the panes";
  EXPECT_EQ(form->height() - report.bottom(), 497 - 481 + 1) << "the margin under the report";
  for (const auto& [widget, geometry] : layout) {
    // The two panes grow and were checked above. The remaining controls keep their size and move
    // right by the full 377 pixels of extra width, with no vertical shift despite the extra
    // height.
    if (widget == form->StringGrid1 || widget == form->RichEdit2) continue;
    EXPECT_EQ(widget->geometry(), geometry.translated(1000 - 623, 0))
        << widget->metaObject()->className();
    // The grid's last pixel column is 24 + 497 - 1 = 520, so the distance to the right column is
    // 7, and it must stay 7 at the larger size.
    EXPECT_EQ(widget->x() - grid.right(), 527 - 520) << widget->metaObject()->className();
  }
  ExpectNoOverlap(*form, "at 1000 x 800");

  // Coming back must restore the exact places. Positions adjusted step by step from the previous
  // size could drift through rounding; this catches that.
  form->resize(623, 497);
  expectLayout("back at the classic size");

  EXPECT_EQ(form->ButtonReadData->text(), "&Read data");
  EXPECT_EQ(form->Button1->text(), "&Prepare data");
  EXPECT_EQ(form->ButtonCalculate->text(), "&Calculate");
  // The mnemonic sits on the l because &Prepare data already has the p. The captions checked here
  // use different letters, so an Alt shortcut picks one control.
  EXPECT_EQ(form->ButtonPlots->text(), "P&lots");
  EXPECT_EQ(form->ButtonMethod->text(), QString::fromUtf8("&Method\u2026"));
  EXPECT_EQ(form->cbLogTransform->text(), "log transform");
  EXPECT_EQ(form->cbNormSD->text(), "normalise S.D");
  EXPECT_EQ(form->leSDLimitLabel->text(), "S.D. limit");
  // Adding 1 turns the inclusive bottom into the first free pixel, 77, which leaves a gap of 3
  // above the edit field at 80.
  EXPECT_EQ(form->leSDLimitLabel->geometry().bottom() + 1, 80 - 3);
  EXPECT_EQ(form->leSDLimitLabel->x(), 527);
  EXPECT_EQ(form->DecimalSeparatorLabel->text(), "&Decimal separator");
  EXPECT_EQ(form->DecimalSeparatorLabel->x(), 527);
  EXPECT_EQ(form->cbDecimalSeparator->x(), 527);
  // The buddy link is what makes the label's Alt+D shortcut move the focus to the combo box.
  EXPECT_EQ(form->DecimalSeparatorLabel->buddy(), form->cbDecimalSeparator);
  // The caption is shown whole, on as many lines as it needs.
  for (QLabel* label : {form->DecimalSeparatorLabel, form->MethodLabel})
    EXPECT_LE(label->heightForWidth(label->width()), label->height())
        << label->text().toStdString();
}

TEST(PlaceControl, GrowsThePanesAndMovesTheColumnWithTheRightEdge) {
  const QRect upper{24, 14, 497, 211}, lower{24, 240, 497, 241}, column{527, 14, 75, 25};
  struct Case {
    QSize client;
    QRect upper, lower, column;
  };
  // Extra width goes fully to the panes and shifts the column: 723 - 623 = 100 gives 597 and 627.
  // Extra height is halved, and the lower pane takes the odd pixel: 598 leaves 101, so the upper
  // pane gains 50 and the lower one moves down 50 and gains 51. In the last case the width is
  // below the classic one and counts as no extra, while the height still grows by 103, split 51
  // and 52.
  const Case cases[] = {
      {{623, 497}, upper, lower, column},
      {{400, 300}, upper, lower, column},  // below the classic size: as at it
      {{723, 497}, {24, 14, 597, 211}, {24, 240, 597, 241}, {627, 14, 75, 25}},
      {{623, 597}, {24, 14, 497, 261}, {24, 290, 497, 291}, column},
      {{623, 598}, {24, 14, 497, 261}, {24, 290, 497, 292}, column},  // odd pixel below
      {{500, 600}, {24, 14, 497, 262}, {24, 291, 497, 293}, column},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.client.width() << " x " << c.client.height());
    EXPECT_EQ(PlaceControl(upper, LayoutAnchor::UpperPane, c.client), c.upper);
    EXPECT_EQ(PlaceControl(lower, LayoutAnchor::LowerPane, c.client), c.lower);
    EXPECT_EQ(PlaceControl(column, LayoutAnchor::RightColumn, c.client), c.column);
  }
}

TEST_F(WindowTest, ReportViewUsesAFixedPitchWithTabStopsTwelveCharactersApart) {
  const QFontMetricsF metrics(form->RichEdit2->font());
  // A narrow and a wide letter advance equally only in a fixed-pitch font. The report's columns
  // depend on that, and the tab stops are measured in the same character width.
  EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')),
            metrics.horizontalAdvance(QLatin1Char('W')));
  EXPECT_DOUBLE_EQ(form->RichEdit2->tabStopDistance(),
                   12 * metrics.horizontalAdvance(QLatin1Char('0')));
}

TEST_F(WindowTest, StartsWithTheDefaultsAndAnEmptyReportView) {
  EXPECT_EQ(form->leSDLimit->text(), "0.01");
  EXPECT_FALSE(form->cbLogTransform->isChecked());
  EXPECT_TRUE(form->cbNormSD->isChecked());
  EXPECT_FALSE(form->ButtonPlots->isEnabled());
  EXPECT_TRUE(form->RichEdit2->toPlainText().isEmpty());
  EXPECT_FALSE(form->RichEdit2->isReadOnly());
  EXPECT_EQ(form->RichEdit2->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(form->RichEdit2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form->RichEdit2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form->LoadedData().NumVars, 0);
  EXPECT_EQ(form->LoadedData().NumSamples, 0);
  EXPECT_TRUE(form->LoadedData().DataPath.empty());
}

TEST_F(WindowTest, TabGoesThroughTheControlsInTheirOrder) {
  form->show();
  const QList<QWidget*> expected = {form->RichEdit2, form->ButtonReadData, form->ButtonCalculate,
                                    form->cbNormSD,  form->StringGrid1,    form->Button1,
                                    form->leSDLimit, form->cbLogTransform, form->ButtonPlots};
  form->ButtonPlots->setEnabled(true);  // a disabled button takes no focus
  // Walks Qt's circular focus chain once, starting and ending at the report view. The loop tests
  // at the bottom because the start is also the stopping point.
  QList<QWidget*> order;
  QWidget* widget = form->RichEdit2;
  do {
    // The chain also holds widgets that are not in the list, such as the Method button, and these
    // are passed over. The test therefore fixes the relative order of the listed controls, not
    // that nothing lies between them.
    if ((widget->focusPolicy() & Qt::TabFocus) && expected.contains(widget)) order << widget;
    widget = widget->nextInFocusChain();
  } while (widget != form->RichEdit2);
  EXPECT_EQ(order, expected);
  // Tab leaves the report view and the grid rather than typing or moving a cell.
  EXPECT_TRUE(form->RichEdit2->tabChangesFocus());
  EXPECT_FALSE(form->StringGrid1->tabKeyNavigation());
}

TEST_F(WindowTest, GridStartsWithThreeHundredByThousandEmptyFixedCells) {
  const DataGridModel* model = form->StringGrid1->gridModel();
  EXPECT_TRUE(model->IsInitial());
  EXPECT_EQ(model->GridColumnCount(), 300);
  EXPECT_EQ(model->GridRowCount(), 1000);
  // The Qt model is one smaller each way because the fixed row and column are served as header
  // sections. Cell takes grid coordinates, so 299, 999 is the last cell.
  EXPECT_EQ(model->columnCount(), 299);
  EXPECT_EQ(model->rowCount(), 999);
  for (auto [column, row] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}, {299, 999}})
    EXPECT_TRUE(Cell(column, row).isEmpty()) << column << "," << row;
  EXPECT_TRUE(model->headerData(0, Qt::Horizontal).toString().isEmpty());
  EXPECT_TRUE(model->headerData(0, Qt::Vertical).toString().isEmpty());

  QTableView* grid = form->StringGrid1;
  EXPECT_EQ(grid->columnWidth(5), 36);
  EXPECT_EQ(grid->rowHeight(5), 14);
  // The headers have the same width and height as ordinary cells, so the fixed column and row line
  // up with the rest as one grid. Section 5 above is just a sample from the middle.
  EXPECT_EQ(grid->verticalHeader()->width(), 36);
  EXPECT_EQ(grid->horizontalHeader()->height(), 14);
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

}  // namespace

}  // namespace vantor
