// Config.ini that cannot be settings is set aside before anything reads it; settings, and nothing at all, stay.

#include "TSettingsFile.h"

#include "TFifo.h"
#include "TIniFile.h"
#include "TTestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Deterministic pseudo-random bytes: each step is a linear congruential update of x, and the byte
// kept is its top eight bits, so every run writes the same noise case.
QByteArray NoiseBytes(int Size) {
    QByteArray bytes;
    quint32 x = 12345;
    for (int i = 0; i < Size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes += static_cast<char>(x >> 24);
    }
    return bytes;
}

// How Config.ini is prepared before a case: absent, a regular file holding the given bytes, a
// directory, or a named pipe.
enum TKind { kMissing, kFile, kFolder, kPipe };

} // namespace

TEST(TSettingsFileTest, WhatCannotBeSettingsIsKeptAsideUnderAnotherName) {
    const struct {
        const char* Name;
        TKind Kind;
        QByteArray Data;
        bool SetAside;
    } cases[] = {
        {"missing", kMissing, {}, false},
        {"settings", kFile, "[Setup]\nPort_I=1\n", false},
        {"empty", kFile, "", false},
        {"zeros", kFile, QByteArray(4096, '\0'), true},
        {"noise", kFile, NoiseBytes(4096), true},
        {"prose", kFile, "Dear colleague,\nthe station settings are kept on the network now.\n", true},
        {"folder", kFolder, {}, true},
        {"pipe", kPipe, {}, true},
    };
    // Each case gets a fresh temporary directory, so something set aside by one case cannot affect
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        // Declared outside the kind branches so the pipe lives to the end of the iteration while
        // the calls below examine it.
        std::unique_ptr<TFifo> pipe;
        if (c.Kind == kFile)
            WriteAll(path, c.Data);
        if (c.Kind == kFolder) {
            ASSERT_TRUE(QDir().mkpath(path));
            WriteAll(path + "/inside.txt", "kept");
        }
        if (c.Kind == kPipe) {
            pipe = std::make_unique<TFifo>(path);
            ASSERT_TRUE(pipe->Made());
        }
        EXPECT_EQ(SettingsUnreadable(dir.path()), c.SetAside);
        const QString told = SetAsideUnreadableSettings(dir.path());
        if (!c.SetAside) {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            EXPECT_EQ(ReadAll(path), c.Data);
            continue;
        }
        // The first name used for something set aside is the original path with .unreadable
        // appended; the message gives both paths with native separators.
        const QString aside = path + ".unreadable";
        EXPECT_EQ(told, QDir::toNativeSeparators(path) + " cannot be read as settings. It has been kept as " +
                            QDir::toNativeSeparators(aside) + ", and the program starts with the default settings.");
        EXPECT_FALSE(QFileInfo::exists(path));
        if (c.Kind == kFile) {
            EXPECT_EQ(ReadAll(aside), c.Data);
        }
        if (c.Kind == kFolder) {
            EXPECT_EQ(ReadAll(aside + "/inside.txt"), "kept");
        }
        // Opening a FIFO for reading blocks until a writer appears, so Opened must stay false: the
        // check has to recognise a pipe without opening it, and the renamed entry is still not a
        // regular file.
        if (c.Kind == kPipe) {
            EXPECT_FALSE(QFileInfo(aside).isFile());
            EXPECT_FALSE(pipe->Opened()) << "the pipe was opened: a reader would wait for ever";
        }
        // Nothing is left at the name: the next start says nothing.
        EXPECT_TRUE(SetAsideUnreadableSettings(dir.path()).isEmpty());
    }
}

// A name already holding an earlier set-aside file is left alone, and the new one gets the suffix
// 2. A lower-case config.ini is still found. SettingsFileName gives the Config.ini spelling
// whether or not the folder path ends in a slash.
TEST(TSettingsFileTest, AnEarlierFileKeptAsideIsNotReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini"); // spelt as another program wrote it
    WriteAll(path + ".unreadable", "first");
    WriteAll(path, QByteArray(16, '\0'));
    EXPECT_TRUE(SetAsideUnreadableSettings(dir.path()).contains("config.ini.unreadable2"));
    EXPECT_EQ(ReadAll(path + ".unreadable"), "first");
    EXPECT_EQ(ReadAll(path + ".unreadable2"), QByteArray(16, '\0'));
    EXPECT_EQ(SettingsFileName(dir.path()), dir.filePath("Config.ini"));
    EXPECT_EQ(SettingsFileName(dir.path() + "/"), dir.filePath("Config.ini"));
}

// Whatever reads the file first (the run-file login, the serial ports) gets the defaults from a pipe or a folder
// and never waits on the pipe; nothing is written over either.
TEST(TSettingsFileTest, APipeOrAFolderReadsAsNoSettingsAndIsNeverWrittenOver) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "pipe");
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        std::unique_ptr<TFifo> pipe;
        if (folder)
            ASSERT_TRUE(QDir().mkpath(path));
        else
            pipe = std::make_unique<TFifo>(path);
        // Reading a pipe or folder returns the given default, and writing is refused with a "not a
        // file" error, so neither is replaced by a regular file.
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("RunDb", "User", "default"), "default");
        EXPECT_FALSE(ini.WriteString("RunDb", "User", "other"));
        EXPECT_TRUE(ini.LastError().contains("it is not a file")) << ini.LastError().toStdString();
        if (pipe) {
            EXPECT_FALSE(pipe->Opened());
        }
        // The folder is still a folder afterwards, and the pipe path has not become one.
        EXPECT_EQ(QFileInfo(path).isDir(), folder);
    }
}
