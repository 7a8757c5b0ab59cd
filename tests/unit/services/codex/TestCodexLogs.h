#pragma once

#include <QObject>

// Codex's session logs in a temporary CODEX_HOME (plain and zstd files made
// here), and the live request against a local server with its fallback.
class TestCodexLogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void orderingAndLimit();
    void flatFallback();
    void plainAndCompressed();
    void truncatedCompressedLog();
    void noDecompressor();
    void newestRecordWhateverTheDecodedSize();
    void compressedDecodeIsBoundedInTime();
    void timestampFromFileTime();
    void longLinesAndEmptyFolder();
    void liveHeaders();
    void liveStatusesAndFallback_data();
    void liveStatusesAndFallback();
    void liveTimeOuts_data();
    void liveTimeOuts();
    void onlyRegularFilesAreRead();
    void authFileMustBeRegular();
};
