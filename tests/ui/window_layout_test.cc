// The window as it starts: layout, captions, defaults, tab order and the grid.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "tests/ui/window_fixture.h"

namespace vantor {

namespace {

TEST_F(WindowTest, StartsWithTheCaptionSizeAndControlsOfTheLayout) {
  EXPECT_EQ(form->windowTitle(), "Principal component analysis");
  EXPECT_EQ(form->size(), QSize(623, 497));
  EXPECT_EQ(form->pos(), QPoint(0, 0));
  EXPECT_EQ(form->font().pixelSize(), 11);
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
      {form->ButtonPlots, {527, 300, 75, 25}},
  };
  auto expectLayout = [&](const char* when) {
    for (const auto& [widget, geometry] : layout)
      EXPECT_EQ(widget->geometry(), geometry) << widget->metaObject()->className() << " " << when;
  };
  form->show();
  expectLayout("shown");
  form->resize(900, 700);
  expectLayout("after growing");
  form->resize(300, 200);
  expectLayout("after shrinking");

  EXPECT_EQ(form->ButtonReadData->text(), "Read data");
  EXPECT_EQ(form->Button1->text(), "Prepare data");
  EXPECT_EQ(form->ButtonCalculate->text(), "Calculate");
  EXPECT_EQ(form->ButtonPlots->text(), "Plots");
  EXPECT_EQ(form->cbLogTransform->text(), "log transform");
  EXPECT_EQ(form->cbNormSD->text(), "normalise S.D");
  EXPECT_EQ(form->leSDLimitLabel->text(), "S.D. limit");
  EXPECT_EQ(form->leSDLimitLabel->geometry().bottom() + 1, 80 - 3);
  EXPECT_EQ(form->leSDLimitLabel->x(), 527);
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
  EXPECT_EQ(form->LoadedData.NumVars, 0);
  EXPECT_EQ(form->LoadedData.NumSamples, 0);
  EXPECT_TRUE(form->LoadedData.DataPath.empty());
}

TEST_F(WindowTest, TabGoesThroughTheControlsInTheirOrder) {
  form->show();
  const QList<QWidget*> expected = {form->RichEdit2, form->ButtonReadData, form->ButtonCalculate,
                                    form->cbNormSD,  form->StringGrid1,    form->Button1,
                                    form->leSDLimit, form->cbLogTransform, form->ButtonPlots};
  form->ButtonPlots->setEnabled(true);  // a disabled button takes no focus
  QList<QWidget*> order;
  QWidget* widget = form->RichEdit2;
  do {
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
  EXPECT_EQ(model->columnCount(), 299);
  EXPECT_EQ(model->rowCount(), 999);
  for (auto [column, row] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}, {299, 999}})
    EXPECT_TRUE(Cell(column, row).isEmpty()) << column << "," << row;
  EXPECT_TRUE(model->headerData(0, Qt::Horizontal).toString().isEmpty());
  EXPECT_TRUE(model->headerData(0, Qt::Vertical).toString().isEmpty());

  QTableView* grid = form->StringGrid1;
  EXPECT_EQ(grid->columnWidth(5), 36);
  EXPECT_EQ(grid->rowHeight(5), 14);
  EXPECT_EQ(grid->verticalHeader()->width(), 36);
  EXPECT_EQ(grid->horizontalHeader()->height(), 14);
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

}  // namespace

}  // namespace vantor
