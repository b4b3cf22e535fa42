#pragma once
// The bare engine as the yardstick of the run-writing benchmarks: one attachment of the Firebird C++ API with a
// status that throws, and the write transaction the run file's own link starts, so that both sides pay the same.

#include "RunFileFormat.h"
#include "TFbDatabase.h"

#include <QFile>
#include <QString>
#include <firebird/Interface.h>
#include <ibase.h>

struct TBare {
    Firebird::IMaster* Master = nullptr;
    Firebird::ThrowStatusWrapper Status;
    Firebird::IAttachment* Attachment = nullptr;

    explicit TBare(const QString& Path)
        : Master((FbPrepareEmbedded(), Firebird::fb_get_master_interface())), Status(Master->getStatus()) {
        using Firebird::IXpbBuilder;
        IXpbBuilder* dpb = Master->getUtilInterface()->getXpbBuilder(&Status, IXpbBuilder::DPB, nullptr, 0);
        const TRunDbLogin login = DefaultRunDbLogin();
        dpb->insertString(&Status, isc_dpb_user_name, login.User.toUtf8().constData());
        dpb->insertString(&Status, isc_dpb_password, login.Password.toUtf8().constData());
        Firebird::IProvider* provider = Master->getDispatcher();
        Attachment = provider->attachDatabase(&Status, QFile::encodeName(Path).constData(),
                                              dpb->getBufferLength(&Status), dpb->getBuffer(&Status));
        dpb->dispose();
        provider->release();
    }
    ~TBare() {
        Attachment->detach(&Status);
        Status.dispose();
    }
    TBare(const TBare&) = delete;
    TBare& operator=(const TBare&) = delete;
};

inline const unsigned char BareWriteTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                             isc_tpb_rec_version, isc_tpb_wait};

// The message of one SIGNAL row as the run file stores it: SIGNAL_1 NUMERIC(18,2), SIGNAL_TIME TIME.
inline Firebird::IMessageMetadata* SignalMetadata(TBare& Bare, unsigned& ValueOffset, unsigned& TimeOffset,
                                                  unsigned& Length) {
    Firebird::IMetadataBuilder* builder = Bare.Master->getMetadataBuilder(&Bare.Status, 2);
    builder->setType(&Bare.Status, 0, SQL_INT64);
    builder->setLength(&Bare.Status, 0, 8);
    builder->setScale(&Bare.Status, 0, -2);
    builder->setType(&Bare.Status, 1, SQL_TYPE_TIME);
    builder->setLength(&Bare.Status, 1, 4);
    Firebird::IMessageMetadata* meta = builder->getMetadata(&Bare.Status);
    builder->release();
    ValueOffset = meta->getOffset(&Bare.Status, 0);
    TimeOffset = meta->getOffset(&Bare.Status, 1);
    Length = meta->getMessageLength(&Bare.Status);
    return meta;
}
