// The side panel's "Data" grid as a run fills it: rows added at the end are shown without the grid being laid
// out again, and the screen and the scroll bar must then be what the grid's full layout gives.

#include "TSignalTableView.h"
#include "TSignalTable.h"

#include "TFrameTimer.h"
#include "TUserLocale.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

TRunSignalRow Row(int K) {
    TRunSignalRow row;
    row.Value = 100 + K % 977 / 10.0;
    row.TimeOfDay = static_cast<std::uint32_t>(36000 + K) * 10000u;
    row.Ticks = row.TimeOfDay;
    return row;
}

class SignalTableViewTest : public ::testing::Test {
protected:
    TSignalTable Table;
    TSignalTableView View;

    void SetUp() override {
        View.setModel(&Table);
        // As the window shows it.
        View.verticalHeader()->hide();
        View.resize(220, 300);
        View.show();
        QCoreApplication::processEvents();
    }

    // Rows as a run adds them, each shown at once (as after the pause before the next value).
    void Add(int From, int Count) {
        for (int k = From; k < From + Count; ++k) {
            Table.AddRow(Row(k));
            for (TFrameTimer* timer : Table.findChildren<TFrameTimer*>())
                timer->Flush();
            QCoreApplication::processEvents();
        }
    }

    // What the screen shows of the grid.
    QImage OnScreen() const {
        return QGuiApplication::primaryScreen()->grabWindow(View.winId(), 0, 0, View.width(), View.height()).toImage();
    }

    // The screen and scroll range now equal those after the grid's full layout.
    void ExpectAsLaidOut(const char* When) {
        SCOPED_TRACE(When);
        const QImage shown = OnScreen();
        const int maximum = View.verticalScrollBar()->maximum();
        const int page = View.verticalScrollBar()->pageStep();
        const int value = View.verticalScrollBar()->value();
        View.doItemsLayout();
        QCoreApplication::processEvents();
        EXPECT_EQ(maximum, View.verticalScrollBar()->maximum());
        EXPECT_EQ(page, View.verticalScrollBar()->pageStep());
        EXPECT_EQ(value, View.verticalScrollBar()->value());
        EXPECT_TRUE(shown == OnScreen());
    }
};

TEST_F(SignalTableViewTest, RowsAddedAtTheEndShowAsTheFullLayoutShowsThem) {
    Add(0, 3);
    ExpectAsLaidOut("a few rows, all in view");
    Add(3, 20);
    ExpectAsLaidOut("past the first page: the scroll bar comes");
    ASSERT_GT(View.verticalScrollBar()->maximum(), 0);
    Add(23, 300);
    ExpectAsLaidOut("many rows, the first in view");
    EXPECT_EQ(View.verticalScrollBar()->value(), 0) << "the grid does not follow the new rows";

    View.verticalScrollBar()->setValue(View.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    Add(323, 5);
    ExpectAsLaidOut("scrolled to the last page");
    View.verticalScrollBar()->setValue(View.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(View.indexAt(QPoint(5, View.viewport()->height() - 2)).row(), Table.rowCount() - 1);
    EXPECT_EQ(View.model()->index(327, 0).data().toString(), UserLocale().toString(Row(327).Value, 'f', 2));

    // A new file: the grid empties and fills again from its first row.
    Table.Clear();
    QCoreApplication::processEvents();
    Add(0, 8);
    ExpectAsLaidOut("after the grid was emptied");
    Table.SetRows({Row(1), Row(2)});
    QCoreApplication::processEvents();
    Add(3, 2);
    ExpectAsLaidOut("after a file's rows were shown");
}

TEST_F(SignalTableViewTest, RowNumbersBesideTheRowsWidenAsTheFullLayoutWidensThem) {
    View.verticalHeader()->show();
    Add(0, 8);
    ExpectAsLaidOut("one digit");
    Add(8, 5);
    ExpectAsLaidOut("two digits");
}

} // namespace
