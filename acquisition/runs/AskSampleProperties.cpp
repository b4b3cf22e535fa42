#include "AskSampleProperties.h"

#include "MyUtils.h"
#include "RunValues.h"
#include "TDialogs.h"
#include "TfrmSampleProperties.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

bool AskSampleProperties(QWidget* Parent, TRunDatabase& RunDatabase, TSingleRunFields Fields,
                         const std::function<void(const QString& Path)>& LoadAndApplyMethod) {
    TfrmSampleProperties dialog(Parent);
    dialog.SelectMethod(QFileInfo(Fields.Method.mpFileName).fileName());
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        Fields.curFilename = dialog.edtFileName->text();
        Fields.Sample.sPos = 0;
        Fields.Sample.sRepTotal = 1;
        Fields.Sample.sID = dialog.ebtSampID->text();
        Fields.Sample.sName = dialog.edtSampName->text();
        Fields.Sample.sSTD = 0;
        Fields.Sample.sDil = static_cast<float>(dialog.edtDilFct->value());
        Fields.Sample.sNotes = NotesCommaText(dialog.NotesLines());
        // A single run is no repeat: without this its file would be named after the last sequence row's
        // repeat, such as "Soil (2-1)".
        Fields.Repeat.repeatRow = false;

        const QString method = dialog.cmbMthName->currentText();
        if (method != QFileInfo(Fields.Method.mpFileName).fileName() && LoadAndApplyMethod)
            LoadAndApplyMethod(DataFolder + QStringLiteral("Methods/") + method);

        QString refusal;
        if (RunDatabase.CreateRunFile(Fields.curFilename, Fields.Repeat, Fields.Sample, Fields.Method, Fields.sMode,
                                      &refusal))
            return true;
        if (refusal.isEmpty())
            MessageDlg(QStringLiteral("The filename: \"") + Fields.curFilename +
                           QStringLiteral("\" Exists or Invalid.") + QStringLiteral("\n\r") +
                           QStringLiteral("Please specify a new filename"),
                       mtError, mbOK);
        else
            MessageDlg(refusal, mtError, mbOK);
        Fields.curFilename.clear();
    }
}
