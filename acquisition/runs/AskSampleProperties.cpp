#include "AskSampleProperties.h"

#include "MyUtils.h"
#include "RunValues.h"
#include "TDialogs.h"
#include "TfrmSampleProperties.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <memory>

namespace {

// One asking: the dialog, shown as often as a refused name needs, and what it fills.
struct TSampleAsk {
    TSampleAsk(TRunDatabase& Database, TSingleRunFields RunFields) : RunDatabase(Database), Fields(RunFields) {}

    QPointer<TfrmSampleProperties> Dialog;
    TRunDatabase& RunDatabase;
    TSingleRunFields Fields;
    std::function<void(const QString& Path)> LoadAndApplyMethod;
    std::function<void(bool Created)> Then;
    bool Done = false;

    // Modal to the whole program, as exec() shows it, but the event loop that runs below goes on.
    void Show() {
        Dialog->setWindowModality(Qt::ApplicationModal);
        Dialog->show();
    }

    void Finish(bool Created) {
        if (Done)
            return;
        Done = true;
        if (!Dialog) {
            if (Then)
                Then(Created);
            return;
        }
        // The dialog is hidden by now, so a box its answer opens (the run's ready question) belongs to a shown
        // window, not to the dialog that goes. Its deletion is not waited for: a deletion posted inside a device
        // wait is made only once that wait is over, and the start would wait for it with it.
        Dialog->deleteLater();
        if (Then)
            Then(Created);
    }

    // The dialog was closed with OK: the run file is created, or the name refused and asked again.
    void Accepted(const std::shared_ptr<TSampleAsk>& Self) {
        TfrmSampleProperties& d = *Dialog;
        Fields.curFilename = d.edtFileName->text();
        Fields.Sample.sPos = 0;
        Fields.Sample.sRepTotal = 1;
        Fields.Sample.sID = d.ebtSampID->text();
        Fields.Sample.sName = d.edtSampName->text();
        Fields.Sample.sSTD = 0;
        Fields.Sample.sDil = static_cast<float>(d.edtDilFct->value());
        Fields.Sample.sNotes = NotesCommaText(d.NotesLines());
        // A single run is no repeat: without this its file would be named after the last sequence row's
        // repeat, such as "Soil (2-1)".
        Fields.Repeat.repeatRow = false;

        const QString method = d.cmbMthName->currentText();
        if (method != QFileInfo(Fields.Method.mpFileName).fileName() && LoadAndApplyMethod)
            LoadAndApplyMethod(DataFolder + QStringLiteral("Methods/") + method);

        QString refusal;
        if (RunDatabase.CreateRunFile(Fields.curFilename, Fields.Repeat, Fields.Sample, Fields.Method, Fields.sMode,
                                      &refusal))
            return Finish(true);
        const QString text = !refusal.isEmpty() ? refusal
                                                : QStringLiteral("The filename: \"") + Fields.curFilename +
                                                      QStringLiteral("\" Exists or Invalid.") + QStringLiteral("\n\r") +
                                                      QStringLiteral("Please specify a new filename");
        Fields.curFilename.clear();
        OpenMessageDlg(text, mtError, mbOK, mbNone, [Self](TMsgDlgBtn) {
            if (Self->Dialog)
                Self->Show();
            else
                Self->Finish(false);
        });
    }
};

} // namespace

void AskSampleProperties(QWidget* Parent, TRunDatabase& RunDatabase, TSingleRunFields Fields,
                         std::function<void(const QString& Path)> LoadAndApplyMethod,
                         std::function<void(bool Created)> Then) {
    auto ask = std::make_shared<TSampleAsk>(RunDatabase, Fields);
    ask->LoadAndApplyMethod = std::move(LoadAndApplyMethod);
    ask->Then = std::move(Then);
    ask->Dialog = new TfrmSampleProperties(Parent);
    ask->Dialog->SelectMethod(QFileInfo(Fields.Method.mpFileName).fileName());
    QObject::connect(ask->Dialog, &QDialog::finished, ask->Dialog, [ask](int Result) {
        // The answer runs from the event loop: whatever it throws (a method that cannot be read, a run file the
        // engine refuses) is shown, and the start goes no further.
        if (Result != QDialog::Accepted || !ask->Dialog)
            return ask->Finish(false);
        try {
            ask->Accepted(ask);
        } catch (const std::exception& e) {
            // No run file stands for the name taken.
            ask->Fields.curFilename.clear();
            OpenErrorBox(QString::fromUtf8(e.what()));
            ask->Finish(false);
        }
    });
    ask->Show();
}
