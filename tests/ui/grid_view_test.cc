// The grid's cells beyond their texts: alignment, the full value in a tooltip,
// widening columns and copying a selection.
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

#include "tests/ui/window_fixture.h"

namespace vantor {

namespace {

// Values whose shown texts ("0.13", "250", "13") hide digits.
const char* const kThreeByThree =
    "three variables\n3\nA\nB\nC\n3\n"
    "1 0.125 0\n"
    "2.5 250.49 0.1\n"
    "12.5 -3 1e-07\n";

class GridViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ReadData(WriteFile("three.txt", kThreeByThree));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    grid = form->StringGrid1;
    model = grid->gridModel();
  }
  // Selects the cells at (row, column) of the model, replacing the selection.
  void Select(std::initializer_list<std::pair<int, int>> cells) {
    grid->selectionModel()->clearSelection();
    for (auto [row, column] : cells)
      grid->selectionModel()->select(model->index(row, column), QItemSelectionModel::Select);
  }
  QString CopiedWithCtrlC() {
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
  }
  DataGridView* grid = nullptr;
  DataGridModel* model = nullptr;
};

TEST_F(GridViewTest, ValueCellsAreRightAlignedWithTheFullValueAsTooltip) {
  struct Case {
    int row, column;
    const char* shown;
    const char* full;
  };
  const Case cases[] = {{0, 1, "0.13", "0.125"},
                        {1, 1, "250", "250.49"},
                        {2, 0, "13", "12.5"},
                        {2, 2, "0.00", "1e-07"},
                        {1, 2, "0.10", "0.1"}};
  for (const auto& [row, column, shown, full] : cases) {
    const QModelIndex index = model->index(row, column);
    EXPECT_EQ(model->data(index).toString(), shown) << row << "," << column;
    EXPECT_EQ(model->data(index, Qt::ToolTipRole).toString(), full) << row << "," << column;
    EXPECT_EQ(
        model->data(index, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
        Qt::AlignRight)
        << row << "," << column;
  }
}

// A number too wide for its cell is shown cut where its leading digits are, with
// the ellipsis saying so, not as a shorter number.
TEST_F(GridViewTest, NarrowCellsElideTheLeadingDigits) {
  EXPECT_EQ(grid->textElideMode(), Qt::ElideLeft);
}

TEST_F(GridViewTest, ColumnsCanBeWidened) {
  EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  grid->horizontalHeader()->resizeSection(1, 90);
  EXPECT_EQ(grid->columnWidth(1), 90);
  EXPECT_EQ(grid->columnWidth(2), 36);
}

TEST_F(GridViewTest, CtrlCCopiesTheSelectionAsTabSeparatedFullValues) {
  grid->setFocus();
  struct Case {
    std::initializer_list<std::pair<int, int>> cells;
    const char* copied;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}},
       "1\t0.125\t0\n2.5\t250.49\t0.1\n12.5\t-3\t1e-07\n"},
      {{{1, 1}}, "250.49\n"},
      // The rectangle around the selection, its unselected cells empty.
      {{{0, 0}, {2, 1}}, "1\t\n\t\n\t-3\n"},
  };
  for (const auto& [cells, copied] : cases) {
    Select(cells);
    EXPECT_EQ(CopiedWithCtrlC(), copied);
  }
}

// After Read data each column is as wide as its name and the texts of its first
// rows need, never narrower than the grid's 36 pixels nor wider than the cap.
TEST_F(WindowTest, ReadDataFitsColumnsToNamesAndFirstRows) {
  const std::string longName(80, 'n');
  ReadData(WriteFile("fit.txt", "fit\n4\nA\nB\n" + longName + "\nmass 27.023 u\n2\n" +
                                    "1 123456789 0.5 1\n2 3 0.25 1\n"));
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  QTableView* grid = form->StringGrid1;
  const QFontMetrics cells(grid->font());
  const QFontMetrics names(grid->horizontalHeader()->font());
  EXPECT_EQ(grid->columnWidth(0), kNarrowestFittedColumn);
  EXPECT_GE(grid->columnWidth(1), cells.horizontalAdvance(QStringLiteral("123456789")));
  EXPECT_GT(grid->columnWidth(1), kNarrowestFittedColumn);
  EXPECT_EQ(grid->columnWidth(2), kWidestFittedColumn);
  EXPECT_GE(grid->columnWidth(3), names.horizontalAdvance(QStringLiteral("mass 27.023 u")));
  EXPECT_LT(grid->columnWidth(3), kWidestFittedColumn);
  // The user still decides.
  grid->horizontalHeader()->resizeSection(2, 60);
  EXPECT_EQ(grid->columnWidth(2), 60);
}

// A long table is fitted from its first rows only: a wide number beyond them
// (row 200, within the thousand rows Qt would measure by itself) does not widen
// its column, one at the top does.
TEST_F(WindowTest, LongTablesFitColumnsFromTheirFirstRows) {
  constexpr int kRows = 65536;
  std::string text = "long\n2\nx\ny\n" + std::to_string(kRows) + "\n1 1e17\n";
  for (int row = 2; row <= kRows; ++row)
    text += row == 200 ? "1e17 1\n" : "1 1\n";
  ReadData(WriteFile("long.txt", text));
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  ASSERT_EQ(Cell(1, 200), QStringLiteral("100000000000000000"));
  QTableView* grid = form->StringGrid1;
  EXPECT_EQ(grid->columnWidth(0), kNarrowestFittedColumn);
  EXPECT_GE(grid->columnWidth(1),
            QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("100000000000000000")));
}

}  // namespace

}  // namespace vantor
