/*
 * A dialog around a TMethodEditor, with the folder's "*.xml" files on the left, an inspector bar
 * over Editor.Items on the right, and a toolbar above. Each widget event is forwarded to Editor,
 * then the inspector is refreshed, either the one changed row or every row (-1). Save and print
 * results may arrive after the dialog is gone, so their callbacks hold a QPointer and return when
 * it is null. A "name too long" outcome opens Save As again through a single-shot timer.
 * menuMthEditorClick builds the dialog, points it at the folder of the method in force, and shows
 * it.
 */
#include "TfrmMethodEditor.h"

#include "MyUtils.h"
#include "TDialogs.h"
#include "TInspectorBar.h"
#include "TMethodSheet.h"
#include "TMethodStore.h"
#include "TPrintToFile.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each button gets an object name, text and tooltip; the caller connects its click.
QToolButton* ToolButton(QWidget* Parent, const char* Name, const QString& Text, const QString& Hint) {
    auto* button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setText(Text);
    button->setToolTip(Hint);
    return button;
}

// The method sheet's texts from the editor's rows.
TMethodItems ItemsOf(const QList<TInspectorItem>& Rows) {
    // Rows must hold an entry for every ir index read below; the texts are copied as shown,
    // without conversion.
    TMethodItems items;
    items.Gain = Rows[irGain].Text;
    items.Mode = Rows[irMode].Text;
    items.Pump1Speed = Rows[irPump1Speed].Text;
    items.Pump2Speed = Rows[irPump2Speed].Text;
    items.Primary = Rows[irPrimary].Text;
    items.Boost = Rows[irBoost].Text;
    items.FilterFactor = Rows[irFilterFactor].Text;
    items.InjectPort = Rows[irInjectPort].Text;
    items.InjectTwice = Rows[irInjectTwice].Text;
    items.LoadTime = Rows[irLoadTime].Text;
    items.RunTime = Rows[irRunTime].Text;
    items.FileName = Rows[irFileName].Text;
    items.DateCreated = Rows[irDateCreated].Text;
    items.DateModified = Rows[irDateModified].Text;
    return items;
}

} // namespace

TfrmMethodEditor::~TfrmMethodEditor() {
    // The rows are a member, gone before the child widgets: an editor losing its focus then must find none.
    InspectorBar1->SetItems(nullptr);
}

TfrmMethodEditor::TfrmMethodEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMethodEditor"));
    setWindowTitle(QStringLiteral("Method Editor"));

    btnClear = ToolButton(this, "btnClear", QStringLiteral("Clear"), QStringLiteral("Clear the method properties"));
    btnSave = ToolButton(this, "btnSave", QStringLiteral("Save"), QStringLiteral("Save the method"));
    btnSaveAs =
        ToolButton(this, "btnSaveAs", QStringLiteral("Save As"), QStringLiteral("Save the method as a new file"));
    btnPrint = ToolButton(this, "btnPrint", QStringLiteral("Print"), QStringLiteral("Print the method"));
    btnExit = ToolButton(this, "btnExit", QStringLiteral("Exit"), QStringLiteral("Close the editor"));
    lblFiles = new QLabel(QStringLiteral("Method Files List"), this);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    InspectorBar1 = new TInspectorBar(this);
    // The bar keeps a pointer into Editor.Items, which is why the destructor detaches it before
    // the member is destroyed.
    InspectorBar1->SetItems(&Editor.Items);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single shot: each "name too long" outcome starts at most one retry, run from the event loop
    // 250 ms later instead of inside the save callback.
    Timer1->setSingleShot(true);
    Timer1->setInterval(250);

    auto* toolbar = new QHBoxLayout;
    for (QToolButton* b : {btnClear, btnSave, btnSaveAs, btnPrint, btnExit})
        toolbar->addWidget(b);
    toolbar->addStretch();
    auto* files = new QVBoxLayout;
    files->addWidget(lblFiles);
    files->addWidget(FileListBox1);
    auto* body = new QHBoxLayout;
    body->addLayout(files, 1);
    body->addWidget(InspectorBar1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(body);
    // The dialog has a fixed size and cannot be resized.
    setFixedSize(720, 480);

    connect(FileListBox1, &QListWidget::itemClicked, this, [this] { FileListBox1Click(); });
    connect(btnClear, &QToolButton::clicked, this, &TfrmMethodEditor::btnClearClick);
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(false); });
    connect(btnSaveAs, &QToolButton::clicked, this, [this] { btnSaveClick(true); });
    connect(btnPrint, &QToolButton::clicked, this, &TfrmMethodEditor::btnPrintClick);
    connect(btnExit, &QToolButton::clicked, this, &TfrmMethodEditor::btnExitClick);
    connect(Timer1, &QTimer::timeout, this, &TfrmMethodEditor::Timer1Timer);
    // A combo change touches one row, so only that row is redrawn.
    connect(InspectorBar1, &TInspectorBar::EditComboChange, this, [this](int Item, int Index) {
        Editor.EditComboChange(Item, Index);
        InspectorBar1->Refresh(Item);
    });
    connect(InspectorBar1, &TInspectorBar::EditText, this, [this](int Item, const QString& Text) {
        QString text = Text;
        Editor.SetEditText(Item, text);
        InspectorBar1->Refresh(Item);
    });

    // The methods folder, with no file selected; menuMthEditorClick may move it to the folder of
    // the method in force.
    SetFolder(TMethodStore::MethodsFolder());
}

void TfrmMethodEditor::SetFolder(const QString& Folder, const QString& FileName) {
    Editor.Folder = Folder;
    RereadFiles(FileName);
}

// The list is cleared first, so if no name equals Select there is no current item and SelectedFile
// ends up empty.
void TfrmMethodEditor::RereadFiles(const QString& Select) {
    FileListBox1->clear();
    QStringList names;
    ListFiles(Editor.Folder, QStringLiteral("*.xml"), names);
    const QFileIconProvider icons;
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(icons.icon(QFileInfo(QDir(Editor.Folder).filePath(name))), name);
        FileListBox1->addItem(item);
        if (name == Select)
            FileListBox1->setCurrentItem(item);
    }
    Editor.SelectedFile =
        FileListBox1->currentItem() ? QDir(Editor.Folder).filePath(FileListBox1->currentItem()->text()) : QString();
}

void TfrmMethodEditor::FileListBox1Click() {
    // SelectedFile is set before the editor's handler runs, so that handler works with the path
    // just clicked.
    Editor.SelectedFile =
        FileListBox1->currentItem() ? QDir(Editor.Folder).filePath(FileListBox1->currentItem()->text()) : QString();
    Editor.FileListBox1Click();
    InspectorBar1->Refresh(-1);
}

void TfrmMethodEditor::btnClearClick() {
    Editor.btnClearClick();
    // The list selection is cleared too, so no file appears chosen for the cleared properties.
    FileListBox1->setCurrentItem(nullptr);
    FileListBox1->clearSelection();
    InspectorBar1->Refresh(-1);
}

void TfrmMethodEditor::btnSaveClick(bool SaveAs) {
    // The save dialog opens without a nested loop, so the outcome may arrive after this dialog has
    // been closed and deleted.
    QPointer<TfrmMethodEditor> self(this);
    Editor.btnSaveClick(SaveAs, [self](TMethodEditor::TSaveOutcome Outcome) {
        if (!self)
            return;
        self->InspectorBar1->Refresh(-1);
        if (Outcome == TMethodEditor::soNameTooLong && self->Editor.RetryAfterNameTooLong())
            self->Timer1->start();
        // Only a successful Save As can add a file, so only then is the list reread, with the new
        // file selected by name.
        if (self->Editor.LastSaveWasSaveAs() && Outcome == TMethodEditor::soSaved)
            self->RereadFiles(QFileInfo(self->Editor.SelectedFile).fileName());
    });
}

void TfrmMethodEditor::Timer1Timer() {
    // Only Save As asks for another name; a plain Save of a long name would fail the same way again.
    btnSaveClick(true);
}

void TfrmMethodEditor::btnPrintClick() {
    QPointer<TfrmMethodEditor> self(this);
    // Guarded like the save callback: without a PrintDialog hook, the platform dialog calls this
    // later.
    auto print = [self](QPrinter& Printer) {
        if (!self)
            return;
        try {
            // Capturing by reference is enough here, because PrintChecked runs the sheet callback
            // before returning.
            PrintChecked(Printer, [&](QPagedPaintDevice& Device) {
                PrintMethodSheet(Device, ItemsOf(self->Editor.Items), self->Editor.SelectedFile);
            });
        } catch (const std::exception& e) {
            OpenErrorBox(QString::fromUtf8(e.what()));
        }
    };
    if (!PrintDialog)
        return OpenPrintDialog(this, print);
    QPrinter printer(QPrinter::HighResolution);
    if (PrintDialog(printer))
        print(printer);
}

// When the method in force has a file, the editor opens in that file's folder with the file
// selected; otherwise it stays in the methods folder.
void menuMthEditorClick(QWidget* Parent, const TMethodStore& Store, const QString& InstrumentType) {
    auto* editor = new TfrmMethodEditor(Parent);
    editor->inst = InstrumentType;
    const QString path = Store.MthProperties.mpFileName;
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        editor->SetFolder(info.absolutePath(), info.fileName());
    }
    // Runs even with nothing selected, in which case SelectedFile is empty when the handler sees
    // it.
    editor->Editor.FileListBox1Click();
    editor->InspectorBar1->Refresh(-1);
    // Opened without a nested loop: a write to the temperature controller goes on while the editor is open.
    OpenDialog(editor);
}
