#pragma once
// The dialog seam of the child programs: every box is answered OK and told on standard error, so that the test
// reading the child's output sees what the program said; file dialogs, folder choices and input queries are
// cancelled.

#include "TDialogs.h"

#include <cstdio>

class TToldAnswers : public TDialogSeam {
public:
    TMsgDlgBtn Message(const TMessageRequest& Request) override {
        std::fprintf(stderr, "box: %s\n", Request.Text.toLocal8Bit().constData());
        return mbOK;
    }
    QStringList FileDialog(const TFileDialogRequest&) override { return {}; }
    QString SelectDirectory(const QString&, const QString&) override { return {}; }
    bool InputQuery(const TInputRequest&, QString&) override { return false; }
    void Beep() override {}
};
