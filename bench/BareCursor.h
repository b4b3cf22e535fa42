/*
 * Reads every SIGNAL row through one cursor and returns the values and times in two parallel
 * vectors. The master interface is fetched once per process, while each call attaches with a
 * literal user and password and releases everything in reverse order: cursor, metadata, statement,
 * transaction, attachment, then the parameter buffer and provider.
 */
#pragma once
// The bare engine as the yardstick of the run-reading benchmarks: attach, one cursor over the SIGNAL rows, the
// values and times into vectors, detach. Nothing of ours in between.

#include <QByteArray>
#include <QString>
#include <firebird/Interface.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

inline void BareCursorRead(const QString& Path, std::vector<double>& Values, std::vector<std::uint32_t>& Times) {
    using namespace Firebird;
    // Being static, this is fetched on the first call only and reused by later calls.
    static IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper status(master->getStatus());
    IProvider* provider = master->getDispatcher();
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "KVL");
    dpb->insertString(&status, isc_dpb_password, "tulipfarm");
    const QByteArray path = Path.toUtf8();
    IAttachment* attachment =
        provider->attachDatabase(&status, path.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    ITransaction* transaction = attachment->startTransaction(&status, 0, nullptr);
    // Dialect 3; prefetching the metadata lets getOutputMetadata answer without another request.
    IStatement* statement = attachment->prepare(&status, transaction, 0, "SELECT SIGNAL_1, SIGNAL_TIME FROM SIGNAL", 3,
                                                IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = statement->getOutputMetadata(&status);
    std::vector<unsigned char> buffer(meta->getMessageLength(&status));
    const unsigned valueOffset = meta->getOffset(&status, 0);
    const unsigned valueNull = meta->getNullOffset(&status, 0);
    // A scale of -2 gives 0.01, so a stored 12345 becomes 123.45.
    const double scale = std::pow(10.0, meta->getScale(&status, 0));
    const unsigned timeOffset = meta->getOffset(&status, 1);
    IResultSet* cursor = statement->openCursor(&status, transaction, nullptr, nullptr, meta, 0);
    // The vectors are cleared first, so they hold only this read's rows.
    Values.clear();
    Times.clear();
    while (cursor->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK) {
        ISC_LONG raw = 0;
        ISC_TIME time = 0;
        std::memcpy(&raw, buffer.data() + valueOffset, sizeof raw);
        std::memcpy(&time, buffer.data() + timeOffset, sizeof time);
        const bool isNull = *reinterpret_cast<const ISC_SHORT*>(buffer.data() + valueNull) != 0;
        // A NULL value becomes 0.0 while its time is still pushed, so both vectors keep the same
        // length and index.
        Values.push_back(isNull ? 0.0 : raw * scale);
        Times.push_back(time);
    }
    cursor->close(&status);
    meta->release();
    statement->free(&status);
    // Commit comes before detach because the transaction must end while the attachment is still
    // open.
    transaction->commit(&status);
    attachment->detach(&status);
    dpb->dispose();
    provider->release();
}
