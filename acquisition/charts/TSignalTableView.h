#pragma once
// The view of the side panel's "Data" grid (TSignalTable). A run adds a row at the end a few times a second for
// hours; a plain table view lays every row out again and repaints the grid whole for each, which costs many times
// the row itself. Here rows added at the end only extend the scroll range, and are drawn when they are in view;
// the scroll bar is drawn again only when its handle or its arrows change on screen. Anything else (a new file
// shown, rows removed) takes the table view's own full layout.

#include <QTableView>

class TSignalTableView : public QTableView {
    Q_OBJECT
public:
    explicit TSignalTableView(QWidget* Parent = nullptr);

private:
    void RowCountChanged(int OldCount, int NewCount);
};
