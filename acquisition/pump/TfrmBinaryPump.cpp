/*
 * A dialog for editing a binary pump gradient table in a string grid, loading and saving it as a
 * text file, and handing the confirmed table to the pump control for download. The grid mirrors a
 * TGradientTable: SetTable fills it with signals blocked, Table reads it back, and B is derived
 * from A rather than typed. Closing is gated by CanIClose, which btnDownloadClick clears when the
 * table has a blank, so done refuses once. The file prompts and the dialog itself open without a
 * nested loop, so their callbacks check a QPointer before touching the dialog or its parent.
 */
#include "TfrmBinaryPump.h"

#include "MyUtils.h"
#include "TDialogs.h"
#include "TFileWrite.h"
#include "TMethodStore.h"
#include "TPumpControl.h"
#include "TStringGrid.h"
#include "TUserLocale.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QString TableFilter = QStringLiteral("Binary Pump Configuration File|*.txt");

// The type column takes one letter and completes it.
class TTypeEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Every single printable key is consumed: a letter that TypeFromLetter knows replaces the
    // whole text with its type, and any other character is dropped. Backspace, arrows and Enter
    // carry no printable text, so they reach the normal editor.
    void keyPressEvent(QKeyEvent* Event) override {
        const QString text = Event->text();
        if (text.size() == 1 && text[0].isPrint()) {
            if (const auto type = TGradientTable::TypeFromLetter(text[0]))
                setText(*type);
            return;
        }
        QLineEdit::keyPressEvent(Event);
    }
};

// The editor of each column: a decimal number for the flow, 0..100 for A, a positive whole number for the
// time, a letter for the type.
class TGradientDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override {
        switch (Index.column()) {
        case TGradientTable::gcFlow: {
            auto* edit = new QLineEdit(Parent);
            // Flow is limited to 0 to 9.99 with at most two decimals, using the user's locale for
            // the separator.
            auto* validator = new QDoubleValidator(0.0, 9.99, 2, edit);
            validator->setNotation(QDoubleValidator::StandardNotation);
            validator->setLocale(UserLocale());
            edit->setValidator(validator);
            return edit;
        }
        case TGradientTable::gcA: {
            auto* spin = new QSpinBox(Parent);
            spin->setRange(0, 100);
            spin->setSingleStep(1);
            return spin;
        }
        case TGradientTable::gcTime: {
            auto* edit = new QLineEdit(Parent);
            // Times start at 1, so 0 and negative numbers are not accepted.
            edit->setValidator(new QIntValidator(1, 999999, edit));
            return edit;
        }
        case TGradientTable::gcType:
            return new TTypeEdit(Parent);
        default:
            return QStyledItemDelegate::createEditor(Parent, Option, Index);
        }
    }
};

} // namespace

TfrmBinaryPump::TfrmBinaryPump(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBinaryPump"));
    setWindowTitle(QStringLiteral("Binary Pump Configuration"));

    // The extra row is the header at row 0; data rows are 1..RowCount throughout.
    AdvStringGrid1 = new TStringGrid(TGradientTable::ColCount, TGradientTable::RowCount + 1, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setItemDelegate(new TGradientDelegate(AdvStringGrid1));
    btnDownload = new QPushButton(QStringLiteral("Download Method"), this);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    lblFootnote = new QLabel(QStringLiteral("* Enter S for a step gradient or L for a linear gradient"), this);
    lblFootnote->setObjectName(QStringLiteral("lblFootnote"));

    auto* menuBar = new QMenuBar(this);
    QMenu* method = menuBar->addMenu(QStringLiteral("&Method"));
    QAction* load = method->addAction(QStringLiteral("Load"));
    load->setObjectName(QStringLiteral("Load1"));
    QAction* save = method->addAction(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("Save1"));
    QAction* exit = method->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(AdvStringGrid1);
    layout->addWidget(lblFootnote);
    layout->addWidget(btnDownload);
    resize(560, 560);

    SetTable(TGradientTable());

    connect(load, &QAction::triggered, this, &TfrmBinaryPump::Load1Click);
    connect(save, &QAction::triggered, this, &TfrmBinaryPump::Save1Click);
    connect(exit, &QAction::triggered, this, &TfrmBinaryPump::Exit1Click);
    connect(btnDownload, &QPushButton::clicked, this, &TfrmBinaryPump::btnDownloadClick);
    connect(AdvStringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Col) { AdvStringGrid1SelectCell(Col, Row); });
    // B follows A as soon as A is typed, so that a row never holds a stale pair.
    connect(AdvStringGrid1, &QTableWidget::cellChanged, this, [this](int Row, int Col) {
        // Only A edits in data rows matter; an A that BFromA cannot convert leaves B as it was.
        if (Col != TGradientTable::gcA || Row < 1)
            return;
        if (const auto b = TGradientTable::BFromA(AdvStringGrid1->Cells(Col, Row)))
            AdvStringGrid1->SetCells(TGradientTable::gcB, Row, *b);
    });
    // Editing follows the columns' rules: the row numbers and B are never typed.
    for (int r = 1; r <= TGradientTable::RowCount; ++r)
        for (int c = 0; c < TGradientTable::ColCount; ++c)
            if (QTableWidgetItem* item = AdvStringGrid1->item(r, c); item && !AdvStringGrid1CanEditCell(r, c))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

TGradientTable TfrmBinaryPump::Table() const {
    TGradientTable table;
    // Only the columns from gcFlow on are copied back into the table.
    for (int r = 1; r <= TGradientTable::RowCount; ++r)
        for (int c = TGradientTable::gcFlow; c < TGradientTable::ColCount; ++c)
            table.SetCell(c, r, AdvStringGrid1->Cells(c, r));
    return table;
}

void TfrmBinaryPump::SetTable(const TGradientTable& Table) {
    // Blocking signals keeps the A handler from recomputing B while the cells are filled, so a
    // loaded B stays as the table holds it.
    const QSignalBlocker block(AdvStringGrid1);
    for (int r = 0; r <= TGradientTable::RowCount; ++r)
        for (int c = 0; c < TGradientTable::ColCount; ++c) {
            AdvStringGrid1->SetCells(c, r, Table.Cell(c, r));
            // Row 0 keeps its flags; in data rows, the number and B columns lose ItemIsEditable
            // after each fill.
            if (QTableWidgetItem* item = AdvStringGrid1->item(r, c); item && r > 0 && !AdvStringGrid1CanEditCell(r, c))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
}

bool TfrmBinaryPump::AdvStringGrid1CanEditCell(int ARow, int ACol) const {
    return ARow >= 1 && ACol != TGradientTable::gcNumber && ACol != TGradientTable::gcB;
}

void TfrmBinaryPump::AdvStringGrid1SelectCell(int ACol, int ARow) {
    // Moving into a B cell fills it from that row's A; when A is blank, the user is told to enter
    // A first and B is left alone.
    if (ACol != TGradientTable::gcB || ARow < 1)
        return;
    const QString a = AdvStringGrid1->Cells(TGradientTable::gcA, ARow);
    if (a.trimmed().isEmpty()) {
        OpenShowMessage(QStringLiteral("Please enter a valid value for A% first!"));
        return;
    }
    if (const auto b = TGradientTable::BFromA(a))
        AdvStringGrid1->SetCells(ACol, ARow, *b);
}

bool TfrmBinaryPump::TableHasBlank() const {
    // When CheckRows returns a message, it is shown and the table counts as having a blank; with
    // no message the table can be saved or downloaded.
    if (const auto message = Table().CheckRows()) {
        OpenShowMessage(*message);
        return true;
    }
    return false;
}

void TfrmBinaryPump::btnDownloadClick() {
    // With a blank, CanIClose becomes false and accept() reaches done, which refuses to close.
    // FormCloseQuery then resets CanIClose, so the next Exit or close works. Without a blank the
    // dialog closes as accepted.
    CanIClose = !TableHasBlank();
    accept();
}

bool TfrmBinaryPump::FormCloseQuery() {
    // The gate lasts one try: each refusal holds for a single close attempt. For example, a
    // refused download followed by Exit closes the dialog on Exit.
    const bool can = CanIClose;
    CanIClose = true;
    return can;
}

void TfrmBinaryPump::done(int Result) {
    // Accept, reject and the window's own close all end in QDialog::done, so this one check covers
    // every way of closing.
    if (!FormCloseQuery())
        return;
    QDialog::done(Result);
}

void TfrmBinaryPump::Exit1Click() {
    reject();
}

void TfrmBinaryPump::Save1Click() {
    if (TableHasBlank())
        return;
    // The dialogs open without a nested loop: the pump's polls and the controller's writes go on meanwhile.
    QPointer<TfrmBinaryPump> self(this);
    // The callback may run after the dialog is gone, hence the QPointer; an empty path means the
    // prompt was cancelled.
    OpenPromptForFile(MethodsFolderRequest(true, TableFilter, QStringLiteral("txt")), [self](const QString& Path) {
        if (!self || Path.isEmpty())
            return;
        // The table as it stands once the file is chosen.
        if (const QString reason = WriteFileWhole(Path, self->Table().FileText(QDateTime::currentDateTime()).toUtf8());
            !reason.isEmpty())
            OpenErrorBox(QStringLiteral("Cannot write %1: %2").arg(Path, reason));
    });
}

void TfrmBinaryPump::Load1Click() {
    QPointer<TfrmBinaryPump> self(this);
    // Uses the same guard as Save; the grid changes only if the whole file loads.
    OpenPromptForFile(MethodsFolderRequest(false, TableFilter, QStringLiteral("txt")), [self](const QString& Path) {
        if (self && !Path.isEmpty())
            self->LoadTableFile(Path);
    });
}

void TfrmBinaryPump::LoadTableFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        OpenErrorBox(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return;
    }
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > TGradientTable::MaxFileSize) {
        OpenErrorBox(QStringLiteral("%1 is not a gradient table: the file is too large.").arg(path));
        return;
    }
    TGradientTable table;
    // The file is parsed into a fresh table and the grid is set only on success, so a bad file
    // leaves the grid as it was.
    if (const auto error = table.LoadFileText(QString::fromUtf8(file.readAll()))) {
        OpenErrorBox(*error);
        return;
    }
    SetTable(table);
}

void menuBinaryPumpConfigClick(QWidget* Parent, TPumpControl& Control) {
    // Opened without a nested loop: the pump's polls go on while the table is edited. The download follows an OK.
    auto* dialog = new TfrmBinaryPump(Parent);
    QPointer<QWidget> parent(Parent);
    // hadParent tells a parent destroyed before the dialog finished apart from no parent at all;
    // only a destroyed parent skips the download.
    OpenDialog(dialog, [dialog, parent, hadParent = Parent != nullptr, &Control](int Result) {
        // The program's pump goes with the window: a table confirmed as it closes is not sent.
        if (Result != QDialog::Accepted || (hadParent && !parent))
            return;
        const TGradientTable table = dialog->Table();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor on every exit, including when DownloadGradient throws.
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            Control.DownloadGradient(table);
        } catch (const std::exception& e) {
            OpenErrorBox(QString::fromUtf8(e.what()));
        }
    });
}
