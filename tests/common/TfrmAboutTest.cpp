/*
 * Tests the about dialog against version information registered for the test program's own path.
 * TOwnVersion builds a record with BuildVersionBlock and registers it before the dialog is
 * constructed, because the checks read the title and labels straight after construction. Labels
 * are found by object name. The link label either hands the web address to QDesktopServices,
 * caught here by TUrlCatcher, or reports through the scripted dialogs that no browser started.
 */
#include "TfrmAbout.h"
#include "TDialogs.h"
#include "TVerInfoRes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Gives the running test program a version record for the lifetime of the guard.
class TOwnVersion {
public:
    explicit TOwnVersion(const QString& Product, const QString& WebAddress = QString()) {
        TVersionRecord r;
        const quint16 version[4] = {3, 2, 1, 0};
        std::copy(std::begin(version), std::end(version), r.FileVersion);
        if (!Product.isNull())
            r.Strings = {{QStringLiteral("ProductName"), Product},
                         {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright (C) Quelbo")}};
        if (!WebAddress.isNull())
            r.Strings.append({QStringLiteral("WebAddress"), WebAddress});
        // The key is the running program's path, the one the dialog looks up. The destructor
        // unregisters it so later tests do not see this record.
        RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(r));
    }
    ~TOwnVersion() { UnregisterVersionInfo(QApplication::applicationFilePath()); }
};

QString LabelText(const QWidget& Form, const char* Name) {
    const auto* l = Form.findChild<QLabel*>(QLatin1String(Name));
    // A missing label yields a placeholder text, so the comparison fails with a readable value
    // instead of dereferencing null.
    return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(Name));
}

// Receives the web address instead of a browser.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it must stay a slot named
    // Open. The moc include at the end generates that.
    void Open(const QUrl& Url) { Urls << Url; }
};

} // namespace

const QString MakerAddress = QStringLiteral("https://quelbo.test/plus");

TEST(TfrmAboutTest, ShowsProductNameAndFileVersionOfTheRunningProgram) {
    TOwnVersion own(QStringLiteral("Quelbo Calc+"), MakerAddress);
    TfrmAbout frm;
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("About Quelbo Calc+"));
    EXPECT_EQ(LabelText(frm, "lblProductName"), QStringLiteral("Quelbo Calc+"));
    EXPECT_TRUE(frm.findChild<QLabel*>(QStringLiteral("lblProductName"))->font().bold());
    EXPECT_EQ(LabelText(frm, "lblVersion"), QStringLiteral("Version 3.2.1.0"));
    EXPECT_EQ(LabelText(frm, "lblCopyright"), QStringLiteral("Copyright (C) Quelbo"));

    const auto* link = frm.findChild<QLabel*>(QStringLiteral("lblInfo"));
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->isHidden());
    // The link shows only the host of the address, not the full URL.
    EXPECT_EQ(link->text(), "quelbo.test");
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));

    // Escape answers like OK.
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    QTest::keyClick(&frm, Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.result(), QDialog::Accepted);
}

TEST(TfrmAboutTest, MissingVersionInformationStillGivesABox) {
    {
        TOwnVersion own{QString()}; // a record without string table entries
        TfrmAbout frm;
        // With no ProductName entry the title keeps its prefix and trailing space, while the
        // version still comes from the fixed part.
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("About "));
        EXPECT_EQ(LabelText(frm, "lblVersion"), QStringLiteral("Version 3.2.1.0"));
    }
    const QString oldName = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName(QStringLiteral("Quelbo+"));
    // With no record at all, the title falls back to the application display name. The old name is
    // restored afterwards so later tests see it.
    TfrmAbout frm; // no record at all
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("About Quelbo+"));
    EXPECT_EQ(LabelText(frm, "lblVersion"), QStringLiteral("Version information not available"));
    QApplication::setApplicationDisplayName(oldName);
}

TEST(TfrmAboutTest, LinkOpensTheWebAddressOrSaysWhyNot) {
    // Message boxes are captured as text in dialogs.Script rather than shown.
    TScopedScriptedDialogs dialogs;
    TOwnVersion own(QStringLiteral("Quelbo+"), MakerAddress);
    const QUrl address{MakerAddress};
    TfrmAbout frm;
    EXPECT_EQ(frm.WebAddress(), MakerAddress);
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    auto* link = frm.findChild<QLabel*>(QStringLiteral("lblInfo"));
    ASSERT_NE(link, nullptr);

    TUrlCatcher catcher;
    // The handler is installed only around the click. Once it is removed, the direct lblInfoClick
    // below goes to the platform, which fails and shows the error text.
    QDesktopServices::setUrlHandler(address.scheme(), &catcher, "Open");
    QTest::mouseClick(link, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(address.scheme());
    EXPECT_EQ(catcher.Urls, QList<QUrl>{address});
    EXPECT_TRUE(dialogs.Script.Texts().isEmpty());

    // The offscreen platform has no browser to start.
    frm.lblInfoClick();
    EXPECT_EQ(dialogs.Script.Texts(),
              QStringList{"Unable to start web browser. Make sure you have it properly setup on your system."});
}

TEST(TfrmAboutTest, WithoutAWebAddressTheBoxShowsNoLink) {
    TScopedScriptedDialogs dialogs;
    // Both a null and an empty address count as none. The link stays hidden, and clicking it opens
    // nothing and shows no message.
    for (const QString& address : {QString(), QString("")}) {
        TOwnVersion own(QStringLiteral("Quelbo+"), address);
        TfrmAbout frm;
        frm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
        const auto* link = frm.findChild<QLabel*>(QStringLiteral("lblInfo"));
        ASSERT_NE(link, nullptr);
        EXPECT_FALSE(link->isVisible());
        EXPECT_TRUE(frm.WebAddress().isEmpty());
        frm.lblInfoClick(); // opens nothing and says nothing
        EXPECT_TRUE(dialogs.Script.Texts().isEmpty());
    }
}

#include "TfrmAboutTest.moc"
