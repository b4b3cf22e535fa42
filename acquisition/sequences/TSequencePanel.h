#pragma once
// The "Sequence" panel `AdvPanelSeq`: the tool bar (open, save, clear, cut, copy, paste, start, stop, add
// several) over the sequence table, which shows a TSequence. Start and Stop belong to the run controller: the main
// window connects them to it and shows on them what the run's state allows; the other commands are handled here.
// Sequence files live in DataFolder + "Sequences".

#include <QWidget>

class QToolButton;
class TSequence;
class TSequenceGrid;

class TSequencePanel : public QWidget {
    Q_OBJECT
public:
    // Shows Sequence, or a sequence of its own when none is given.
    explicit TSequencePanel(QWidget* Parent = nullptr, TSequence* Sequence = nullptr);

    TSequenceGrid* asgSequence;
    QToolButton* btnSeqOpen;
    QToolButton* btnSeqSave;
    QToolButton* btnSeqClear;
    QToolButton* btnSeqCut;
    QToolButton* btnSeqCopy;
    QToolButton* btnSeqPaste;
    QToolButton* btnSeqStart;
    QToolButton* btnSeqStop;
    QToolButton* btnSeqMultiAdd;

    static QString SequencesFolder();

    // Reads a sequence file into the table; false, with a message and the table as it was, when the file cannot
    // be read or is too large.
    bool OpenSequenceFile(const QString& Path);
    // Writes the table whole to a new file that replaces Path only once written; false, with a message, on
    // failure (a file already at Path stays as it was).
    bool SaveSequenceFile(const QString& Path);

    // Shows what the run's state allows: Start while a sequence may start, Stop while one runs; while it runs,
    // the commands that would replace its rows (open, clear) are off.
    void ShowRunCommands(bool MayStart, bool Running);

public slots:
    void btnSeqOpenClick();
    void btnSeqSaveClick();
    void btnSeqClearClick();
    void btnSeqCutClick();
    void btnSeqCopyClick();
    void btnSeqPasteClick();
    void btnSeqMultiAddClick();
};
