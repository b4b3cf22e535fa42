// The axis and zoom controls of the two chromatogram tabs: each tab's controls are driven by one
// TChartViewControls; the handlers of the main window hand over to it.

#include "TMain.h"

#include <qcustomplot.h>

namespace {

TChartViewWidgets WidgetsOf(const TAxisControls& Axis) {
    TChartViewWidgets w;
    w.Auto = {Axis.ChkXMin, Axis.ChkXMax, Axis.ChkYMin, Axis.ChkYMax};
    w.Edit = {Axis.EdXMin, Axis.EdXMax, Axis.EdYMin, Axis.EdYMax};
    w.XApply = Axis.XApply;
    w.YApply = Axis.YApply;
    w.ZoomIn = Axis.TBtnZoomIn;
    w.ZoomOut = Axis.TBtnZoomOut;
    return w;
}

} // namespace

void TMain::CreateChartViewControls() {
    s_View = new TChartViewControls(s_Graph, WidgetsOf(s_Axis), this);
    s_View->SetReading(s_Reading);
    a_View = new TChartViewControls(a_Graph, WidgetsOf(a_Axis), this);
    a_View->SetReading(a_Reading);
}

void TMain::s_ChkXMinClick() {
    s_View->ChkXMinClick();
}
void TMain::s_ChkXMaxClick() {
    s_View->ChkXMaxClick();
}
void TMain::s_ChkYMinClick() {
    s_View->ChkYMinClick();
}
void TMain::s_ChkYMaxClick() {
    s_View->ChkYMaxClick();
}
void TMain::s_EdXMinKeyDown(int Key) {
    s_View->EdXMinKeyDown(Key);
}
void TMain::s_EdXMaxKeyDown(int Key) {
    s_View->EdXMaxKeyDown(Key);
}
void TMain::s_EdYMinKeyDown(int Key) {
    s_View->EdYMinKeyDown(Key);
}
void TMain::s_EdYMaxKeyDown(int Key) {
    s_View->EdYMaxKeyDown(Key);
}
void TMain::s_XApplyClick() {
    s_View->XApplyClick();
}
void TMain::s_YApplyClick() {
    s_View->YApplyClick();
}
void TMain::s_TBtnZoomInClick() {
    s_View->TBtnZoomInClick();
}
void TMain::s_TBtnZoomOutClick() {
    s_View->TBtnZoomOutClick();
}

void TMain::a_ChkXMinClick() {
    a_View->ChkXMinClick();
}
void TMain::a_ChkXMaxClick() {
    a_View->ChkXMaxClick();
}
void TMain::a_ChkYMinClick() {
    a_View->ChkYMinClick();
}
void TMain::a_ChkYMaxClick() {
    a_View->ChkYMaxClick();
}
void TMain::a_EdXMinKeyDown(int Key) {
    a_View->EdXMinKeyDown(Key);
}
void TMain::a_EdXMaxKeyDown(int Key) {
    a_View->EdXMaxKeyDown(Key);
}
void TMain::a_EdYMinKeyDown(int Key) {
    a_View->EdYMinKeyDown(Key);
}
void TMain::a_EdYMaxKeyDown(int Key) {
    a_View->EdYMaxKeyDown(Key);
}
void TMain::a_XApplyClick() {
    a_View->XApplyClick();
}
void TMain::a_YApplyClick() {
    a_View->YApplyClick();
}
void TMain::a_TBtnZoomInClick() {
    a_View->TBtnZoomInClick();
}
void TMain::a_TBtnZoomOutClick() {
    a_View->TBtnZoomOutClick();
}
