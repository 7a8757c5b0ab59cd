#pragma once

#include <QObject>

// The Claude requests against a local HTTP server: statuses, headers, the
// organisation lookup and its cache, redirects, time-outs, token renewal and
// the write-back of the renewed login.
class TestClaudeFetch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void webStatuses_data();
    void webStatuses();
    void webHeaders();
    void organizationLookup();
    void cachedOrganizationSendsNoLookup();
    void organizationNotUuidIsNotCached();
    void emptyOrganizationList();
    void redirectNotFollowed();
    void hangingServerTimesOut_data();
    void hangingServerTimesOut();
    void ownerGoneMidRequestHearsNothing();
    void sessionKeyWithControlCharactersRefused_data();
    void sessionKeyWithControlCharactersRefused();
    void oauthHeaders();
    void lockedKeyring_data();
    void lockedKeyring();
    void slowKeyring();
    void expiredWithoutRenewalSendsNothing();
    void renewalSequence_data();
    void renewalSequence();
    void renewalWritesFileBack();
    void renewalDefaults();
    void renewalWithoutAccountKeepsOwnCopy();
    void renewedTokenBreakingAHeaderIsRefused();
    void renewalWritesThroughALink();
};
