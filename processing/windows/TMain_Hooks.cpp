// Operations the project operations call on the window that belong to no single tab.

#include "TMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

void TMain::EnableCalibrationControls(bool Value) {
    for (QWidget* w : std::initializer_list<QWidget*>{c_SampleList, c_CmboMeasuredBy, c_EdSlope, c_EdIntercept,
                                                      c_EdCoeffitient, c_TBtnPrint})
        w->setEnabled(Value);
}

void TMain::SmoothedStandardSeries(std::vector<double>& X, std::vector<double>& Y) {
    X = s_Curve.X;
    Y = s_Curve.Y;
}
