#include "TSignalTableView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <optional>

namespace {

// A scroll bar that is not drawn again for a range or step change that leaves it looking the same: with
// thousands of rows a new row moves the handle by less than a pixel.
class TQuietScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange Change) override {
        if ((Change == SliderRangeChange || Change == SliderStepsChange) && FDrawn && Looks() == *FDrawn)
            return;
        QScrollBar::sliderChange(Change);
    }

    void paintEvent(QPaintEvent* Event) override {
        FDrawn = Looks();
        QScrollBar::paintEvent(Event);
    }

private:
    // What the scroll bar shows: the handle, and the arrows that are greyed at either end.
    struct TLooks {
        QRect Handle;
        bool AtMinimum, AtMaximum;
        bool operator==(const TLooks&) const = default;
    };

    TLooks Looks() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
    }

    std::optional<TLooks> FDrawn;
};

} // namespace

TSignalTableView::TSignalTableView(QWidget* Parent) : QTableView(Parent) {
    setVerticalScrollBar(new TQuietScrollBar(Qt::Vertical, this));
    // Tab goes on to the window's next control; the arrow keys move between the cells.
    setTabKeyNavigation(false);
    // Every row has the one height, so where a row lies follows from its number.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The two columns share the panel's width. A horizontal scroll bar beside the vertical one would also cost:
    // the table view puts each bar on top of the other again at every layout, which repaints both.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The table view's own answer to a new row count is a full layout and repaint after the event: replaced by
    // ours, which takes that path for everything but rows added at the end.
    disconnect(verticalHeader(), &QHeaderView::sectionCountChanged, this, nullptr);
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, &TSignalTableView::RowCountChanged);
}

void TSignalTableView::RowCountChanged(int OldCount, int NewCount) {
    // Row numbers shown beside the rows take the width of the largest, and the last page shows the last row at the
    // bottom, where the others show their first row at the top: only the full layout places those.
    const QScrollBar* bar = verticalScrollBar();
    if (NewCount <= OldCount || verticalScrollMode() != ScrollPerItem || !verticalHeader()->isHidden() ||
        (bar->maximum() > 0 && bar->value() == bar->maximum())) {
        QTableView::rowCountChanged(OldCount, NewCount);
        return;
    }
    // Nothing here asks the header where a row lies: after rows are added it would place every row again. The
    // scroll range is the table view's own for rows of one height: the last page holds the rows that fit whole.
    const QHeaderView* rows = verticalHeader();
    const int rowHeight = std::max(1, rows->defaultSectionSize());
    const int fitting = std::min(NewCount, viewport()->height() / rowHeight);
    verticalScrollBar()->setRange(0, NewCount - fitting);
    verticalScrollBar()->setPageStep(fitting);
    const int top = OldCount * rowHeight - rows->offset();
    const int bottom = NewCount * rowHeight - rows->offset();
    const QRect added = QRect(0, top, viewport()->width(), bottom - top).intersected(viewport()->rect());
    if (!added.isEmpty())
        viewport()->update(added);
}
