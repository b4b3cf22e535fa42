/*
 * Lays out a toolbar above a TSequenceGrid and routes each button either to the grid or to reading
 * and writing sequence files. Open, Save and Add Samples show their dialogs through callbacks
 * instead of a nested loop. Each callback holds a QPointer to the panel and does nothing once the
 * panel is gone. ShowRunCommands enables Start and Stop and blocks Open and Clear while a sequence
 * runs.
 */
#include "TSequencePanel.h"

#include "MyUtils.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TFileWrite.h"
#include "TSequenceFile.h"
#include "TSequenceGrid.h"
#include "TfrmSeqMultiAdd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const SequenceFilter = "Quelbo+ Sequence (*.seq)|*.seq";

} // namespace

TSequencePanel::TSequencePanel(QWidget* Parent, TSequence* Sequence) : QWidget(Parent) {
    setObjectName(QStringLiteral("AdvPanelSeq"));
    setWindowTitle(QStringLiteral("Sequence"));
    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const char* Name, const char* Text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(QString::fromLatin1(Text));
        b->setToolTip(QString::fromLatin1(Text));
        bar->addWidget(b);
        return b;
    };
    btnSeqOpen = button("btnSeqOpen", "Open");
    btnSeqSave = button("btnSeqSave", "Save");
    btnSeqClear = button("btnSeqClear", "Clear");
    btnSeqCut = button("btnSeqCut", "Cut");
    btnSeqCopy = button("btnSeqCopy", "Copy");
    btnSeqPaste = button("btnSeqPaste", "Paste");
    for (const char* name : {"ToolButton7", "ToolButton8", "ToolButton9"})
        button(name, "")->setEnabled(false);
    btnSeqStart = button("btnSeqStart", "Start");
    btnSeqStop = button("btnSeqStop", "Stop");
    // This runs before the last button is made; it needs only Open, Clear, Start and Stop, which
    // all exist by now.
    ShowRunCommands(false, false);
    btnSeqMultiAdd = button("btnSeqMultiAdd", "Add Samples");
    bar->addStretch();

    asgSequence = new TSequenceGrid(this, Sequence);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("<b>Sequence</b>"), this));
    layout->addLayout(bar);
    layout->addWidget(asgSequence);

    connect(btnSeqOpen, &QToolButton::clicked, this, &TSequencePanel::btnSeqOpenClick);
    connect(btnSeqSave, &QToolButton::clicked, this, &TSequencePanel::btnSeqSaveClick);
    connect(btnSeqClear, &QToolButton::clicked, this, &TSequencePanel::btnSeqClearClick);
    connect(btnSeqCut, &QToolButton::clicked, this, &TSequencePanel::btnSeqCutClick);
    connect(btnSeqCopy, &QToolButton::clicked, this, &TSequencePanel::btnSeqCopyClick);
    connect(btnSeqPaste, &QToolButton::clicked, this, &TSequencePanel::btnSeqPasteClick);
    connect(btnSeqMultiAdd, &QToolButton::clicked, this, &TSequencePanel::btnSeqMultiAddClick);
}

QString TSequencePanel::SequencesFolder() {
    return DataFolder + QStringLiteral("Sequences");
}

void TSequencePanel::ShowRunCommands(bool MayStart, bool Running) {
    btnSeqStart->setEnabled(MayStart);
    btnSeqStop->setEnabled(Running);
    for (QToolButton* b : {btnSeqOpen, btnSeqClear})
        b->setEnabled(!Running);
}

// Refuses with a message when the file will not open, is over MaxBytes or has over MaxLines lines;
// otherwise the result of LoadRows is returned.
bool TSequencePanel::OpenSequenceFile(const QString& Path) {
    const QString refusal = QStringLiteral("Cannot open the sequence file \"") + Path + QStringLiteral("\": ");
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBox(refusal + file.errorString());
        return false;
    }
    // Read one byte past the bound, so that a larger file is noticed without reading it whole.
    const QByteArray bytes = file.read(SequenceFile::MaxBytes + 1);
    if (bytes.size() > SequenceFile::MaxBytes) {
        ErrorBox(refusal + QStringLiteral("it is too large for a sequence (at most %1 MB).")
                               .arg(SequenceFile::MaxBytes / (1024 * 1024)));
        return false;
    }
    const std::optional<QList<QStringList>> rows = SequenceFile::Read(bytes);
    // The size was already checked, so only too many lines leave Read without a result.
    if (!rows) {
        ErrorBox(refusal +
                 QStringLiteral("it is too large for a sequence (at most %1 rows).").arg(SequenceFile::MaxLines));
        return false;
    }
    return asgSequence->Sequence().LoadRows(*rows);
}

bool TSequencePanel::SaveSequenceFile(const QString& Path) {
    // WriteFileWhole reports an empty reason on success, otherwise the text shown in the error
    // box.
    const QString reason = WriteFileWhole(Path, SequenceFile::Write(asgSequence->FileRows()));
    if (reason.isEmpty())
        return true;
    ErrorBox(QStringLiteral("Cannot write the sequence file \"") + Path + QStringLiteral("\": ") + reason);
    return false;
}

void TSequencePanel::btnSeqOpenClick() {
    // Opening is refused while any row is locked. The folder is created so the dialog can start in
    // it.
    if (asgSequence->Sequence().LockedRows() > 0)
        return;
    QDir().mkpath(SequencesFolder());
    TFileDialogRequest request;
    request.InitialDir = SequencesFolder();
    request.DefaultExt = QStringLiteral("*.seq");
    request.Filter = QString::fromLatin1(SequenceFilter);
    QPointer<TSequencePanel> self(this);
    OpenPromptForFile(request, [self](const QString& Path) {
        // A sequence started while the dialog was open keeps its rows.
        if (self && !Path.isEmpty() && self->asgSequence->Sequence().LockedRows() == 0)
            Guarded([&] { self->OpenSequenceFile(Path); });
    });
}

void TSequencePanel::btnSeqSaveClick() {
    QDir().mkpath(SequencesFolder());
    TFileDialogRequest request;
    request.Save = true;
    request.InitialDir = SequencesFolder();
    request.OverwritePrompt = true;
    request.DefaultExt = QStringLiteral("*.seq");
    request.Filter = QString::fromLatin1(SequenceFilter);
    // Opened without a nested loop: a sequence running meanwhile goes on while the user chooses the file.
    QPointer<TSequencePanel> self(this);
    OpenPromptForFile(request, [self](QString Path) {
        if (!self || Path.isEmpty())
            return;
        // A name with no suffix gets .seq: run becomes run.seq, while run.txt is kept.
        if (QFileInfo(Path).suffix().isEmpty())
            Path += QStringLiteral(".seq");
        Guarded([&] { self->SaveSequenceFile(Path); });
    });
}

void TSequencePanel::btnSeqClearClick() {
    asgSequence->ClearTable();
}

void TSequencePanel::btnSeqCutClick() {
    asgSequence->CopySelection(true);
}

void TSequencePanel::btnSeqCopyClick() {
    asgSequence->CopySelection(false);
}

void TSequencePanel::btnSeqPasteClick() {
    asgSequence->Paste();
}

void TSequencePanel::btnSeqMultiAddClick() {
    // Samples are added while a sequence runs: the dialog opens without a nested loop, the sequence's moves and
    // its load going on meanwhile.
    auto* dialog = new TfrmSeqMultiAdd(window());
    QPointer<TSequencePanel> self(this);
    // The dialog's values are read only when it was accepted and the panel still exists.
    OpenDialog(dialog, [self, dialog](int Result) {
        if (self && Result == QDialog::Accepted)
            Guarded([&] { self->asgSequence->AddSamples(dialog->Values()); });
    });
}
