// A new link's settings, and what setting the instrument kind changes.

#include "TDilutor.h"
#include "TTestLink.h"

#include <gtest/gtest.h>

// A default-constructed link is expected to be a closed itTobrin line at 2400 Bd, 7 data bits, no
// parity and 2 stop bits, with DTR raised and RTS low, every trigger field at zero and no dilutor.
// The kind tests below start from these values.
TEST(TComPortKindTest, NewLinkIsAClosedDetectorLineWithNoTriggers) {
    TTestLink link;
    EXPECT_EQ(link.InstrumentType(), itTobrin);
    EXPECT_EQ(link.FDescription, "Tobrin");
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(link.Baud(), 2400);
    EXPECT_EQ(link.DataBits(), 7);
    EXPECT_EQ(link.Parity(), paNone);
    EXPECT_EQ(link.StopBits(), 2);
    EXPECT_TRUE(link.DTR());
    EXPECT_FALSE(link.RTS());
    EXPECT_EQ(link.TrigMS, 0);
    EXPECT_EQ(link.TrigTimerDSR, 0);
    EXPECT_EQ(link.TrigTimerComCheck, 0);
    EXPECT_EQ(link.FVersion, 68);
    EXPECT_EQ(link.PumpCheckTicks, 72);
    EXPECT_EQ(link.Dilutor(), nullptr) << "only an autosampler link has a dilutor";
}

// One row per kind, giving what SetInstrumentType is expected to leave on a fresh link. Depth is
// compared as text with zPosition, and Racks with _rack0 to _rack4. Dilutor only says whether a
// dilutor object exists.
struct TKindCase {
    TInstrumentType Kind;
    const char* Description;
    qint32 Baud;
    int DataBits;
    int StopBits;
    const char* Depth;
    std::array<int, 5> Racks;
    bool Dilutor;
};

// From a new link (2400 Bd, 7 data bits, 2 stop bits, no depth, no racks).
const TKindCase KindCases[] = {
    {itAA, "AA", 2400, 7, 2, "", {0, 0, 0, 0, 0}, false},
    {itVastrel, "Vastrel", 2400, 7, 2, "", {0, 0, 0, 0, 0}, false},
    {itFennick, "Fennick", 2400, 7, 2, "", {0, 0, 0, 0, 0}, false},
    {itMarwend, "Marwend", 2400, 7, 2, "", {0, 0, 0, 0, 0}, false},
    {itCetac, "CETAC", 9600, 8, 1, "140", {10, 21, 21, 21, 21}, true},
    {it73100, "73100", 9600, 8, 1, "160", {6, 24, 24, 24, 6}, true},
    {itSSIpump, "Pump", 9600, 8, 1, "", {0, 0, 0, 0, 0}, false},
    {it73110, "73110", 9600, 8, 1, "160", {5, 24, 24, 24, 24}, true},
    {it73120, "73120", 9600, 8, 1, "", {0, 0, 0, 0, 0}, true},
};

TEST(TComPortKindTest, KindSetsDescriptionLineAndRackDefaults) {
    // Each row gets its own fresh link, so no row sees what an earlier kind change left behind.
    // SCOPED_TRACE tags any failure with the row's description.
    for (const TKindCase& c : KindCases) {
        SCOPED_TRACE(c.Description);
        TTestLink link;
        link.SetInstrumentType(c.Kind);
        EXPECT_EQ(link.InstrumentType(), c.Kind);
        EXPECT_EQ(link.FDescription, c.Description);
        EXPECT_EQ(link.Baud(), c.Baud);
        EXPECT_EQ(link.DataBits(), c.DataBits);
        EXPECT_EQ(link.StopBits(), c.StopBits);
        EXPECT_EQ(link.Parity(), paNone);
        EXPECT_EQ(link.zPosition, c.Depth);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array<int, 5>{link._rack0, link._rack1, link._rack2, link._rack3, link._rack4}), c.Racks);
        // No row sets _rack5, so it must stay 0 for every kind.
        EXPECT_EQ(link._rack5, 0);
        // This is an ASSERT rather than an EXPECT because the block below dereferences Dilutor(),
        // which would be null if presence were wrong.
        ASSERT_EQ(link.Dilutor() != nullptr, c.Dilutor);
        if (c.Dilutor) {
            EXPECT_EQ(link.Dilutor()->DilutorType, dtMultiPortValve);
            EXPECT_FALSE(link.Dilutor()->UseDilutor);
        }
    }
}

// One link is walked through it73100, itCetac, it73120, itVastrel and back to itCetac, to show
// which settings each change overwrites and which it leaves alone.
TEST(TComPortKindTest, KindChangesKeepWhatTheNewKindDoesNotSet) {
    TTestLink link;
    // Parity is set before any kind change, so the check after itVastrel shows that no kind in the
    // chain resets it.
    link.SetParity(paEven);
    link.SetInstrumentType(it73100);
    // The pointer is kept so that the test can later show the same object comes back after a
    // detour through a detector kind.
    TDilutor* dilutor = link.Dilutor();
    dilutor->PrimingPos = "5";
    // Going from it73100 to itCetac replaces 73100's depth 160 and racks 6,24,24,24,6 with CETAC's
    // 140 and 10,21,21,21,21.
    link.SetInstrumentType(itCetac);
    EXPECT_EQ(link.zPosition, "140");
    EXPECT_EQ((std::array<int, 5>{link._rack0, link._rack1, link._rack2, link._rack3, link._rack4}),
              (std::array<int, 5>{10, 21, 21, 21, 21}));
    // it73120 has an empty depth and zero racks in KindCases, meaning it sets none of its own, so
    // CETAC's 140 and 21 survive.
    link.SetInstrumentType(it73120);
    EXPECT_EQ(link.zPosition, "140");
    EXPECT_EQ(link._rack1, 21);
    // A detector kind leaves the line as it is; no kind touches the parity.
    link.SetInstrumentType(itVastrel);
    // 9600 is the line left over from the autosampler kinds; switching to itVastrel does not
    // restore 2400.
    EXPECT_EQ(link.Baud(), 9600);
    EXPECT_EQ(link.Parity(), paEven);
    // The dilutor goes with the autosampler kinds and keeps its settings through a change of model.
    EXPECT_EQ(link.Dilutor(), nullptr);

    // Setting the current kind again changes nothing, even what the main window set meanwhile.
    link.SetInstrumentType(itCetac);
    // Pointer equality shows that the dilutor handed back is the one created under it73100, not a
    // new one with default settings.
    EXPECT_EQ(link.Dilutor(), dilutor);
    EXPECT_EQ(dilutor->PrimingPos, "5");
    // Each of these four edits differs from CETAC's defaults (140, 10, "CETAC", 9600), so any
    // default reapplied by the repeated call below would show in one of the four checks.
    link.zPosition = "150";
    link._rack0 = 3;
    link.FDescription = "CETAC ASX";
    link.SetBaud(19200);
    link.SetInstrumentType(itCetac);
    EXPECT_EQ(link.zPosition, "150");
    EXPECT_EQ(link._rack0, 3);
    EXPECT_EQ(link.FDescription, "CETAC ASX");
    EXPECT_EQ(link.Baud(), 19200);
}
