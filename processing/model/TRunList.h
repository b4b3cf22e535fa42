#pragma once
// The list of open runs of one chromatogram tab, standards or samples alike: adding runs (copied into the
// project's folder for the kind, never over a file there), removing them (the copy renamed until the next save)
// and clearing the list. It works on the project state; reading and showing a run is the caller's, through the
// load step it passes in. What goes wrong is added to the state's problems, never shown.

#include "ProjectState.h"

#include <QString>
#include <QStringList>
#include <functional>

enum TRunKind { rkStandards, rkSamples };

class TRunList {
public:
    TRunList(TProjectState& State, TRunKind Kind) : FState(State), FKind(Kind) {}

    TRunKind Kind() const { return FKind; }
    int Count() const;
    int Current() const;
    void SetCurrent(int Index);
    int Limit() const;
    QString Folder() const;
    QString Name(int Index) const;
    QStringList Names() const;
    // What is known against entry Index (usable for an index out of range).
    const TRunEntryState& Entry(int Index) const;

    // Whether a run may be added at all: false, with the problem given, without a project or without room.
    bool CanAdd() const;

    // Reads and shows the run of that name, entry Index of the list (counted already); false when the run could
    // not be read or holds nothing usable (the problem given).
    using TLoad = std::function<bool(const QString& Name, int Index)>;

    struct TAddResult {
        bool Refused = false; // more files chosen than there is room for; nothing added
        int Added = 0;
    };
    // Adds the chosen files in order: each is copied into the folder and loaded. A file whose name is already
    // in the folder is skipped with "This File is already open!", and so is a run that Quelbo+ is still recording;
    // a copy or read failure ends the adding (a copy that cannot be read is removed again). Step is called after
    // each added run.
    TAddResult Add(const QStringList& Files, const TLoad& Load, const std::function<void()>& Step = {});

    // Takes a run already in the folder as the next entry (opening a project); false without room.
    bool Append(const QString& Name);

    // Renames the run copy (and a standard's concentration file) to the removed names and closes the list up.
    // False, with the problem given, when the copy cannot be renamed. The row to make current afterwards is
    // returned in NewRow.
    bool Remove(int Row, int& NewRow);

    // Forgets every run; the folder is left as it is.
    void Clear();

private:
    void ResetEntry(int Index, const QString& Name);
    void MoveEntry(int To, int From);

    TProjectState& FState;
    TRunKind FKind;
};
