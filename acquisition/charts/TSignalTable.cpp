/*
 * Holds every SIGNAL row in FRows but lets views see only the first FShown of them. Rows added by
 * AddRow stay hidden until the frame timer runs ShowNewRows, which announces them in one insert.
 * SetRows and Clear replace everything inside a model reset and leave FShown equal to the row
 * count. data shows the value in the user's locale and the time of day as hh:mm:ss.
 */
#include "TSignalTable.h"

#include "TFrameTimer.h"
#include "TUserLocale.h"

#include <QTime>

namespace {

// A grid of numbers is read, not watched: new rows are shown four times a second at most.
constexpr int NewRowsMs = 250;

} // namespace

TSignalTable::TSignalTable(QObject* Parent)
    : QAbstractTableModel(Parent), FNewRows(new TFrameTimer([this] { ShowNewRows(); }, this, NewRowsMs)) {
    setObjectName(QStringLiteral("SignalTable"));
}

void TSignalTable::SetRows(std::vector<TRunSignalRow> Rows) {
    beginResetModel();
    FRows = std::move(Rows);
    FShown = static_cast<int>(FRows.size());
    endResetModel();
}

void TSignalTable::AddRow(const TRunSignalRow& Row) {
    FRows.push_back(Row);
    // The row is stored at once, but views learn of it only when ShowNewRows runs, so rows added
    // before then are announced together.
    FNewRows->Request();
}

void TSignalTable::ShowNewRows() {
    const int count = static_cast<int>(FRows.size());
    if (count <= FShown)
        return;
    // Announces rows FShown to count-1 in one insert: with 10 shown and 13 held, rows 10 to 12 are
    // inserted.
    beginInsertRows({}, FShown, count - 1);
    FShown = count;
    endInsertRows();
}

void TSignalTable::Clear() {
    if (FRows.empty())
        return;
    beginResetModel();
    FRows.clear();
    FShown = 0;
    endResetModel();
}

int TSignalTable::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : FShown;
}

int TSignalTable::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : stColumnCount;
}

QVariant TSignalTable::data(const QModelIndex& Index, int Role) const {
    // Rows held but not yet announced answer nothing, because views must not see past FShown.
    if (!Index.isValid() || Role != Qt::DisplayRole || Index.row() >= rowCount())
        return {};
    const TRunSignalRow& row = FRows[static_cast<size_t>(Index.row())];
    if (Index.column() == stValue)
        // SIGNAL_1 holds two decimals; shown in the user's locale.
        return UserLocale().toString(row.Value, 'f', 2);
    // TimeOfDay divided by ten gives milliseconds since midnight: 450000000 gives 45000000 ms,
    // shown as 12:30:00.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(row.TimeOfDay / 10)).toString(QStringLiteral("hh:mm:ss"));
}

QVariant TSignalTable::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Role != Qt::DisplayRole || Orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    return Section == stValue ? QStringLiteral("SIGNAL_1") : QStringLiteral("SIGNAL_TIME");
}
